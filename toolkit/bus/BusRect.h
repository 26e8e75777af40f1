// BusRect: a rectangle as it crosses the module bus: four doubles in the
// order top, left, bottom, right (32 bytes), in points. Senders and
// receivers copy it as raw bytes.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct BusRect {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};
#pragma pack(pop)

static_assert(sizeof(BusRect) == 32);
static_assert(offsetof(BusRect, bottom) == 16);
