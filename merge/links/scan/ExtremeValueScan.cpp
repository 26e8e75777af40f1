/*
 * Finds, for each extraction record of a definition, the record in a range whose link value is
 * longest or shortest. FindExtremeValueRecordsWith loads the translation table, then for each
 * extraction record shows progress, appends a scan list entry and runs ScanExtractionRecord. That
 * function improves the entry through UpdateLastTagScanEntry, so the append has to come first and
 * nothing else may append during the scan. The first non-zero status ends the loop, and entries
 * added by then stay. The list is not emptied here, so new entries follow whatever it already
 * holds.
 */
#include "links/scan/ExtremeValueScan.h"

#include <string_view>

#include "IFontManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "dialogs/ProgressWindow.h"
#include "links/scan/TagScanList.h"
#include "links/TransTable.h"
#include "links/scan/TextWidth.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/LinkValues.h"
#include "strings/PStrCopy.h"

namespace {

constexpr int16_t kScanImportTableUnreadable = 262;
constexpr int16_t kLongestMessage = 220;
constexpr int16_t kShortestMessage = 221;

// The array ends at its first null entry or at kMaxExtractionRecords, so records behind a gap are
// not counted.
int32_t CountScanExtractionRecords(const RecordDefinition* definition) {
    int32_t count = 0;
    while (count < kMaxExtractionRecords && definition->extractionRecords[count]) ++count;
    return count;
}

void ShowScanProgress(const ExtractionRecord& extraction, int16_t longest, int32_t done, int32_t total) {
    PStr255 text{};
    GetMessagePStr(text, longest ? kLongestMessage : kShortestMessage);
    AppendCStrToPStr(text, "\"");
    AppendPStr(text, extraction.name);
    AppendCStrToPStr(text, "\"");
    // `done` counts the extraction records finished before this one: the third of eight shows 2 *
    // 100 / 8 = 25. The test keeps a total of 0 from dividing.
    const int16_t percent = static_cast<int16_t>(total > 0 ? done * 100 / total : 0);
    ShowProgressWindow(text, percent, 1, 0, 0, 0);
}

// The value a link with this extraction record shows for `record`:
// 0 with the value (maybe empty), or the engine's status; *result is the
// value's result code.
int16_t ScanLinkValue(RecordDefinition* definition, DataSource* source, const ExtractionRecord& extraction,
                      int32_t record, uint8_t utf8, uint8_t** value, int32_t* length, int16_t* result) {
    *value = nullptr;
    *length = 0;
    *result = 0;
    // Fetches the field value first; the keyword step then works on the same value, length and
    // result. A failure here skips that step, and the caller frees whatever block is left in
    // `value`.
    int16_t status = GetFieldValueForLinkRequest(definition, source, extraction.name, record, utf8, value, length,
                                                 result, 0);
    if (status != 0) return status;
    // The keyword step of the link-value resolution (EvaluateKeywordInText).
    return GetLinkValueHooks().evaluateKeywordInText(&extraction, nullptr, utf8, result, value, length, nullptr,
                                                     nullptr, 0);
}

// The scan of one extraction record into the scan list's last entry; 0 or
// the status that ends the scan (its alert shown).
int16_t ScanExtractionRecord(const IFontManager* fonts, RecordDefinition* definition, DataSource* source,
                             const ExtractionRecord& extraction, uint8_t utf8, int32_t first, int32_t count,
                             int16_t measureAsText, int16_t longest) {
    // Needed beside `best`, whose starting 0 is no real measure: no value could be shorter than
    // it, and a first value of width 0 would not count as longer.
    bool found = false;
    int32_t best = 0;
    for (int32_t record = first; record < first + count; ++record) {
        uint8_t* value = nullptr;
        int32_t length = 0;
        int16_t result = 0;
        const int16_t status = ScanLinkValue(definition, source, extraction, record, utf8, &value, &length, &result);
        if (status != 0) {
            // The block belongs to this loop, so every way out of an iteration disposes of it.
            if (value) DisposePtr(value);
            ShowErrorAlert(nullptr, status);
            return status;
        }
        // A module that reported an error is a failure like the others,
        // never taken for a cancel.
        if (result == kLinkBadReference || result == kLinkNoMatch || result == kLinkStop) {
            if (value) DisposePtr(value);
            // The calls can succeed with status 0 while the value itself has failed, so `result`
            // is checked separately and answered with a plain 1.
            ShowErrorAlertCStr("0x1B9E00kVNCVErrorGettingData");
            return 1;
        }
        const bool producesText = extraction.nodata == 0 || extraction.nodata == 3;
        // Zeroing the length makes the test below skip the value, while the block is still freed
        // at the end of the iteration.
        if (result == kLinkNoData && !producesText) length = 0;
        if (value && length > 0) {
            const int32_t measure = measureAsText ? MeasureTextWidthIn(fonts, value, length, utf8) : length;
            // The strict comparisons keep the earlier record on a tie. For byte lengths 12, 30 and
            // 30 in records 0 to 2, the longest is record 1 and the shortest record 0.
            if (!found || (longest ? measure > best : measure < best)) {
                found = true;
                best = measure;
                UpdateLastTagScanEntry(best, record);
            }
        }
        if (value) DisposePtr(value);
    }
    return 0;
}

}  // namespace

int16_t FindExtremeValueRecords(DataSource* source, RecordDefinition* definition, uint8_t utf8, int32_t first,
                                int32_t count, int16_t measureAsText, int16_t longest, int16_t* done,
                                int16_t status) {
    // The pointer object stays in scope until the scan returns, so the raw pointer passed on is
    // held for the whole call.
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    return FindExtremeValueRecordsWith(fonts.get(), source, definition, utf8, first, count, measureAsText, longest,
                                       done, status);
}

int16_t FindExtremeValueRecordsWith(const IFontManager* fonts, DataSource* source, RecordDefinition* definition,
                                    uint8_t utf8, int32_t first, int32_t count, int16_t measureAsText,
                                    int16_t longest, int16_t* done, int16_t status) {
    if (status != 0) return status;
    // Set before the checks, so a missing definition or an unreadable table returns with `done` at
    // 1. A non-zero incoming status returns earlier and leaves `done` untouched.
    if (done) *done = 1;
    if (!definition) return 1;
    // The load is called with null when the definition's table is switched off, so the scan does
    // not depend on a table set up earlier.
    if (LoadImportTransTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0)
        return kScanImportTableUnreadable;
    const int32_t total = CountScanExtractionRecords(definition);
    if (done) *done = 0;
    for (int32_t i = 0; i < total && status == 0; ++i) {
        const ExtractionRecord& extraction = *definition->extractionRecords[i];
        ShowScanProgress(extraction, longest, i, total);
        PMString name;
        // The first byte of the name is its length and the text starts at the second.
        name.SetPlatformString(std::string_view(reinterpret_cast<const char*>(extraction.name + 1), extraction.name[0]));
        // Measure 0 and the first record are what the entry keeps if no value in the range is
        // usable.
        AppendTagScanEntry(name, 0, first);
        status = ScanExtractionRecord(fonts, definition, source, extraction, utf8, first, count, measureAsText,
                                      longest);
    }
    // Reached after a failed scan as well as a complete one, because a bad status leaves the loop
    // through its condition.
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    if (status != 0 && done) *done |= 1;
    return status;
}
