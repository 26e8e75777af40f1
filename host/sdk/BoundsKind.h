// BoundsKind: which outline of an item a bounding box follows (see
// IGeometry.h). The values are those of the preferred-bounds preference.
#pragma once

#include <cstdint>

enum class BoundsKind : int32_t {
    kPath = 1,    // the item's path: its geometric outline
    kStroke = 2,  // the path and the stroke around it
};
