// Record lookups for links inside an output run: which record an output
// unit (a copied spread of the merged document) stands for, what a link
// gets when its record lies past the data, and the problems the pull
// callbacks record per page set.
//
// An output unit index picks a copy entry; its page set is the one the
// lookups mark. Unit -1 means no output unit is involved. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"

struct ExtractionRecord;
struct RecordDefinition;

// Result codes of the lookups.
inline constexpr int16_t kLookupOutOfRange = -2;     // lookup status: past the range
inline constexpr int16_t kLookupTextFailed = 308;    // the fill-in text could not be converted
inline constexpr int16_t kLookupRecordListFull = 342;

// The codes of the missing-pictures list's entries.
inline constexpr int32_t kPictureMissing = 20000;
inline constexpr int32_t kPictureDamaged = 1001;

// Clears the outputs; without an active output run returns 0. A record in
// range marks the unit's page set as having data. Out of range,
// `*lookupStatus` := -2 and `*text` (a new pointer block, the caller's) is
// the stack-pad text (inside the record count, or any duplication mode but
// 1) or the end-of-file text, each only when switched on; with a unit the
// record goes into its page set's record list (342 when full). Both cases
// widen the page set's first and last record index. `text`, `length` and
// `lookupStatus` may be null.
int16_t LookupRecordForLink(int32_t unit, int32_t recordIndex, uint8_t** text, int32_t* length,
                            int16_t* lookupStatus, int16_t status);

// The absolute record index of an output unit; -1 without tables or out
// of range.
int32_t GetUnitRecordIndex(int32_t unit);
// The record number of copy `copy` (from 1) by duplication mode; -1 for
// modes other than 1 and 3 to 5.
int32_t GetCopyRecordNumber(int32_t copy);

// The folder (a C string with a trailing separator) against which relative
// file names of link values resolve: the user's document's folder while a
// driver job's working document is open, else the given document's folder.
// Empty when the folder is unknown or does not fit in `size` bytes. Returns 0.
int16_t GetDataFileFolder(const UIDRef& document, char* buffer, int32_t size);

// The record number of the scan-list entry of extraction record `name`
// (FindTagNameIndex); 0 instead of -1 when there is none.
int32_t FindTagNameIndexOrZero(const char* name);

// Problem recording of the pull callbacks. Nothing happens without an
// active output run or with a unit out of range; the page set is marked
// omitted only when the matching preference (oversetErrorAction for overset
// text, pictureErrorAction for pictures) is 1. A valid item also goes into the
// overset or missing-picture list. Return 0.
int16_t MarkPageSetOverset(int32_t unit, const UIDRef& item);
int16_t CountMissingPictureOnPage(int32_t unit, const UIDRef& item, const void* text, int32_t textLength);
int16_t CountDamagedPictureOnPage(int32_t unit, const UIDRef& item, const void* text, int32_t textLength);
// A link that found no data because its extraction record names a field the
// record definition does not have: one warning of the job names the field
// (and the extraction record), however many links and records meet it.
void NoteFieldTheDataLacks(const RecordDefinition* definition, const ExtractionRecord* extraction);

// The page set of an output unit, null when there is none.
struct VNCVPageSet;
VNCVPageSet* PageSetOfUnit(int32_t unit);
