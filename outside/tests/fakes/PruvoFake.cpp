// Recording fake of the pre-rendering plug-in's module ("ZvqE") for tests:
// answers 571, 574 and 578 with 0, anything else -1018.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodePruvo,
        {
            SelectorSpec(571).Args(),
            SelectorSpec(574).Record(368).Args(),
            SelectorSpec(578).Record(368).Args(),
        },
        -1018,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("FakePruvo")
