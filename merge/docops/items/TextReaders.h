// Page-item utilities: reading, measuring and recomposing text.
//
// Clamping rule of the readers: with d the index of the story's end mark,
// the first index is `start` when 0 < start < d, else 0; the end is
// start + length unless length <= 0 or it passes d, then d. So a length of 0
// reads to the end, and a start at or past the end reads from the beginning.
#pragma once

#include <cstdint>

#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

class ITextModel;

// The [first, end) a reader reads of a model of `totalLength`.
void ClampTextRange(int32_t totalLength, int32_t start, int32_t length, int32_t* first, int32_t* end);

// Text frames only; the string is cleared first.
void GetFrameText(const UIDRef& frame, PMString* text, int32_t start, int32_t length);
// `bounds` (may be null) gets GetTextRangeBounds of the same range.
void GetTextRangeString(const ITextModel* model, PMString* text, int32_t start, int32_t length, PMRect* bounds);
// The union of the glyph boxes of [first, end) in the inner coordinates of
// the frame that shows `first`: 0 when all was measured, 1 when the composed
// text ended first (the bounds then hold what was measured, inverted when
// nothing was) or there is no model.
int32_t GetTextRangeBounds(const ITextModel* model, int32_t first, int32_t end, PMRect* bounds);
void GetStoryText(const ITextModel* model, int32_t first, int32_t end, WideString* text);
// With `recompose`, recomposes the whole story (a failure is returned and
// the global error code cleared); then sets `overset` from the story's
// frames. 1 for a null model, or without frames when nothing was composed.
int32_t RecomposeStory(ITextModel* model, int16_t recompose, int16_t* overset);
