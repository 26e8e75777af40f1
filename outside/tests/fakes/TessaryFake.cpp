// Recording fake of the item-group plug-in's module ("ZVQE") for tests:
// answers 1 and 56..65 with 0, anything else -1018. Only the argument
// record is read.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {
constexpr uint32_t kItem = 16;
constexpr uint32_t kReal = 8;
}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeTessary,
        {
            SelectorSpec(1),
            SelectorSpec(56).Args({kItem, kItem, kReal, kReal, 0, 2, 1, 2, 4, 4}),
            SelectorSpec(57).Args({kItem, kItem, kReal, kReal, 256, 2, 1, 2, 4, 4}),
            SelectorSpec(58).Args({kItem, 1, 1}),
            SelectorSpec(59).Args({kItem}),
            SelectorSpec(60).Args({1, 1, 1, 1}),
            SelectorSpec(61).Args(),
            SelectorSpec(62).Args(),
            SelectorSpec(63).Args(),
            SelectorSpec(64).Args(),
            SelectorSpec(65).Args(),
        },
        -1018,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakeTessary")
