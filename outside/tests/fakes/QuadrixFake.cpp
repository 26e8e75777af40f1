// Recording fake of the 2-D bar-code plug-in's module ("Zvq6") for tests:
// answers 1330..1338 with 0 (reply status 0), anything else -1018.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {
constexpr uint32_t kReply = 368;
constexpr uint32_t kItem = 16;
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
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakeQuadrix")
