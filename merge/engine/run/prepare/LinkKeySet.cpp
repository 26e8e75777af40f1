/*
 * Keeps one sorted array of distinct key numbers for the whole program; the filled entries lead
 * and zeros follow, which both the insertion and the gap check build on.
 */
#include "engine/run/prepare/LinkKeySet.h"

#include <algorithm>
#include <iterator>

namespace {
int32_t gKeys[kLinkKeySetSize] = {0};
}  // namespace

void ClearLinkKeySet() { std::fill(std::begin(gKeys), std::end(gKeys), 0); }

bool AddLinkKeyNumber(int32_t key) {
    if (key == 0) return false;
    // The filled entries lead; a free one (0) ends them.
    int32_t* end = std::find(std::begin(gKeys), std::end(gKeys), 0);
    int32_t* at = std::lower_bound(std::begin(gKeys), end, key);
    if (at != end && *at == key) return false;
    if (end == std::end(gKeys)) return false;
    // Larger keys move up one entry to make room: adding 5 to 3, 7 gives 3, 5, 7.
    std::copy_backward(at, end, end + 1);
    *at = key;
    return true;
}

int32_t GetSequenceTableEntry(int32_t n) { return n >= 1 && n < kLinkKeySetSize ? gKeys[n] : 0; }

int16_t CheckSequenceTable(int32_t* count) {
    int32_t filled = 0;
    bool gap = false;
    bool leading = true;
    for (int32_t i = 0; i < kLinkKeySetSize; ++i) {
        if (gKeys[i] == 0) {
            leading = false;
            continue;
        }
        ++filled;
        // Keys 1, 2, 4 report a gap; 5, 6 do not, since the first key may be any number.
        if (leading && i + 1 < kLinkKeySetSize && gKeys[i + 1] != 0 && gKeys[i + 1] != gKeys[i] + 1) gap = true;
    }
    if (count) *count = filled;
    return gap ? -1 : 0;
}
