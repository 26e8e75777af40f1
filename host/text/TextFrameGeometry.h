// TextFrameGeometry: the shape of one text frame of a thread, as the composer
// sees it: the frame's size and its text options (ITextFrameOptions::Options,
// the same fields the document keeps).
//
// Frame coordinates: origin at the frame's top-left corner, x right, y down,
// in points. The text area is the frame less its insets, split into equal
// columns separated by the gutter (1 to kMaxColumns columns; a count from a
// damaged file is brought into that range). A frame whose column comes out
// narrower or lower than nothing takes no text.
#pragma once

#include <cstdint>

#include "ITextFrameOptions.h"
#include "PMRect.h"
#include "PMReal.h"

namespace host {

using VerticalJustification = ITextFrameOptions::VerticalJustification;

struct TextFrameGeometry : ITextFrameOptions::Options {
    static constexpr int32_t kMaxColumns = ITextFrameOptions::kMaxColumns;

    PMReal width = 0;
    PMReal height = 0;

    TextFrameGeometry() = default;
    TextFrameGeometry(PMReal w, PMReal h, const ITextFrameOptions::Options& options = {})
        : ITextFrameOptions::Options(options), width(w), height(h) {}

    friend bool operator==(const TextFrameGeometry&, const TextFrameGeometry&) = default;

    int32_t ColumnCount() const { return columns < 1 ? 1 : columns > kMaxColumns ? kMaxColumns : columns; }
    // The size of each column inside the insets (the column sizer).
    PMReal ColumnWidth() const {
        const int32_t n = ColumnCount();
        return (width - insetLeft - insetRight - gutter * (n - 1)) / n;
    }
    PMReal ColumnHeight() const { return height - insetTop - insetBottom; }
    // Column `column` in frame coordinates.
    PMRect ColumnBounds(int32_t column) const {
        const PMReal left = insetLeft + column * (ColumnWidth() + gutter);
        return PMRect(left, insetTop, left + ColumnWidth(), insetTop + ColumnHeight());
    }
};

}  // namespace host
