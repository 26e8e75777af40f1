// The scan list: per extraction record, the record whose link value was
// found longest (or shortest) by the extreme-value scan, with its measure.
// It lives until it is cleared. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"

struct TagScanEntry {
    PMString name;     // the extraction record's name
    int32_t measure;   // the best measure found
    int32_t record;    // the record that has it
};

// Adds an entry at the end (the scan fills the list in definition order).
void AppendTagScanEntry(const PMString& name, int32_t measure, int32_t record);
// The best so far of the entry added last; nothing when the list is empty.
void UpdateLastTagScanEntry(int32_t measure, int32_t record);
// The entries in list order.
const std::vector<TagScanEntry>& TagScanEntries();
// Destroys the entries and empties the list.
void ClearTagNameList();
// The record number of the first entry whose name equals `name` byte for
// byte; -1 when there is none or `name` is null.
int32_t FindTagNameIndex(const char* name);
