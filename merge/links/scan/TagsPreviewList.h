// The record preview list: the distinct records of the scan list
// (TagScanList.h), one entry each, in record order, for the record-list
// dialog. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"

// Runs the variable-link report pass over the front document, then copies
// the scan list as it stands, sorts the copy by record number and keeps the
// first entry of each record.
void BuildTagsPreviewList();
int32_t GetTagListCount();
// 0 with the entry's name, measure and record (each out may be null); 1 for
// an index outside the list.
int16_t GetTagListEntry(int32_t index, PMString* name, int32_t* measure, int32_t* record);
