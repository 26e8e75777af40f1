// The link-key set: the link key numbers found on the document's links
// (the key tells which record of a page set a link takes), kept sorted in
// 2,002 entries; 0 is a free entry. The number of keys is the number of
// records per page set. Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kLinkKeySetSize = 2002;

// Empties the set.
void ClearLinkKeySet();
// Inserts a key number, keeping the set sorted ascending without
// duplicates; false when it is 0, already present or the set is full.
bool AddLinkKeyNumber(int32_t key);
// Entry n for 1 <= n < 2002, else 0.
int32_t GetSequenceTableEntry(int32_t n);
// Counts the non-zero entries of the whole set into `*count` (when given).
// Returns -1 (true) when, within the leading run of non-zero entries, an
// entry is followed by a non-zero entry that is not exactly one larger;
// else 0. Entries after the first 0 are counted but not compared.
int16_t CheckSequenceTable(int32_t* count);
