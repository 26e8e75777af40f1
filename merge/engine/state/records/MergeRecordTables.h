// The merge record tables: the page-set table and the copy table that map
// the merged document's pages to records (a copy entry per copied spread).
//
// The tables are pointer blocks owned by the merge state; the output run
// fills them. Every call tests the table first and gives its out-of-range
// answer when the table is missing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"
#include "engine/state/VNCVMergeState.h"

class IDocument;

// Allocates both tables empty (a table whose allocation fails stays
// missing); frees the tables that exist. Start-up and shutdown reach them
// through MergeTablesLifetime.h.
void AllocateMergeTables();
void ReleaseMergeTables();

// Growth of the tables for their owners; false when memory fails or the
// table is missing. A page set's record-number list becomes the table's.
bool AppendPageSet(const VNCVPageSet& entry);
bool AppendSpreadCopy(const VNCVSpreadCopy& entry);
// The batch build's growth: when the copy table is full it grows by `step`
// entries, so a long batch does not double a large block.
bool AppendSpreadCopyInSteps(const VNCVSpreadCopy& entry, int32_t step);
// Entries the copy table's block has room for; 0 when it is missing.
int32_t SpreadCopyRoom();

// Kept entries (omitFlags 0) among the spreadsPerRecord entries of the page
// set of `copy`; 0 when `copy` is out of range or the table is missing.
int16_t GetRecordEntryCount(int32_t copy, int32_t* count);
// Without a table position = spreadInSet = copy; in range position = kept
// entries of its page set before it, -2 when it is omitted itself; past the
// end position = -1 and spreadInSet untouched. Returns 1.
int16_t GetRecordEntrySpan(int32_t copy, int32_t* position, int32_t* spreadInSet);
// Output pages up to and including `copy`, plus the printed side pages or
// the printed sheet pages; that count alone out of range or without a table.
int32_t GetRecordSidePageOffset(int32_t copy);
int32_t GetRecordSheetPageOffset(int32_t copy);
// The output pages of each copy entry up to and including it (no counter).
void RunningOutputPages(std::vector<int32_t>* out);
// Copies `item` into reference `which` (0 or 1) of the page set of `copy`
// while an output run is active. Returns `status` when non-zero, else 0.
int16_t SetPageSetItemRef(int32_t copy, const UIDRef& item, int16_t which, int16_t status);
// Entries other than -1 of the record-number list of `pageSet`, or of all
// page sets for -1.
int32_t CountPlacedItems(int32_t pageSet);

// Only when the document's page count equals the copy count: removes every
// entry with a delete flag and deletes their pages with one delete-page
// command (one undo step). Returns the command's result, 0 when nothing
// was to be deleted, 1 when the counts differ or a step fails.
int32_t DeleteMarkedPages(IDocument* document);
// Starts a section at page copy + 1 continuing the number page `copy`
// shows, with the same prefix, marker and style (its other settings copied
// from the section that holds `copy`). Only when `copy` is not the last
// entry and the next entry is of the same page set or reapplyMasterPages is off.
// The command's result, or 1 when nothing was done.
int32_t ContinuePageNumbering(IDocument* document, int32_t copy);
// ORs `bits` (bit 1: omitted) into the flag word of copy entry `copy`; when
// the bits and `update` are not 0 and the document is open, the pages after
// it go on numbering as if it were there. 1 when `copy` is outside the
// table, else 0.
int16_t SetRecordFlag(const UIDRef& document, int32_t copy, uint8_t bits, int16_t update);
