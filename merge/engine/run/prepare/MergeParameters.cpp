/*
 * Keeps the one set of merge parameters and fills it by running the installed walk over the
 * document twice, first counting, then collecting, with both walks writing into the same set, so a
 * failed gathering can leave it partly filled with the link total not summed.
 */
#include "engine/run/prepare/MergeParameters.h"

#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameterCallbacks.h"
#include "engine/state/VNCVMergeState.h"
#include "UIDList.h"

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
    // The merge's clone items, which the walker visits after the document.
    const UIDList* clones = MergeCloneItemList();
    gParameters.extraItems = clones ? clones->Length() : 0;
    int16_t result = gWalk(document, false, &gParameters);
    // The collecting walk runs only after a counting walk that succeeded.
    if (result == 0) result = gWalk(document, true, &gParameters);
    if (result == 0) gParameters.linkTotal = gParameters.frameLinks + gParameters.textLinks;
    return result;
}
