// Stand-in for the outside asset fetcher ("ZVQp"): present; it fetches
// nothing unless a test scripts the three blocks (a4..a9: pointer and
// length pairs).
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeAssetFetch,
        {SelectorSpec(1320).Args({0, 0, 0, 8, 4, 8, 4, 8, 4})},
        std::nullopt,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideAssetFetch")
