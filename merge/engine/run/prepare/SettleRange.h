// SettleRange: the run range of an output, settled against the data before
// the run starts; the menu's preparation and a bus job's preparation both
// take it.
//
// `first` and `last` are record numbers from 1; both 0 mean every record, a
// first record below 1 is the first record. With a record order in force its
// entries that point past the data's `total` records are dropped (the ones
// it leaves out stay), and the order's length is the run's record count;
// otherwise the count is `total`. The last record is cut to the count.
// False, with nothing changed, when the first record lies beyond the data
// (with an order: past its length, or its entry past the data).
#pragma once

#include <cstdint>

struct SettledRange {
    int32_t first = 0;
    int32_t last = 0;
    int32_t count = 0;  // the run's record count
};

bool SettleRange(int32_t first, int32_t last, int32_t total, SettledRange* settled);
