// Recording fake of the 2-D bar-code plug-in's module ("Zvq6") for tests:
// answers 1330..1338 with 0 (reply status 0), anything else -1018.
// Unless a test scripts 1330, a request that asks for a file (a2 set) with
// data (a4, a5 bytes) reports a bar-code frame (a6 = 1) and the EPS file
// "/quadrix-fake/<data>.eps" in a7.
#include <string>

#include "IDFile.h"
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {
constexpr uint32_t kReply = 368;
constexpr uint32_t kItem = 16;

bool Handle(const SelectorSpec& spec, const ModuleRequest& request) {
    if (spec.selector != 1330) return false;
    const auto* makeFile = static_cast<const uint8_t*>(request.Arg(2));
    const auto* data = static_cast<const char*>(request.Arg(4));
    const auto* length = static_cast<const uint32_t*>(request.Arg(5));
    auto* holds = static_cast<uint8_t*>(request.Arg(6));
    auto* file = static_cast<IDFile*>(request.Arg(7));
    request.SetResult(0);
    if (!makeFile || !*makeFile || !data || !length || !holds || !file) return true;
    *holds = 1;
    *file = IDFile("/quadrix-fake/" + std::string(data, *length) + ".eps");
    return true;
}
}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeQuadrix,
        {
            SelectorSpec(1330).Record(kReply).Args({kItem, 1, 1, 0, 4, 1, 0, 4, 1}),
            SelectorSpec(1331).Record(kReply).Args(),
            SelectorSpec(1332).Record(kReply).Args({kItem}),
            SelectorSpec(1333).Record(kReply).Args({kItem}),
            SelectorSpec(1334).Record(kReply).Args({kItem, 0, 4, 1, 1, 1, 2}),
            SelectorSpec(1335).Record(kReply).Args({kItem, 0}),
            SelectorSpec(1336).Record(kReply).Args({0, 2, 2}),
            SelectorSpec(1337).Record(kReply).Args({0}),
            SelectorSpec(1338).Record(kReply).Args({kItem, 0}),
        },
        -1018,
        &Handle,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakeQuadrix")
