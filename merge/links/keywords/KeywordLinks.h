// KeywordLinks: values that come from the merge itself (dates, names, page,
// record and sheet counters, data-file facts, a bar-code frame's data), and
// the bar-code keywords that turn a link's value into bar-code text.
//
// A link is a keyword link when its extraction record's data function (or,
// when that is empty, its name) begins with a keyword's translated text. A
// value goes in and out as a counted pointer block: the caller's block is
// freed and replaced by one holding exactly the value's bytes (no
// terminator). Statuses are 16-bit; a non-zero incoming status is returned
// at once. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"
#include "records/definitions/RecordDefinition.h"
#include "strings/PStr255.h"

// 1 when the translation of `key` is a case-sensitive prefix of the
// length-prefixed `name` (at most 31 characters, so a longer keyword text
// never matches), else 0.
int16_t MatchKeywordPrefix(const uint8_t* name, const char* key);

// Evaluates the keyword the record names for `currentRecord` on `page`
// (the host's invalid reference: the page `item` lies on). A name that is
// no keyword leaves everything alone and answers 0; after an evaluation a
// link status of -3 becomes 0.
int16_t EvaluateKeywordLinkValue(const ExtractionRecord* extraction, uint8_t** value, int32_t* length,
                                 int32_t currentRecord, const UIDRef& item, const UIDRef& page,
                                 int16_t* linkStatus, int16_t status);

// The size factor of a bar code for the size code stored with a link's
// bar-code format (the variable links dialog's size drop-down): 2.5 for
// code 1, 3 for code 2, 2 for every other code.
double MapSizeCodeToFactor(int16_t code);

// The bar-code step on a link's final value; see BarcodeKeywords.cpp. 0, a
// bar-code status (-6300 length, -6301 data, -6302 internal) or the
// encoder's own.
int16_t ComposeBarcodeKeywordData(const ExtractionRecord* extraction, uint8_t** value, int32_t* length,
                                  uint8_t* barcodeFlag, int16_t linkStatus, int16_t showAlerts,
                                  int16_t convertEncoding, uint8_t* answerFlag, int16_t status);

// The per-job value cache (the fixed values and the keyword texts in the
// user's language): filled when a job starts, emptied when its output run
// ends. Empty, every value is computed and every text translated at the
// moment of the call.
void InitKeywordValues(const UIDRef& document);
void ClearKeywordValueCache();

// Date texts of the current local time.
void FormatShortDate(PStr255 text);     // 3/7/2026
void FormatLongDate(PStr255 text);      // March 7, 2026 (UTF-8 month name)
void FormatTwoDigitYear(PStr255 text);  // 26

// The value functions; -1 when they give no value (the value is then left
// as it was).
int16_t FormatConsecutiveNumberKeyword(uint8_t** value, int32_t* length, int32_t currentRecord);
int16_t GetPageSetPageCountKeyword(uint8_t** value, int32_t* length, int32_t pageIndex, bool pageKnown,
                                   int32_t documentPageCount);
int16_t GetDataFileBaseNameKeyword(uint8_t** value, int32_t* length);
int16_t GetDataFileRecordCountKeyword(uint8_t** value, int32_t* length);

// The variable-link dialog's maps between stored keywords or formats and the
// display keys of its popups (text out: the key, translatable).
int16_t FillKeywordLinksPopup(const uint8_t* storedKeyword, PMString* text);
int16_t GetTextLinkFunctionName(const PMString& displayText, uint8_t* storedKeyword);
int16_t FillBarcodeFormatPopup(const uint8_t* storedFormat, PMString* text);
int16_t GetBarcodeFormatFromPopup(const PMString& displayText, uint8_t* storedFormat);

// Expands the data placeholders of a bar-code frame's text for a record
// (the placeholder expansion installs its own; until then the text stays as
// it is). Answers a status.
using DataPlaceholderExpander = int16_t (*)(PMString* text, int32_t record, int16_t countFlag);
void SetDataPlaceholderExpander(DataPlaceholderExpander expander);
