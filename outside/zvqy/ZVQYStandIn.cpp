// Stand-in for the unnamed outside module that answers 1180 (0 makes the report set-up offer data export).
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{kCodeZVQY, {SelectorSpec(1180)}, std::nullopt};
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideZVQY")
