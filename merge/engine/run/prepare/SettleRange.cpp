/*
 * Turns a requested record range into one that fits the data, trimming the record order in force
 * on the way.
 */
#include "engine/run/prepare/SettleRange.h"

#include <algorithm>
#include <vector>

#include "engine/state/records/RecordOrder.h"
bool SettleRange(int32_t first, int32_t last, int32_t total, SettledRange* settled) {
    if (first == 0 && last == 0) {
        first = 1;
        last = total;
    }
    first = std::max(first, 1);
    int32_t count = total;
    const int32_t ordered = RecordOrderCount();
    if (ordered > 0) {
        if (first > ordered || MapSortedRecordIndex(first, 1) > total) return false;
        std::vector<int32_t> kept;
        kept.reserve(static_cast<std::size_t>(ordered));
        for (int32_t n = 1; n <= ordered; ++n) {
            const int32_t mapped = MapSortedRecordIndex(n, 1);
            if (mapped == -2) kept.push_back(-2);
            else if (mapped >= 1 && mapped <= total) kept.push_back(mapped - 1);
        }
        count = static_cast<int32_t>(kept.size());
        // With total 5 the order {4, 7, -2, 1} is kept as {4, -2, 1}, since 7 maps to record 8. A
        // first record of 4 passed the check above but fails here, before the order is replaced.
        if (first > count) return false;
        SetRecordOrder(std::move(kept));
    } else if (first > total) {
        return false;
    }
    *settled = SettledRange{first, std::min(last, count), count};
    return true;
}
