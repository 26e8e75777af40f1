// The record range found by searching the data: every record of the current
// definition's data source is evaluated for one variable link, and the
// numbers of the records that match come back as range text ("3-5,7,8,10").
// The data file is indexed first when its index is missing; with the
// verify-data-file preference on the user confirms the file (or asks for a
// rebuilt index) first.
//
// Every failure shows one error alert and gives 0 with an empty text. Main
// thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"

// Search types.
inline constexpr int16_t kSearchNoData = 0;    // the link has no data for the record
inline constexpr int16_t kSearchHasData = 1;   // it has
inline constexpr int16_t kSearchContains = 2;  // its value contains the text, ignoring case

// What the search needs of the record dialogs and the reports: the verify
// dialog and the record-list formatter. Answers of the verify dialog.
enum VerifyDataFileAnswer : int16_t { kVerifyCancel = 0, kVerifyContinue = 1, kVerifyReindex = 2 };
struct FilteredSearchServices {
    // Shows the data file (UTF-8 path) and its record count.
    VerifyDataFileAnswer (*verifyDataFile)(const char* dataFilePath, int32_t recordCount);
    // Ascending record numbers as list text.
    void (*formatRecordList)(const std::vector<int32_t>& numbers, PMString& text);
};
// The services in force (never null members); null restores the built-in
// pair: a verify step that continues without re-indexing, and
// FormatRecordNumberList.
const FilteredSearchServices& GetFilteredSearchServices();
void SetFilteredSearchServices(const FilteredSearchServices* services);

// Runs of three or more consecutive numbers as first-last, pairs as two
// numbers, single numbers alone, joined by ",".
void FormatRecordNumberList(const std::vector<int32_t>& numbers, PMString& text);

// Returns the number of matching records; 0 on a failure or when the user
// cancelled the verify dialog (`cancelled` then 1). `fieldStatus` (may be
// null) receives the last field status looked at.
int32_t ReindexAttachedDataIfNeeded(const char* linkName, int16_t searchType, const PMString& searchText,
                                    int16_t skipFirstRecord, PMString& rangeText, int16_t* cancelled,
                                    int16_t* fieldStatus);
