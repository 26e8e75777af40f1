/*
 * Carries out a driver's range merge and batch build through the two seam hooks, answering -1 when
 * the hook needed is null. SetMergeParameters checks its arguments, loads the range and placement
 * options into shared state, runs the merge and then reports page-set problems and progress.
 * MergeRecordBatch turns the document's page rules and the preferences into a batch size and calls
 * the build hook.
 */
#include "engine/queries/MergeParameters.h"

#include <algorithm>

#include "IDocument.h"
#include "IPageList.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "docops/items/ItemRules.h"
#include "core/AlertSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/queries/DriverRequestsSeam.h"
#include "engine/state/PlacedPictureCache.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"

namespace {

// Marks the run when a page set got data and looked outside its range.
void MarkPageSetProblems() {
    const MergeTable<VNCVPageSet>& sets = MergeState.pageSets;
    for (int32_t i = 0; sets.entries && i < sets.count; ++i)
        if ((sets.entries[i].receivedData & 1) && sets.entries[i].outsideRange) MergeState.runFlagA |= 1;
}

bool AnyPageHasRules(const UIDRef& document) {
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    InterfacePtr<IPageList> pages(doc, IID_IPAGELIST);
    // A document without a page list counts as having no page rules.
    if (!pages) return false;
    for (int32_t i = 0; i < pages->GetPageCount(); ++i)
        if (PageHasRules(doc, i)) return true;
    return false;
}

}  // namespace

KeywordStartValues& RangeKeywordStarts() {
    static KeywordStartValues starts;
    return starts;
}

int16_t SetMergeParameters(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    if (!document) return -1;
    // Checked before any state changes, so a call lacking one of these arguments leaves the
    // previous range's values in place.
    for (int k = 3; k <= 11; ++k)
        if (!call.Arg(k)) return -1;
    const MergeRecordRangeHook merge = MergeRecordRangeSeam();
    if (!merge) return -1;

    VNCVMergeState& s = MergeState;
    const int32_t first = call.Num(0);
    SetJobRecordNumber(first);  // an index outside the records is left alone
    s.passRecordsDone = 0;
    // Num(1) is the exclusive end: from 10 to 25 with 100 records gives 15.
    s.passRecordCount = std::min(call.Num(1) - first, s.recordCount);
    s.copies = call.Num(2);
    s.duplicationMode = call.Num(3);

    PlacedPictureJobOptions& options = PlacedPictureOptions();
    options.reusePlacedPictures = call.Flag(1);
    options.matchPlacementGeometry = call.Flag(2);
    options.pageExtendTop = *call.ArgAs<const int32_t>(3);
    options.pageExtendLeft = *call.ArgAs<const int32_t>(4);
    options.pageExtendBottom = *call.ArgAs<const int32_t>(5);
    options.pageExtendRight = *call.ArgAs<const int32_t>(6);
    options.mediaWidth = *call.ArgAs<const int32_t>(7);
    options.mediaHeight = *call.ArgAs<const int32_t>(8);
    for (int i = 0; i < 3; ++i) RangeKeywordStarts().values[i] = *call.ArgAs<const int32_t>(9 + i);

    const bool prepare = call.Flag(0, 1) != 0;
    const int16_t stop = merge(*document, AppPrefs().mergePassOrder, prepare, call.Flag(3, 1) != 0);
    if (EngineStatus == 0) MarkPageSetProblems();
    if (s.runFlagA == 1 && s.runFlagB == 1) {
        ShowNumberedAlert(198);
        // Clearing runFlagB keeps later ranges from repeating the alert until the flag is set
        // again.
        s.runFlagB = 0;
    }
    // The count is written even when the merge stopped, so the driver can see how far it got.
    if (auto* done = call.ArgAs<int32_t>(2)) *done = s.passRecordsDone;
    return stop != 0 ? -1 : 0;
}

int32_t RecordBatchSize(bool wholePages, bool pageRules, int32_t pagesPerRecord, int32_t limit) {
    // Also keeps the division below from a zero or negative divisor.
    if (!wholePages || pageRules || pagesPerRecord <= 0) return 1;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const int32_t records = prefs.batchSizeAuto ? 250 : prefs.batchSize;
    // Rounds up: 250 records at 4 pages each give 253 / 4 = 63, and a limit of 40 then lowers that
    // to 40.
    int32_t size = (records + pagesPerRecord - 1) / pagesPerRecord;
    if (size > limit) size = limit;
    return size;
}

int16_t MergeRecordBatch(const MergeBusCall& call) {
    const BuildRecordBatchHook build = BuildRecordBatchSeam();
    if (!build) return -1;
    const UIDRef document = call.ValueOf<UIDRef>(1, UIDRef());
    // Flag 0 defaults to 0 and the others to 1, so whole-page batches are asked for unless the
    // driver turns flag 2 off.
    uint8_t flags[5] = {call.Flag(0, 0), call.Flag(1, 1), call.Flag(2, 1), call.Flag(3, 1), call.Flag(4, 1)};
    const bool pageRules = AnyPageHasRules(document);
    const int32_t size = RecordBatchSize(flags[2] != 0, pageRules, MergeState.spreadsPerRecord, call.Num(0));
    build(document, size, flags);
    return 0;
}
