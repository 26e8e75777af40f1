// The progress of a walk over the asset list: the window is updated at
// every entry whose index is a multiple of a tenth of the count (every
// entry of a list shorter than 10).
#pragma once

#include <cstdint>

// The percent to show at entry `index` of `count`, at least 1 (0 would open
// the window afresh); 0 when that entry updates nothing.
inline int16_t AssetProgressPercent(int32_t index, int32_t count) {
    if (count <= 0 || index < 0) return 0;
    const int32_t step = count / 10 ? count / 10 : 1;
    if (index % step != 0) return 0;
    const int32_t percent = static_cast<int32_t>(int64_t{index} * 100 / count);
    return static_cast<int16_t>(percent ? percent : 1);
}
