// The merge report lists: one entry per variable link the pull passes
// filled while a document report is current, each owned by the report of
// the document it came from. The entries live until FreeAllReports; the
// report file and the data export read them back by index in the reading
// order that `reportSortKey` gives (equal entries in arrival order).
//
// Entries are allocated from their document report's pool, so freeing a
// report frees all its entries at once. The reading order is kept as an
// index that is sorted again (stably) only when entries were added since
// the last read, so neither insertion nor reading walks the whole list per
// entry. Main thread only; every function that takes a status returns it
// unchanged when it is not 0.
#pragma once

#include <cstdint>

#include "memory/Handles.h"
#include "memory/Pools.h"
#include "strings/PStr255.h"

struct dbLinkRec;

inline constexpr int16_t kReportEntryNoMemory = 69;         // 'E'
inline constexpr int16_t kReportKeysHandleFailed = 127;
inline constexpr int16_t kReportPairsHandleFailed = 253;
inline constexpr int16_t kMissingPictureStatus = 20000;

// Key-state words of the data export.
inline constexpr int16_t kKeyStateOpen = 1;
inline constexpr int16_t kKeyStateSearchOnly = 4;
inline constexpr int16_t kKeyStateExported = 8;

struct DocumentReport {
    DocumentReport* next;
    DocumentReport* prev;
    MemPoolPage* pool;
    uint8_t documentName[256];
    uint8_t recordDefinitionName[32];
    int32_t entryCount;
};

enum ReportEntryRun { kRunItemText, kRunDataText, kRunNote1, kRunNote2, kRunNote3, kRunAdditionalKeys, kRunPairs };

struct MergeReportEntry {
    uint32_t arrival;  // order of arrival over all reports, for stable ordering
    DocumentReport* report;
    int16_t* keyStates;
    int32_t keyStateCount;
    int32_t textOrder[2];
    uint8_t inRow;
    int16_t kind;  // 0 text, 1 picture
    uint8_t locked;
    uint8_t associate;
    uint8_t keyCaseSensitive;
    uint8_t key[65];
    uint8_t searchCriteriaName[32];
    uint8_t styleRecordName[32];
    uint8_t linkName[32];
    uint8_t ruleName[32];
    int16_t dataStatus;
    int16_t pictureStatus;
    uint8_t pageName[32];
    int16_t changeStatus;  // 0 unchanged, 1 changed, 2 deleted
    int32_t runLengths[7];
    // The runs follow the fixed part, packed in ReportEntryRun order.

    const uint8_t* Run(int32_t run) const;
};

struct ReportEntryView {
    uint8_t documentName[256];
    uint8_t recordDefinitionName[32];
    uint8_t key[65];
    uint8_t searchCriteriaName[32];
    uint8_t styleRecordName[32];
    uint8_t linkName[32];
    uint8_t ruleName[32];
    int16_t* keyStates;
    int32_t keyStateCount;
    int32_t textOrder[2];
    int16_t kind;
    uint8_t locked, associate;
    int16_t dataStatus, pictureStatus, changeStatus;
    uint8_t pageName[32];
    const uint8_t* itemText;
    int32_t itemTextLength;
    const uint8_t* dataText;
    int32_t dataTextLength;
    PStr255 note1, note2, note3;
    MemHandle additionalKeys;  // filled when the caller supplies them
    MemHandle attachedPairs;
};

// The texts of one entry as the pull gives them.
struct ReportEntryTexts {
    const uint8_t* itemText = nullptr;
    int32_t itemLength = 0;
    const uint8_t* dataText = nullptr;
    int32_t dataLength = 0;
};

// Whether entries are gathered in this run: the report was asked for
// (the merge state's report flag) or `collectMergeReports` is on.
bool MergeReportsCollected();

int16_t SelectDocumentReport(const uint8_t* documentName, int16_t status);
int16_t AddTextReportEntry(const dbLinkRec* link, int16_t changeStatus, const ReportEntryTexts& texts,
                           int16_t dataStatus, const uint8_t* pageName, uint8_t locked, uint8_t associate,
                           MemHandle attachedPairs, int32_t textPosition, uint8_t keyCaseSensitive, int16_t status);
// The picture references are length-prefixed; they are cut to the file
// name unless `reportFullPicturePaths` is on.
int16_t AddPictureReportEntry(const dbLinkRec* link, int16_t changeStatus, const uint8_t* itemPicture,
                              const uint8_t* dataPicture, int16_t dataStatus, int16_t pictureStatus,
                              const uint8_t* pageName, uint8_t locked, uint8_t associate, MemHandle attachedPairs,
                              uint8_t keyCaseSensitive, int16_t status);
bool IsDocumentReportSelected();

int32_t CountReportEntries();
// Entry `index` in reading order, or null past the end.
MergeReportEntry* FindReportEntryAt(int32_t index);
int16_t GetReportEntry(int32_t index, ReportEntryView* view, uint8_t* found, int16_t status);
int16_t CopyReportEntryView(ReportEntryView* view, const MergeReportEntry* entry, int16_t status);
int16_t SetReportEntryKeyState(int16_t value, int32_t* entryIndex, int32_t* slotIndex, int16_t* oldValue,
                               int16_t status);
int16_t ResetReportEntryKeyStates(int16_t status);
// From `*entryIndex` on, the index of the first entry whose first key-state
// word has a bit of `mask`; -1 at the end.
int16_t FindNextReportEntryWithKeyState(int16_t mask, int32_t* entryIndex, int16_t status);
DocumentReport* GetNewestDocumentReport(int32_t index);
void FreeAllReports();
