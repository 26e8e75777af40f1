// Stand-in for the unnamed outside module told at output start (1190; nobody reads its answer).
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{kCodeZvq7, {SelectorSpec(1190)}, std::nullopt};
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideZvq7")
