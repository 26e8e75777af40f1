// Stand-in for the outside frame-tagging and image module ("ZvqG"): present,
// tagging nothing. 1352 leaves the answer values as the caller cleared them
// (0: neither a tagged data frame nor a pass-through image); 1353 hands back
// no block unless a test scripts one.
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {
constexpr uint32_t kReply = 368;
constexpr uint32_t kItem = 16;
}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeFrameTagging,
        {
            SelectorSpec(1350).Record(kReply).Args({0}),
            SelectorSpec(1352).Record(kReply).Args({kItem, 2}),
            SelectorSpec(1353).Record(kReply).Args({kItem, 4, 8, 4}),
        },
        std::nullopt,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideFrameTagging")
