// The range steps of a non-driver output run: the working copy opened and
// closed around each range, the batch built on it, the record data pulled
// in, and the records advanced.
#include <algorithm>
#include <memory>

#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "core/prefs/AppPrefs.h"
#include "docops/items/ItemStacking.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/run/output/BatchBuild.h"
#include "engine/bus/out/AwaitedSignal.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/walk/PageRules.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/output/UnitLinks.h"
#include "engine/run/MergeRun.h"
#include "engine/run/OutputPasses.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"
#include "reports/utilities/DocumentViews.h"

namespace {

// EvaluateDocumentRules answers this to end the range before anything is pulled; the value is
// compared here and not passed on.
constexpr int16_t kRulesStop = -2000;
constexpr int16_t kEmptyPagesFailed = 326;

int32_t PageCount(const UIDRef& document) {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    return pages ? pages->GetPageCount() : 0;
}

// A reference counts as open when it still yields a document interface, so a stale one reads as
// closed.
bool IsOpen(const UIDRef& document) {
    if (document.IsNil()) return false;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return doc != nullptr;
}

// Non-zero from a pass stops the range.
int16_t RunPulls(const UIDRef& document, int16_t passOrder) {
    const OutputRunHooks& hooks = RunHooks();
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    // The merge run's output passes, unless a test stands in for them.
    auto text = [&]() -> int16_t {
        if (hooks.textPass) return hooks.textPass(document);
        int16_t result = 0, stop = 0;
        PStr255 message{};
        OutputFramesAndTextPass(doc.get(), &result, message, 1, &stop);
        // A stop outranks the pass's own result, so a stopped pass ends the range even when its
        // result is 0.
        return stop != 0 ? stop : result;
    };
    auto frames = [&]() -> int16_t {
        if (hooks.framesPass) return hooks.framesPass(document);
        int16_t result = 0, stop = 0;
        PStr255 message{};
        OutputFramesPass(doc.get(), &result, message, 1, &stop);
        return stop != 0 ? stop : result;
    };
    // Order 1 runs the text pass alone and 2 the frames pass alone. Any other value runs both,
    // with framesPassFirst choosing the first, and the second runs only if the first answered 0.
    if (passOrder == 1) return text();
    if (passOrder == 2) return frames();
    const bool framesFirst = AppPrefs().framesPassFirst != 0;
    const int16_t first = framesFirst ? frames() : text();
    if (first != 0) return first;
    return framesFirst ? text() : frames();
}

// The run's two item lists for one range: the items a pass placed anew (a
// later pass skips them) and the walker's extra items; the merge state
// names them only while the range merges.
class RangeItemLists {
public:
    RangeItemLists(const UIDRef& document, bool prepare) {
        // When the merge state already names either list, nothing is made here, so an enclosing
        // owner's lists stay in use and are not replaced.
        if (!prepare || MergeState.pulledItemList || MergeState.extraItemList) return;
        pulled_ = std::make_unique<UIDList>(document.GetDataBase());
        extra_ = std::make_unique<UIDList>(document.GetDataBase());
        MergeState.pulledItemList = pulled_.get();
        MergeState.extraItemList = extra_.get();
    }
    ~RangeItemLists() {
        // Without extra_ this object installed nothing, so the pointers in the merge state belong
        // to someone else and must stay.
        if (!extra_) return;
        MergeState.pulledItemList = nullptr;
        MergeState.extraItemList = nullptr;
    }
    RangeItemLists(const RangeItemLists&) = delete;
    RangeItemLists& operator=(const RangeItemLists&) = delete;

private:
    std::unique_ptr<UIDList> pulled_, extra_;
};

// The extra items go to their layer, and the list starts empty again.
void MoveRangeExtraItems(const UIDRef& document) {
    UIDList* extra = MergeState.extraItemList;
    if (!extra || extra->IsEmpty()) return;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (doc) MoveExtraItemsToLayer(doc.get(), *extra);
    extra->Clear();
}

// The step is taken before passRecordsDone changes, because RangeRecordStep works from the records
// still left. In duplication mode 1 the current record moves by that same limited step, otherwise
// by the full page-set count. With noAdvance the pass still counts its records as done, so it can
// come to an end.
void Advance() {
    VNCVMergeState& s = MergeState;
    const int32_t step = RangeRecordStep();
    s.passRecordsDone += step;
    if (!OutputRun().noAdvance) s.currentRecord += s.duplicationMode == 1 ? step : s.pageSetCount;
}

}  // namespace

// Answers how many records one range uses up, limited to what is left of the pass. In duplication
// mode 1, 2 page sets with 3 copies give 6; with 10 records in the pass and 8 done, the answer is
// 2. It becomes 0 once no records are left.
int32_t RangeRecordStep() {
    const VNCVMergeState& s = MergeState;
    // Every mode moves on by its page sets: a step of 0 would never end the run.
    int32_t step = s.duplicationMode == 1 ? s.pageSetCount * (s.copies > 0 ? s.copies : 1) : s.pageSetCount;
    if (step < 1) step = 1;
    return std::min(step, std::max(0, s.passRecordCount - s.passRecordsDone));
}

OutputRunState& OutputRun() {
    static OutputRunState state;
    return state;
}

// This only raises the flag; a range that is already merging is not interrupted from here.
void SetMergeAbortRequested() { OutputRun().outputRunStopped = 1; }

// Merges one range: names the item lists, sets the page range, pulls the data, moves the extra
// items, tidies and counts the pages, then advances the records. If the rules or a pass stop it,
// the answer is 0 and the records are not advanced. The unnamed bool has no effect.
int16_t MergeRecordRange(const UIDRef& document, int16_t passOrder, bool prepare, bool, char* errorText,
                         int16_t status) {
    if (status != 0) return status;
    VNCVMergeState& s = MergeState;
    // Must live until the function returns: the passes and MoveRangeExtraItems reach the lists
    // through the merge state, and the destructor takes the names out again on each way out.
    const RangeItemLists lists(document, prepare);
    if (prepare) {
        // Rounds up, so a partly filled last group still gets its pages. In duplication mode 1
        // with 10 records, 4 copies and 2 spreads a record, (10 + 3) / 4 is 3 groups, and lastPage
        // is 6.
        const int32_t perCopies = s.duplicationMode == 1 && s.copies > 0 ? s.copies : 1;
        s.firstPage = 1;
        s.lastPage = (s.passRecordCount + perCopies - 1) / perCopies * std::max(1, s.spreadsPerRecord);
        // The rules are evaluated only for a caller that passes an error text; MergeNextRange
        // passes null and goes straight to the pulls.
        if (errorText) {
            InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
            if (EvaluateDocumentRules(doc.get(), 0, 0, 0, 0, s.recordMode, s.outputDefinition,
                                      static_cast<DataSource*>(s.outputDataSource), 0) == kRulesStop)
                return 0;
        }
    }
    const int16_t pulled = RunPulls(document, passOrder);
    // Comes before the test of the result, so extra items collected by a pass that then stopped
    // still reach their layer.
    MoveRangeExtraItems(document);
    if (pulled != 0) return 0;
    s.firstPage = s.lastPage = 0;
    {
        InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
        if (doc) {
            // The pages a driver marked (579) while the range merged go
            // before the units are counted.
            DeleteMarkedPages(doc.get());
            CountUnitLinks(doc.get());
            CollectMissingFonts(doc.get());
            InvokeItemUtility(doc.get());
        }
    }
    Advance();
    // Answers the engine's error word, so a failure recorded there during the range reaches the
    // caller although the steps above return nothing to it.
    return EngineStatus;
}

// Runs one range on the open target document, as the output type asks. The three checking types go
// to their hooks, and an unset hook leaves the status at 0; other types take the full
// MergeRecordRange, which also advances the records.
int16_t MergeNextRange(bool, int16_t status) {
    VNCVMergeState& s = MergeState;
    if (status != 0 || s.targetDocument.IsNil()) return status;
    const OutputRunHooks& hooks = RunHooks();
    // The earlier value is put back at the end instead of 0, so a call made while a merge is
    // already marked does not clear that mark.
    const uint8_t wasMerging = s.mergingFlag;
    s.mergingFlag = 1;
    // The proof names key 1 only when the links use other keys too.
    int32_t keyNumbers = 0;
    CheckSequenceTable(&keyNumbers);
    severalKeysInUse = keyNumbers > 1 ? 1 : 0;
    switch (AppPrefs().outputTypeCode) {
        case kOutputProofLinks:
            if (hooks.proofLinksPass) status = hooks.proofLinksPass(s.targetDocument);
            break;
        case kOutputRecordCheck:
            if (hooks.itemTextAndFramesPass) status = hooks.itemTextAndFramesPass(s.targetDocument);
            // Counts the range whether or not a hook was installed or succeeded. The proof of
            // links and the ordinary merge do not touch the counter here.
            ++OutputRun().rangeCounter;
            break;
        case kOutputOversetCheck:
            if (hooks.oversetWalk) status = hooks.oversetWalk(s.targetDocument);
            ++OutputRun().rangeCounter;
            break;
        default:
            status = MergeRecordRange(s.targetDocument, AppPrefs().mergePassOrder, true, true, nullptr, status);
            break;
    }
    s.mergingFlag = wasMerging;
    return status;
}

// Makes sure the run has a target document. One that is already open is kept; otherwise the saved
// working copy is opened if tablesSaved is set, and the source document if not. openedHere is set
// only after an open and its table work succeed, and CloseRunDocument relies on it.
int16_t OpenRunDocument(int16_t status) {
    if (status != 0) return status;
    VNCVMergeState& s = MergeState;
    WorkingCopyState& copy = WorkingCopy();
    OutputRunState& run = OutputRun();
    run.openedHere = false;
    if (IsOpen(s.targetDocument)) {
        ResetMergeTablesFor(PageCount(s.targetDocument));
        copy.tablesSaved = true;
        return 0;
    }
    UIDRef opened;
    if (copy.tablesSaved) {
        if (OpenDocumentFile(copy.workingCopyFile, AppPrefs().hideWorkingCopy == 0, &opened) != 0) {
            CompleteRequest(0, -1);
            return kOpenWorkingCopyFailed;
        }
        s.targetDocument = s.workingDocument = opened;
        // The saved tables describe the pages in the working copy, so they must be back before a
        // batch is built on it.
        const int16_t restored = RestoreMergeTables();
        if (restored != 0) return restored;
    } else {
        if (OpenDocumentFile(copy.sourceFile, copy.sourceShown, &opened) != 0) {
            CompleteRequest(0, -1);
            return kReopenSourceFailed;
        }
        s.targetDocument = opened;
        // The document's page count becomes the pages per record: a source of 2 pages sets
        // spreadsPerRecord to 2.
        ResetMergeTablesFor(PageCount(opened));
    }
    run.openedHere = true;
    return 0;
}

// The first range builds on the document, saves the result as the working copy and snapshots the
// tables. A later range gets both back through OpenRunDocument, if its document was closed in
// between, and then builds its own batch.
int16_t PrepareNextRange(bool firstRange, int16_t status) {
    status = OpenRunDocument(status);
    if (status != 0) return status;
    BatchBuildOptions options;
    options.cancelButton = true;
    options.reapplyMasters = true;
    // Asked for on the first range only, as the working copy is saved after that build and later
    // openings start from its result.
    options.deleteItemGroups = firstRange;
    status = BuildBatch(MergeState.targetDocument, options);
    if (status != 0 || !firstRange) return status;
    // Save and snapshot follow each other with no merge between them, so the file and the tables
    // describe the same state.
    if (SaveWorkingCopy(MergeState.targetDocument) != 0) return kSaveWorkingCopyFailed;
    status = SnapshotMergeTables();
    WorkingCopy().tablesSaved = true;
    return status;
}

// The tables are emptied whatever the incoming status, with the pages per record carried over. The
// document is closed only if OpenRunDocument opened it, so one the user had open stays open.
int16_t CloseRunDocument(int16_t status) {
    VNCVMergeState& s = MergeState;
    const int32_t pagesPerRecord = s.spreadsPerRecord;
    ResetMergeTablesFor(pagesPerRecord);
    if (!OutputRun().openedHere) return status;
    OutputRun().openedHere = false;
    if (CloseDocument(s.targetDocument) != 0) {
        CompleteRequest(0, -1);
        // An earlier failure outranks the failed close, so the first cause is the one reported.
        return status != 0 ? status : kCloseWorkingCopyFailed;
    }
    s.workingDocument = UIDRef();
    s.targetDocument = UIDRef();
    return status;
}

// Marks the output units whose page set received no data, then deletes their pages in one go. Page
// set 0, sets of a non-zero kind, omitted units and units with an invalid set index are left
// alone. Only bit 0 of receivedData counts, so a value of 2 still means empty.
int16_t DeleteEmptyPages(const UIDRef& document, int16_t status) {
    if (status != 0) return status;
    VNCVMergeState& s = MergeState;
    MergeTable<VNCVSpreadCopy>& copies = s.spreadCopies;
    bool any = false;
    for (int32_t i = 0; copies.entries && i < copies.count; ++i) {
        VNCVSpreadCopy& unit = copies.entries[i];
        if (!s.pageSets.InRange(unit.pageSetIndex)) continue;
        const VNCVPageSet& set = s.pageSets.entries[unit.pageSetIndex];
        if ((set.receivedData & 1) != 0 || set.kind != 0 || unit.omitFlags != 0 || unit.pageSetIndex == 0) continue;
        unit.deleteFlag |= 1;
        any = true;
    }
    if (!any) return 0;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    return doc && DeleteMarkedPages(doc.get()) == 0 ? 0 : kEmptyPagesFailed;
}

// Adds to the running totals without resetting them. Omitted units and page sets of a non-zero
// kind are left out, and a set without a page count counts as one page. With page counts 2 and 4,
// units of sets 0, 1 and 5 add 7 if none is left out.
void CountPrintedPages() {
    VNCVMergeState& s = MergeState;
    for (int32_t i = 0; s.spreadCopies.entries && i < s.spreadCopies.count; ++i) {
        const VNCVSpreadCopy& unit = s.spreadCopies.entries[i];
        if (unit.omitFlags != 0) continue;
        if (s.pageSets.InRange(unit.pageSetIndex) && s.pageSets.entries[unit.pageSetIndex].kind != 0) continue;
        const auto index = static_cast<std::size_t>(unit.pageSetIndex);
        const int32_t pages = unit.pageSetIndex >= 0 && index < s.pageCounts.size() ? s.pageCounts[index] : 1;
        s.printedSidePages += pages;
        s.printedSheetPages += pages;
    }
}

// Only raises the flag; a range without problems does not clear what an earlier one found.
void MarkPageSetProblems() {
    const VNCVMergeState& s = MergeState;
    for (int32_t i = 0; s.pageSets.entries && i < s.pageSets.count; ++i) {
        const VNCVPageSet& set = s.pageSets.entries[i];
        if ((set.receivedData & 1) != 0 && set.outsideRange != 0) OutputRun().problemFlag = true;
    }
}
