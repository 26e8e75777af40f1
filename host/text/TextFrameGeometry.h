// TextFrameGeometry: the shape of one text frame of a thread, as the composer
// sees it.
//
// Frame coordinates: origin at the frame's top-left corner, x right, y down,
// in points. The text area is the frame less its insets, split into equal
// columns separated by the gutter (1 to kMaxColumns columns; a count from a
// damaged file is brought into that range). A frame whose column comes out
// narrower or lower than nothing takes no text.
#pragma once

#include <cstdint>

#include "PMRect.h"
#include "PMReal.h"

namespace host {

enum class VerticalJustification : int32_t { kTop, kCenter, kBottom };

struct TextFrameGeometry {
    static constexpr int32_t kMaxColumns = 40;

    PMReal width = 0;
    PMReal height = 0;
    int32_t columns = 1;
    PMReal gutter = 12;
    PMReal insetLeft = 0;
    PMReal insetTop = 0;
    PMReal insetRight = 0;
    PMReal insetBottom = 0;
    VerticalJustification verticalJustification = VerticalJustification::kTop;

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
