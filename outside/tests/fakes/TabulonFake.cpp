// Recording fake of the catalogue-indexing plug-in's module ("ZVQq") for
// tests: answers 1370..1376 with 0 (1371 is the five-flag state query),
// anything else -1018.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeTabulon,
        {
            SelectorSpec(1370).Args(),
            SelectorSpec(1371).Args({1, 1, 1, 1, 1}),
            SelectorSpec(1372).Args(),
            SelectorSpec(1373).Args(),
            SelectorSpec(1374).Args(),
            SelectorSpec(1375).Args(),
            SelectorSpec(1376).Args(),
        },
        -1018,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakeTabulon")
