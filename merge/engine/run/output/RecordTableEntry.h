// Appends one page set to the merge record tables' page-set table as the
// output run meets it: numbered by its place, no records yet (the first
// record index is the largest, so any record is smaller), and a record-
// number list with a free slot (-1) per key of the link-key set.
#pragma once

#include <cstdint>

// Status in and out: a non-zero incoming status comes back unchanged.
// 306 when the table cannot grow (table and count unchanged); 0 otherwise.
int16_t AppendRecordTableEntry(int16_t status);
