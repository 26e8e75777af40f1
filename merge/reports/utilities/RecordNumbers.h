// Helpers over record numbers and record lists (0-based indexes in
// ascending order) for the reports, the preflight record and the output
// preparation. The record order itself lives with the merge engine
// (engine/RecordOrder.h: MapSortedRecordIndex).
#pragma once

#include <cstdint>

#include "K2Vector.h"
#include "PMString.h"

// Appends the list compactly to `text`: runs of three or more as
// "first-last", shorter runs listed, all separated by ",":
// 1, 2, 3, 5, 7, 8 gives "1-3,5,7,8". Nothing for an empty list.
void FormatNumberRanges(const K2Vector<int32_t>& list, PMString* text);

// True when the text parses as a record range and either a record order is
// in force or the range covers first..last. False for an empty text or
// missing pointers.
bool PreflightRangeCovers(const PMString& rangeText, const int32_t* first, const int32_t* last);

// Drops entries from the end while the last one is `count` or more (beyond
// the data file); the number removed, 0 for a missing list.
int32_t TrimTrailingIndexes(K2Vector<int32_t>* list, int32_t count);
