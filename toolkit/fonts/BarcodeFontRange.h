// The bar-code font on a story's text: the symbol text of the 2-D bar-code
// plug-in and of the merge's bar-code keywords is drawn by its characters.
//
// The family is our own "KVTBarCode2D-Regular"; a host that lacks it may
// still know the encoder kit maker's "IDAutomation2D", which draws the
// same columns. Main thread only.
#pragma once

#include <cstdint>

#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"

inline constexpr char kBarcodeFontFamily[] = "KVTBarCode2D-Regular";
inline constexpr char kBarcodeFallbackFontFamily[] = "IDAutomation2D";

// The family the session's font manager knows, ours first; false when it
// knows neither.
bool FindBarcodeFontFamily(PMString* family);
// Applies the bar-code font, in the style its family reports as default,
// to [start, start + length) as one undo step. 0 done (also for an empty
// range), 1 when neither family is known or the story is none, else the
// command's error.
int16_t ApplyFontToTextRange(const UIDRef& story, int32_t start, int32_t length);
int16_t ApplyFontToTextRange(ITextModel* story, int32_t start, int32_t length);
