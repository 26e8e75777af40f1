// The character attributes a price keeps from the text it replaces: the point
// size, baseline shift and tracking of one of its characters, read before the
// old text goes and put back on the new text with superscript and underline
// off, so that the price style starts from the size the layout gave it. The
// text pull and the frame pull share them. Main thread only.
#pragma once

#include <cstdint>

class ITextModel;

struct PriceAttributes {
    double pointSize = 0;
    double baselineShift = 0;
    double tracking = 0;
};

// Overwrites each value of `into` that the character at `index` has in
// effect; a value the story cannot answer is left as it was.
void ReadPriceAttributes(ITextModel* story, int32_t index, PriceAttributes* into);
// Applies the three values, superscript off and underline off to
// [start, start + length). The host's result, 0 when done.
int32_t ApplyPriceAttributes(ITextModel* story, int32_t start, int32_t length, const PriceAttributes& attributes);
