// The document's merge parameters that the output preparation gathers: what
// kinds of links the document holds, the copies of a copies control frame,
// the copy-fit items, and the link-key set (LinkKeySet.h).
//
// The counts come from a walk of the document with the parameter callbacks
// (MergeParameterCallbacks.h); tests may put a walk of their own in its
// place. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"

class IDocument;

struct VNCVMergeParameters {
    int32_t frameLinks = 0;
    int32_t textLinks = 0;
    int32_t linkTotal = 0;  // frame + text links
    int32_t barcodeLinks = 0;
    int32_t itemGroupLinks = 0;
    int32_t savedDocumentLinks = 0;  // links that need the document saved to a file
    int32_t preflightLinks = 0;      // 1: a link uses consecutive numbers, asked for first
    int32_t controlFrameCopies = 1;  // 1 when there is no copies control frame
    int32_t copyFitItems = 0;
    int32_t extraItems = 0;
    // 2-D bar-code reading functions placed on frames that are no 2-D bar codes.
    std::vector<PMString> misplacedReadFunctions;
    uint8_t frameFlags[3] = {0, 0, 0};
    int32_t actionFrames = 0;  // action frames of the document's stories
};

VNCVMergeParameters& MergeParameters();

// One walk over the document: `collecting` false counts, true collects (and
// fills the link-key set). Non-zero ends the gathering with that result.
using MergeParameterWalk = int16_t (*)(IDocument* document, bool collecting, VNCVMergeParameters* parameters);
// Null puts the parameter callbacks' walk back.
void SetMergeParameterWalk(MergeParameterWalk walk);

// Clears the parameters and the link-key set, then walks: 1 without a
// document, else the walks' result. On success the link total is the sum of
// frame and text links.
int16_t GatherMergeParameters(IDocument* document);
