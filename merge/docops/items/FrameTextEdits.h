// Page-item utilities: changing the text of a frame's story through the
// text range helpers.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

// Puts `text` in place of everything the text frame's story holds, with the
// formatting of its old first character; nothing for what is no text frame.
void ReplaceFrameText(const UIDRef& frame, const PMString& text);

// Applies the session's default font (family and its default style) to
// [start, start + length) of the story of `owner` (a story, or a text
// frame), adding the family to the document's font families first. Nothing
// is applied without a story, document, font manager or font. Always 1.
int16_t ApplyFontToRange(IPMUnknown* owner, int32_t start, int32_t length);
