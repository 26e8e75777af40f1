/*
 * Builds the pages of one output batch and records them in the tables of MergeState. BuildBatch
 * first prepares the template, then for each page set provides its pages, files a spread copy for
 * each and appends the page set itself. WorkingCopy carries the next page number from call to
 * call, so pages already in the document are used before new ones are duplicated. The loop ends on
 * the first failure, at pageSetCount, or earlier when AdaptiveEnd finds that sets are getting
 * slower.
 */
#include "engine/run/output/BatchBuild.h"

#include <chrono>
#include <vector>

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IIntData.h"
#include "IMasterSpread.h"
#include "IPageList.h"
#include "IPageMaster.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/output/SmartTagsPass.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/sources/RecordEngine.h"
#include "reports/assets/AssetUseList.h"

namespace {

constexpr int32_t kSlowSetsToStop = 9;  // the tenth slow set ends the batch

// Sixtieths of a second: 500 ms gives 500 * 60 / 1000 = 30. A hook may supply the clock instead,
// which makes the adaptive end repeatable.
uint64_t Ticks() {
    if (RequestHooks().ticks) return RequestHooks().ticks();
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000);
}

// The spread that holds page `index` of the document, kInvalidUID when none.
UID SpreadOfPage(const UIDRef& document, int32_t index) {
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    if (!spreads) return kInvalidUID;
    int32_t first = 0;
    for (int32_t i = 0; i < spreads->GetSpreadCount(); ++i) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(i));
        const int32_t count = spread ? spread->GetNumPages() : 0;
        // first is the index of the spread's first page. With two-page spreads, page 3 fails 3 <
        // 2, first becomes 2, and 3 < 4 picks the second spread.
        if (index < first + count) return spreads->GetNthSpreadUID(i);
        first += count;
    }
    return kInvalidUID;
}

int32_t ApplyMaster(IDataBase* db, UID page, const PMString& master) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyMasterByNameCmdBoss));
    InterfacePtr<IStringData> name(cmd, IID_ISTRINGDATA);
    if (!cmd || !name) return 1;
    name->Set(master);
    UIDList pages(db);
    pages.Append(page);
    cmd->SetItemList(pages);
    return CmdUtils::ProcessCommand(cmd);
}

// Each new page takes the master of the template page it copies.
int32_t ReapplyMasters(const UIDRef& document, UID source, UID copy) {
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ISpread> from(InstantiateAs<ISpread>(UIDRef(db, source)));
    InterfacePtr<ISpread> to(InstantiateAs<ISpread>(UIDRef(db, copy)));
    if (!from || !to) return 1;
    // Pages are paired by position, up to the shorter spread. A source page without a valid master
    // is passed over and its copy is left as it is.
    for (int32_t i = 0; i < from->GetNumPages() && i < to->GetNumPages(); ++i) {
        InterfacePtr<IPageMaster> applied(InstantiateAs<IPageMaster>(UIDRef(db, from->GetNthPageUID(i))));
        if (!applied || !applied->GetMasterSpreadUID().IsValid()) continue;
        InterfacePtr<IMasterSpread> master(InstantiateAs<IMasterSpread>(UIDRef(db, applied->GetMasterSpreadUID())));
        if (master && ApplyMaster(db, to->GetNthPageUID(i), master->GetFullName()) != 0) return 1;
    }
    return 0;
}

// Makes sure page nextTemplatePage exists, duplicating a spread only when the document ends just
// before it. With two single-page spreads per record, pages 0 and 1 are already there; page 2
// copies the spread of page 2 % 2 = 0, and page 3 that of page 1. Where one spread holds both
// pages, copying it for page 2 also provides page 3.
int16_t ProvideTemplatePage(const UIDRef& document, bool reapplyMasters) {
    WorkingCopyState& copy = WorkingCopy();
    const int32_t pagesPerRecord = MergeState.spreadsPerRecord > 0 ? MergeState.spreadsPerRecord : 1;
    if (DocumentPageCount(document) == copy.nextTemplatePage) {
        const UID source = SpreadOfPage(document, copy.nextTemplatePage % pagesPerRecord);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
        if (!source.IsValid() || !cmd) return 1;
        UIDList spreads(document.GetDataBase());
        spreads.Append(source);
        cmd->SetItemList(spreads);
        if (CmdUtils::ProcessCommand(cmd) != 0) return 1;
        const UIDList& made = cmd->GetItemList();
        if (reapplyMasters && AppPrefs().reapplyMasterPages != 0 && !made.IsEmpty() &&
            ReapplyMasters(document, source, made.At(made.Length() - 1)) != 0)
            return 1;
    }
    // Moves on only after success; the failure exits above leave the number unchanged.
    ++copy.nextTemplatePage;
    return 0;
}

// Appends a page set with one slot per key, each -1 until a record is known. Answers 306 when the
// table cannot take it.
int16_t AppendNewPageSet() {
    VNCVPageSet entry{};
    // No record yet: any record index the pulls look up is smaller (the
    // page set's range then starts at its first record, never at -1).
    entry.firstRecordIndex = 2147483647;
    entry.lastRecordIndex = 0;
    int32_t keys = 0;
    CheckSequenceTable(&keys);
    entry.recordNumbers = new std::vector<int32_t>(static_cast<std::size_t>(keys > 0 ? keys : 0), -1);
    if (!AppendPageSet(entry)) {
        // The vector is still ours when the append fails. After a successful append the table's
        // entry holds the pointer, so it must not be deleted here.
        delete entry.recordNumbers;
        return 306;
    }
    return 0;
}

// The running duration of the page sets against the first ones.
struct AdaptiveEnd {
    // The first six durations form the baseline, a plain average; later ones go into running,
    // which weighs the newest set by half.
    uint64_t baseline = 0;
    uint64_t running = 0;
    int32_t measured = 0;
    int32_t slow = 0;

    // True when the batch should end after this set.
    bool Measure(uint64_t duration) {
        ++measured;
        if (measured == 1) {
            baseline = duration;
        } else if (measured <= 6) {
            // Integer average: after 10 ticks, a second set of 20 gives (10 * 1 + 20) / 2 = 15.
            baseline = (baseline * static_cast<uint64_t>(measured - 1) + duration) / static_cast<uint64_t>(measured);
        } else {
            running = running == 0 ? duration : (running + duration) / 2;
            // With a baseline of 10, a running value of 13 is slow and 12 is not. slow is never
            // reset, so slow sets need not be consecutive. The earliest possible stop is after set
            // 16: six for the baseline, then ten slow ones.
            if (static_cast<double>(running) > 1.2 * static_cast<double>(baseline)) ++slow;
        }
        return slow > kSlowSetsToStop;
    }
};

}  // namespace

int16_t BatchSmartTagsPass(const UIDRef& document) {
    return RequestHooks().smartTagsPass ? RequestHooks().smartTagsPass(document) : RunSmartTagsPass(document);
}

int32_t DocumentPageCount(const UIDRef& document) {
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(document));
    return pages ? pages->GetPageCount() : 0;
}

// Works out how many page sets a batch gets, rounding up. A limit of 10 with 4 pages per record
// gives (10 - 1 + 4) / 4 = 3; a request for 2 then gives 2, while 5 or 0 gives 3. Page rules, or a
// run that is not multiple, force one set.
int32_t BatchPageSetCount(bool multiple, int32_t rulePages, int32_t limit, int32_t pagesPerRecord, int32_t requested) {
    if (!multiple || rulePages > 0) return 1;
    if (pagesPerRecord < 1) pagesPerRecord = 1;
    const int32_t fits = limit < 1 ? 1 : (limit - 1 + pagesPerRecord) / pagesPerRecord;
    return requested > 0 && requested <= fits ? requested : fits;
}

// Expects pageSetCount to be set beforehand and may lower it. Answers 0, 305 for a spread copy
// that could not be filed, or the status of the step that failed.
int16_t BuildBatch(const UIDRef& document, const BatchBuildOptions& options) {
    VNCVMergeState& s = MergeState;
    const DriverRequestHooks& hooks = RequestHooks();
    const bool several = s.pageSetCount > 1;
    // Rules, group deletion and smart tags change the template, so they come before any page is
    // duplicated. They are skipped while the asset-use list is active.
    if (IsAssetUseListActive() == 0) {
        if (hooks.preparePageRules && (several || options.singleSetRules)) hooks.preparePageRules(document, several);
        if (options.deleteItemGroups && hooks.deleteItemGroups) hooks.deleteItemGroups(document);
        const VNCVAppPrefsRec& prefs = AppPrefs();
        // Smart tags are normally applied once, guarded by smartTagsApplied; a preview with
        // printSimulation on applies them for each batch.
        if (prefs.priceModeLinks != 0 &&
            ((prefs.outputTypeCode == 0x20001 && prefs.printSimulation != 0) || s.smartTagsApplied == 0)) {
            BatchSmartTagsPass(document);
            s.smartTagsApplied = 1;
        }
    }
    if (several && hooks.unthreadTextFrames) hooks.unthreadTextFrames(document);

    const int32_t pagesPerRecord = s.spreadsPerRecord > 0 ? s.spreadsPerRecord : 1;
    AdaptiveEnd adaptive;
    int16_t status = 0;
    for (int32_t built = 0; built < s.pageSetCount && status == 0; ++built) {
        const uint64_t start = Ticks();
        for (int32_t page = 0; page < pagesPerRecord && status == 0; ++page) {
            status = ProvideTemplatePage(document, options.reapplyMasters);
            // The copies go in before their page set, so pageSets.count is still the index that
            // set will get. Appending the set first would shift the index by one.
            if (status == 0 && !AppendSpreadCopyInSteps(VNCVSpreadCopy{s.pageSets.count, page, 0, 0, {}}, kCopyTableStep))
                status = 305;
        }
        if (status == 0) status = AppendNewPageSet();
        // Lowering the count to the sets already built ends the loop and leaves pageSetCount
        // matching what exists.
        if (status == 0 && options.adaptiveEnd && adaptive.Measure(Ticks() - start)) s.pageSetCount = built + 1;
    }
    // Copies of one page set lie next to each other, so each run of equal pageSetIndex is one
    // call. Indexes 0, 0, 1, 1 give (first 0, count 2) and (first 2, count 2).
    if (s.pageSets.count > 1 && hooks.rethreadFrames) {
        for (int32_t first = 0; first < s.spreadCopies.count;) {
            int32_t end = first;
            while (end < s.spreadCopies.count &&
                   s.spreadCopies.entries[end].pageSetIndex == s.spreadCopies.entries[first].pageSetIndex)
                ++end;
            hooks.rethreadFrames(document, first, end - first);
            first = end;
        }
    }
    return status;
}
