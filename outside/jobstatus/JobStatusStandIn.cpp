// Stand-in for the outside job-status receiver ("ZvqH"): takes the status
// JSON of 1282 (a1 the JSON, a2 the host string for the reply, a3 the status
// URL) and sends nothing anywhere; the reply stays empty.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeJobStatus,
        {SelectorSpec(1282).Args({0, 0, 0})},
        std::nullopt,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideJobStatus")
