// The document passes of an output run: the same pulls as the merge passes,
// fed from the output run's record source (definition, open source, its
// status and label, the encoding of its values) and walked in the output
// walk mode. They return nothing: a pull that fails to build sets the stop
// word to 1.
//
// Progress (and the counting walk before it) only when the progress
// preference is on, the asset-use list is not collecting and `counting` is
// set. When the document holds action frames the frames-and-text pass walks
// twice, with actionFramePass 2 and then 1, applying the collected action
// frames after each walk; otherwise once. actionFramePass is 0 afterwards.
// Main thread only.
#pragma once

#include <cstdint>

#include "strings/PStr255.h"

class IDocument;

void OutputFramesPass(IDocument* document, int16_t* result, PStr255 message, int16_t counting, int16_t* stopWord);
void OutputFramesAndTextPass(IDocument* document, int16_t* result, PStr255 message, int16_t counting,
                             int16_t* stopWord);
