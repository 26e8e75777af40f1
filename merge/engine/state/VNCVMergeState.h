// VNCVMergeState: the merge engine's one state, a set of plug-in globals
// with small accessors (all zero when the plug-in loads).
//
// It says which records a preview, merge or output run covers and which is
// current (record numbers are 1-based at the accessors, indices 0-based in
// the fields), how records repeat on a page, which documents are worked on,
// how far the job has got, what went wrong (problem lists and problem log),
// and how the merged document's pages map to records (the merge record
// tables). The state owns the lists, the log and the tables; pointers to
// host lists (`pulledItemList`, `extraItemList`) belong to whoever runs the
// merge. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"

class FirstOnLinkTracker;
struct RecordDefinition;

// One page set of the merge record tables: a group of records merged into
// one copy of the template's spreads (80 bytes).
#pragma pack(push, 1)
struct VNCVPageSet {
    uint8_t reserved0[8];
    int32_t firstRecordIndex;  // 8
    int32_t lastRecordIndex;   // 12
    int32_t figures[3];        // 16, 20, 24: what the job-table query returns
    uint8_t reserved28[4];
    uint8_t itemRefs[2][16];   // 32, 48: two page-item UIDRefs, byte copies
    int16_t receivedData;      // 64: bit 0 = the page set received data
    int16_t outsideRange;      // 66: a lookup fell outside the record range
    int16_t kind;              // 68: non-zero = omitted, counts no sides
    uint8_t reserved70[2];
    std::vector<int32_t>* recordNumbers;  // 72: -1 marks a free entry; owned
};
static_assert(sizeof(UIDRef) == 16);
static_assert(sizeof(VNCVPageSet) == 80);
static_assert(offsetof(VNCVPageSet, firstRecordIndex) == 8);
static_assert(offsetof(VNCVPageSet, itemRefs) == 32);
static_assert(offsetof(VNCVPageSet, receivedData) == 64);
static_assert(offsetof(VNCVPageSet, kind) == 68);
static_assert(offsetof(VNCVPageSet, recordNumbers) == 72);

// One copied spread of the merged document, in document order (16 bytes).
struct VNCVSpreadCopy {
    int32_t pageSetIndex;
    int32_t spreadInSet;  // which template spread it copies
    int16_t omitFlags;    // 0 = kept
    int16_t deleteFlag;   // bit 0: to be deleted
    int32_t linkCount;    // 12: variable links on the unit
};
static_assert(sizeof(VNCVSpreadCopy) == 16);
static_assert(offsetof(VNCVSpreadCopy, omitFlags) == 8);
static_assert(offsetof(VNCVSpreadCopy, deleteFlag) == 10);
#pragma pack(pop)

// Entries of the problem lists.
struct VNCVItemProblem {
    UIDRef item;
    PMString name;
    int32_t code = 0;
    PMString detail;
    int32_t record = 0;  // the record (1-based) of the page set it was found on; 0: none
};
struct VNCVTextProblem {
    PMString name;
    PMString detail;
    int32_t valueA = 0;
    int32_t valueB = 0;
};
struct VNCVFontBoxFont {
    int32_t fontUID = 0;
    PMString fontName;
    PMString styleName;
};

// A growable table of fixed-size entries in the toolkit's pointer memory;
// `entries` null means the table is missing (every call then gives its
// out-of-range answer).
template <typename Entry>
struct MergeTable {
    Entry* entries = nullptr;
    int32_t count = 0;
    bool Present() const { return entries != nullptr; }
    bool InRange(int32_t i) const { return entries && i >= 0 && i < count; }
};

struct ProblemLogPair {
    int32_t kind;  // 1 missingFonts, 2 oversetBoxes, 3 missingPictures, 4 jobWarnings
    int32_t index;
};

struct VNCVMergeState {
    // Merge run flags.
    uint8_t mergePending, mergeRunning, mergeDataFlag, reportFlag, batchFlag, mergingFlag;
    // Set when the loaded record definitions were replaced from outside
    // (a definition file loaded over the bus).
    int16_t recordDefinitionsChanged;
    // Set when the preferences dialog's changes were confirmed.
    uint8_t preferencesChanged;
    int16_t recordMode;
    int32_t firstOnLinkCount;
    uint8_t firstOnPass;
    int32_t firstPage, lastPage;
    UIDList* pulledItemList;
    UIDList* extraItemList;
    FirstOnLinkTracker* firstOnTracker;
    uint8_t recomposeFlag, vendoraLookupFailed;
    int16_t keepPromptingFiles, keepPromptingArticles;
    int32_t actionFramePass;
    int16_t smartTagsApplied;

    // Records and stepping.
    int32_t recordCount, currentRecord, rangeFirst, rangeLast, recordIndexBase, runStartIndex;
    int32_t pageRangeFirstIndex, pageRangeLast;

    // Copies, duplication and passes.
    int32_t copies, duplicationMode, pageSetCount, passRecordCount, passRecordsDone, spreadsPerRecord;

    // Documents.
    UIDRef targetDocument, workingDocument, pendingMergeDocument;

    // Output run and job.
    int32_t outputState, jobRunState, priceJobState, percentDone, jobResult;
    int32_t noMatchCount, noDataCount, badReferenceCount;
    // The driver's figures from its poll (307).
    int32_t pageSetsOmitted, pageSetsPrinted, pagesOmittedByRule;
    uint8_t cancelRequested, runStepFlag;
    int32_t checkedItemCount, linkedItemCount;
    int32_t jobEventCodes[10];
    // A page set had data and lookups outside the range; the alert about it is due.
    int16_t pageSetProblemFlag, problemAlertFlag;
    int32_t savedExportSettings[5];
    // Printed-page counters of the page offsets: the side numbers restart
    // with each output file (621), the sheet numbers run on.
    int32_t printedSidePages, printedSheetPages;
    std::vector<int32_t> pageCounts;       // pages per page set, by page-set index

    // Record source of an output run.
    RecordDefinition* outputDefinition;
    void* outputDataSource;
    int16_t outputValuesUtf8, outputSourceStatus;
    int32_t rulePageCount;
    PMString outputSourceText;

    // Problem lists and log.
    std::vector<VNCVTextProblem> missingFonts;
    std::vector<VNCVItemProblem> oversetBoxes, missingPictures;
    // What the job's output shows otherwise than its data and document ask
    // (a font set in another, characters no font shows, a field the data
    // lacks), each text once, in UTF-8, for the job log.
    std::vector<std::string> jobWarnings;
    std::vector<VNCVTextProblem> linkedFileProblems, oversetTextFrames, missingGraphicFonts;
    std::vector<VNCVFontBoxFont> fontBoxFonts;
    ProblemLogPair problemLogRoom[4];  // the log's first room, inside the state
    ProblemLogPair* problemLog;        // problemLogRoom or a pointer block
    int32_t problemLogCapacity, problemLogCount, problemLogCursor;
    int32_t problemLogReadA, problemLogReadB;

    // Merge record tables (the working copy keeps their snapshot).
    MergeTable<VNCVPageSet> pageSets;
    MergeTable<VNCVSpreadCopy> spreadCopies;
};

// The one instance.
extern VNCVMergeState MergeState;

// Puts the state back to its load-time values (lists emptied, tables and
// log freed); for tests and shutdown.
void ResetMergeState();

// What a merge or job start clears: progress, cancel request, job result,
// the lookup and job counters, the missing-font, overset and missing-picture
// lists and the problem log (cursor -1); with `clearEvents` also the job
// event codes.
void ClearMergeJobProblems(bool clearEvents);

// The merge's clone items (extraItemList): the walker visits them after the
// spreads and master spreads when the preference walkCloneItems is on. Null
// outside a merge; owned by whoever runs the merge.
inline UIDList* MergeCloneItemList() { return MergeState.extraItemList; }

// Accessors over flags that live with their owners.
uint8_t DefinitionOverrideFlag();
// The first record number of the stepping range.
int32_t GetRecordRangeFirst();
// Non-zero while a merge is in progress.
uint8_t MergeRunFlag();

// Copies what the keyword links read (MergeStateView) from the state: the
// current record, the range start, the sequence base, the page table made
// from the copy entries and the spreads per record.
void PublishMergeStateView();
