// Placing a bar-code EPS file into a graphic frame: import, place, fit,
// the frame's fitting value, its clipping put back, and the link embedded
// so that the temporary file may go right after. Runs inside the caller's
// command sequence; main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

// Fitting options: 0 content to frame, 1 centre, 2 and 5..7 proportionally
// then centred, 3 frame to content, 8 fill proportionally, else none.
// `fitFrame` gives the frame's fitting value 2 (else 1); `embed` embeds the
// placed graphic's link. 0, or the failing import's or place's error.
// `placed` (may be null) gets the placed item.
int32_t PlaceBarcodeEps(const UIDRef& frame, const IDFile& file, int32_t fittingOption = 0, bool fitFrame = true,
                        bool embed = true, UIDRef* placed = nullptr);
// Deletes the frame's child (its content): 0 when done or the frame is
// empty, 1 when the frame cannot be read, else the delete's error.
int32_t DeleteFrameContent(const UIDRef& frame);
// Builds the item's clipping path from its clip settings, in the
// "Set Clipping Path" sequence, when its clipping type is not 0. Always 1.
int32_t RebuildClippingPath(const UIDRef& item);
