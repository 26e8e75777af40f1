// Clipping paths rebuilt for a picture: SetClippingPath applies clip
// settings to a picture (or the one picture of a frame) and regenerates,
// offsets or re-edges its path when the settings call for it, all in one
// command sequence named "Set Clipping Path" (one undo step). Main thread
// only; no message is shown.
#pragma once

#include <cstdint>

#include "PMReal.h"
#include "UIDRef.h"

// Option bits of the clip settings.
inline constexpr uint32_t kClipEdgeOption = 1;       // edge handling (types other than 0)
inline constexpr uint32_t kClipFineOption = 2;       // generation value 96 (pictures only)
inline constexpr uint32_t kClipModeOption = 4;       // part of the generation mode
inline constexpr uint32_t kClipFrameEdgeOption = 8;  // generation mode and frame outline (types 1, 2)

// `target`: a placed item, or a frame with exactly one child. 0 on success
// (also when nothing needed changing), else the host's error code.
int32_t SetClippingPath(const UIDRef& document, const UIDRef& target, int32_t type, int32_t index, int32_t unused,
                        PMReal threshold, PMReal inset, PMReal tolerance, bool invert, uint32_t options);
// Reapplies the picture's own settings (tolerance 2.0, option bits 2 and
// 4) after a place; always 1.
int32_t ReapplyClippingPath(IDataBase* db, const UIDRef& picture);
