// Stand-in for the outside script module ("ZVQS"): no script runs here. It
// keeps no per-item entries (1236 answers 1: not accepted), takes the
// control-box labels of 1259, and answers running a script (1201) only as a
// test scripts it.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

constexpr uint32_t kReply = 368;
constexpr uint32_t kItem = 16;

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeScript,
        {
            SelectorSpec(1201).Record(kReply).Args({256, 0, 8, 4}).Answer(standin::ScriptedAnswer{}),
            SelectorSpec(1236).Record(kReply).Args({kItem, 256, 8, 1, 4, 4, 4}).Answer(1),
            SelectorSpec(1259).Record(kReply).Args({kItem, 256, 0, 1, 4, 4, 4}),
        },
        std::nullopt,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideScript")
