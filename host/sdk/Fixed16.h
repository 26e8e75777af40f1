// 16.16 fixed-point lengths: points times 65,536 in a 32-bit integer.
//
// PMRealToFixed16 rounds as floor(x * 65536 + 0.5). A value beyond the
// 32-bit range is clamped to it (about +-32,768 points), and a value that is
// not a number gives 0, so the conversion never has undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "PMReal.h"

inline constexpr int32_t kFixed16One = 65536;

inline int32_t PMRealToFixed16(PMReal points) {
    if (std::isnan(points)) return 0;
    const PMReal scaled = std::floor(points * kFixed16One + 0.5);
    if (scaled >= static_cast<PMReal>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (scaled <= static_cast<PMReal>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

inline constexpr PMReal Fixed16ToPMReal(int32_t fixed) { return static_cast<PMReal>(fixed) / kFixed16One; }
