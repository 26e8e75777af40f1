// The set width of a link value, as the longest and shortest value scans
// measure it: the text in the host font "Helvetica" at 9 points.
#pragma once

#include <cstdint>

class IFontManager;

// The width, truncated to an integer, of `length` bytes (UTF-8 when `utf8`
// is 1, else the platform encoding) set in "Helvetica" at 9 points with the
// session's fonts; 0 for an empty text or when that font is not available.
int32_t MeasureTextWidth(const uint8_t* bytes, int32_t length, uint8_t utf8);
// The same with the fonts of `fonts` (null: none available).
int32_t MeasureTextWidthIn(const IFontManager* fonts, const uint8_t* bytes, int32_t length, uint8_t utf8);
