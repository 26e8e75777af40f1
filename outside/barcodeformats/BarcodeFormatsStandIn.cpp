// Stand-in for the outside bar-code formats module ("ZVQk"): present, with
// no formats; it leaves values as they are. Its requests carry their fields
// in a 2,440-byte first record shaped like an argument record.
#include "StandIn.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr uint32_t kRecord = 2440;
constexpr uint32_t Arg(int k) { return static_cast<uint32_t>(ModuleArgOffset(k)); }

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeBarcodeFormats,
        {
            // a2 value (module's), a7 answer flag, a8 detail message.
            SelectorSpec(1100).Record(kRecord).Behind(Arg(2), 1),
            SelectorSpec(1102),
            SelectorSpec(1103),
            // The name (empty: after the last format) and three int16.
            SelectorSpec(1104).Record(kRecord).Behind(Arg(1), 256).Behind(Arg(2), 2).Behind(Arg(3), 2).Behind(Arg(4), 2),
            SelectorSpec(1105).Record(kRecord),
            SelectorSpec(1106).Record(kRecord),
        },
        std::nullopt,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideBarcodeFormats")
