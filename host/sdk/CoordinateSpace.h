// CoordinateSpace: the coordinate spaces of the layout (see IGeometry.h).
#pragma once

#include <cstdint>

enum class CoordinateSpace : int32_t {
    kInner = 0,       // the item's own coordinates
    kParent = 1,      // its parent's inner coordinates
    kPage = 2,        // its owner page's coordinates (the spread's, on the pasteboard)
    kSpread = 3,      // its spread's coordinates
    kPasteboard = 4,  // the document's pasteboard
};
