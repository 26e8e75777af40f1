// The keyword table in the order the evaluator tests it: a keyword whose
// text another's begins with comes after it.
#pragma once

#include <cstdint>

// The enumerators stand in the same order as the rows of kKeywords, so a value is also a row
// number: TimeStart is 0 and row 0, Date is 3 and row 3. InitKeywordValues keeps the translated
// texts by row, so adding or moving a keyword here calls for the same change in the table to keep
// them in step.
enum class Keyword : uint8_t {
    TimeStart, Time, DateLong, Date, CurDocName, PageName, PageNum, RecordNum, ConsecutiveNumber,
    PageSetPageNumber, PageSetPageCount, JobCount, JobsToProcess, Day, MonthName, Month, YearLong, Year,
    ReadQuadrixData, SheetCounter, JobSheetCounter, SideNumber, DataFileName, DataFilePath,
    DataFileRecordCount, DataFileBaseName,
};

// One row ties a keyword to the text matched in a stored name, the popup item that may stand for
// it and the text the dialog shows. It holds pointers to string literals, so nothing in it is
// freed.
struct KeywordEntry {
    Keyword keyword;
    const char* key;          // the keyword text's key
    // The numbers in use are 3 to 10 and 15 to 18. A non-zero number makes GetTextLinkFunctionName
    // store the popup item's text instead of the keyword's, so it must have a filled slot in
    // PopupItemKey.
    int16_t popupItem;        // the dialog's popup-item number, 0 none
    // GetTextLinkFunctionName finds a row by this key's translation. If two rows translated alike,
    // the earlier one would be taken for both.
    const char* functionKey;  // the data-function display key
};

// Matching is by prefix and the first hit wins, so a new row has to be placed by its text, not
// just appended. If the text of DateLong begins with that of Date, a stored DateLong name matches
// both rows, and with Date first it would never reach its own.
inline constexpr KeywordEntry kKeywords[] = {
    {Keyword::TimeStart, "0x1B9D00kVNCVKeywordLinksTimeStartKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionTimeStartKey"},
    {Keyword::Time, "0x1B9D00kVNCVKeywordLinksTimeKeywordStringKey", 5, "0x1B9B00kVNCVTextLinkFunctionTimeKey"},
    {Keyword::DateLong, "0x1B9D00kVNCVKeywordLinksDateLongKeywordStringKey", 4, "0x1B9B00kVNCVTextLinkFunctionDateLongKey"},
    {Keyword::Date, "0x1B9D00kVNCVKeywordLinksDateKeywordStringKey", 3, "0x1B9B00kVNCVTextLinkFunctionDateKey"},
    {Keyword::CurDocName, "0x1B9D00kVNCVKeywordLinksCurDocNameKeywordStringKey", 6, "0x1B9B00kVNCVTextLinkFunctionDocNameKey"},
    {Keyword::PageName, "0x1B9D00kVNCVKeywordLinksPageNameKeywordStringKey", 8, "0x1B9B00kVNCVTextLinkFunctionPageNameKey"},
    {Keyword::PageNum, "0x1B9D00kVNCVKeywordLinksPageNumKeywordStringKey", 7, "0x1B9B00kVNCVTextLinkFunctionPageNumberKey"},
    {Keyword::RecordNum, "0x1B9D00kVNCVKeywordLinksRecordNumKeywordStringKey", 9, "0x1B9B00kVNCVTextLinkFunctionRecordNumKey"},
    {Keyword::ConsecutiveNumber, "0x1B9D00kVNCVKeywordLinksConsecutiveNumberKeywordStringKey", 10, "0x1B9B00kVNCVTextLinkFunctionConsecutiveNumKey"},
    {Keyword::PageSetPageNumber, "0x1B9D00kVNCVKeywordLinksPageSetPageNumberKeywordStringKey", 15, "0x1B9B00kVNCVTextLinkFunctionPageSetPageNumKey"},
    {Keyword::PageSetPageCount, "0x1B9D00kVNCVKeywordLinksPageSetPageCountKeywordStringKey", 16, "0x1B9B00kVNCVTextLinkFunctionPageSetPageCountKey"},
    {Keyword::JobCount, "0x1B9D00kVNCVKeywordLinksJobCountKeywordStringKey", 17, "0x1B9B00kVNCVTextLinkFunctionJobCountKey"},
    {Keyword::JobsToProcess, "0x1B9D00kVNCVKeywordLinksJobsToProcessKeywordStringKey", 18, "0x1B9B00kVNCVTextLinkFunctionJobsToProcessKey"},
    {Keyword::Day, "0x1B9D00kVNCVKeywordLinksDayKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionDayOfMonthKey"},
    {Keyword::MonthName, "0x1B9D00kVNCVKeywordLinksMonthNameKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionMonthNameKey"},
    {Keyword::Month, "0x1B9D00kVNCVKeywordLinksMonthKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionMonthOfYearKey"},
    {Keyword::YearLong, "0x1B9D00kVNCVKeywordLinksYearLongKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionYearLongKey"},
    {Keyword::Year, "0x1B9D00kVNCVKeywordLinksYearKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionYearKey"},
    {Keyword::ReadQuadrixData, "0x1B9D00kVNCVKeywordLinksReadQuadrixDataKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionReadQuadrixDataKey"},
    {Keyword::SheetCounter, "0x1B9D00kVNCVKeywordLinksSheetCounterKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionSheetCounterKey"},
    {Keyword::JobSheetCounter, "0x1B9D00kVNCVKeywordLinksJobSheetCounterKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionJobSheetCounterKey"},
    {Keyword::SideNumber, "0x1B9D00kVNCVKeywordLinksSideNumberKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionSideNumberKey"},
    {Keyword::DataFileName, "0x1DB400kVNCVKeywordLinksDataFileNameKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionDataFileNameKey"},
    {Keyword::DataFilePath, "0x1DB400kVNCVKeywordLinksDataFilePathKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionDataFilePathKey"},
    {Keyword::DataFileRecordCount, "0x1DB400kVNCVKeywordLinksDataFileRecordCountKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionDataFileRecordCountKey"},
    {Keyword::DataFileBaseName, "0x1B9B00kVNCVKeywordLinksDataFileBaseNameKeywordStringKey", 0, "0x1B9B00kVNCVTextLinkFunctionDataFileBaseNameKey"},
};

// The dialog key of popup item `item`.
inline const char* PopupItemKey(int16_t item) {
    // The index is the popup number itself, so nulls hold the gaps at 0 to 2 and 11 to 14 open.
    // Dropping one would shift the later items: number 15 would then give the key of item 16.
    static const char* const kItems[19] = {
        nullptr, nullptr, nullptr,
        "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem3Key", "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem4Key",
        "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem5Key", "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem6Key",
        "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem7Key", "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem8Key",
        "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem9Key", "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem10Key",
        nullptr, nullptr, nullptr, nullptr,
        "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem15Key", "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem16Key",
        "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem17Key", "0x1B9D00kVNCVGetVlNameKeywordLinksPopupItem18Key",
    };
    // Null comes back for a number outside 0 to 18 and also for a gap, so the number or the result
    // needs checking before the key is used.
    return item >= 0 && item < 19 ? kItems[item] : nullptr;
}

inline constexpr const char* kBarcodePostNetKey = "0x1B9D00kVNCVKeywordLinksBarcodePostnetKeywordStringKey";
// Stored formats hold this key's translation, which the dialog shows as format item 1.
inline constexpr const char* kBarcodeUspsImbKey = "0x1B9D00kVNCVKeywordLinksBarcodeUSPSIMKeywordStringKey";
// Shown in the dialog as format item 2, with this key's translation as the stored name.
inline constexpr const char* kBarcodeMakerPostNetKey = "0x1B9D00kVNCVKeywordLinksBarcodeKVTPostnetKeywordStringKey";
