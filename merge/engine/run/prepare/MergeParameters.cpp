#include "engine/run/prepare/MergeParameters.h"

#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameterCallbacks.h"

namespace {
VNCVMergeParameters gParameters;
MergeParameterWalk gWalk = WalkDocumentMergeParameters;
}  // namespace

VNCVMergeParameters& MergeParameters() { return gParameters; }

void SetMergeParameterWalk(MergeParameterWalk walk) { gWalk = walk ? walk : WalkDocumentMergeParameters; }

int16_t GatherMergeParameters(IDocument* document) {
    gParameters = VNCVMergeParameters{};
    ClearLinkKeySet();
    if (!document) return 1;
    int16_t result = gWalk(document, false, &gParameters);
    if (result == 0) result = gWalk(document, true, &gParameters);
    if (result == 0) gParameters.linkTotal = gParameters.frameLinks + gParameters.textLinks;
    return result;
}
