// The synchronous answers drivers and automation clients get about a job:
// the page-set and output-unit queries over the merge record tables, the
// page-set table's growth, the dispatcher's own driver requests, the job
// figures, events, problems and output information, and the capability
// switches companion plug-ins send.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "IMemoryAllocator.h"
#include "IPageList.h"
#include "NewDocumentSettings.h"
#include "ISectionList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "bus/ModuleCallBlock.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "QueryCallSupport.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/bus/in/queries/inline/DriverJobRequests.h"
#include "engine/bus/in/queries/status/DriverOutputInfo.h"
#include "bus/BusRect.h"
#include "engine/bus/in/queries/tables/ItemAssetInfo.h"
#include "engine/bus/in/queries/tables/ItemMarkQueries.h"
#include "engine/bus/in/queries/inline/BusWorkHooks.h"
#include "engine/bus/in/queries/inline/BusWorkRequests.h"
#include "engine/bus/in/queries/tables/ItemLinkQueries.h"
#include "engine/bus/in/queries/inline/RecordDefinitionReplies.h"
#include "engine/state/job/BusJobState.h"
#include "links/ItemVarLink.h"
#include "docops/marks/ItemMarks.h"
#include "docops/marks/PdfPageNumbers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/MergeModuleMode.h"
#include "engine/bus/in/queries/status/JobEvents.h"
#include "docops/marks/ControlBoxes.h"
#include "UIDList.h"
#include "engine/bus/in/queries/inline/RangeMergeRequest.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/bus/in/queries/status/JobProblemReader.h"
#include "engine/bus/in/queries/status/JobStatusQueries.h"
#include "engine/bus/in/queries/tables/JobTableQueries.h"
#include "engine/run/OutputJob.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/bus/in/queries/inline/ModulePresence.h"
#include "engine/bus/in/queries/tables/WorkingDocumentQueries.h"
#include "core/docwatch/DocWatchState.h"
#include "IDFile.h"
#include "engine/run/output/RecordTableEntry.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"
#include "records/settings/JobLog.h"
#include "records/sources/RecordEngine.h"

namespace {

namespace fs = std::filesystem;

using querytest::Call;
using querytest::FromPascal;
using querytest::PutPascal;

// Shared ground for the job query tests. The merge state, output information, link keys and record
// order are global, so they are reset on both sides of a test. Tests call a handler straight
// through a Call's view, or go through DispatchMergeCommand where the reply layout or the call
// block matters. What a test changes beyond the resets listed here, such as the working copy, the
// output run or the idle step, it has to put back itself.
class JobQueries : public ::testing::Test {
protected:
    JobQueries() {
        ResetMergeState();
        ClearDriverOutputInfo();
        ClearLinkKeySet();
        SetRecordOrder({});
        // Both options are off by default, so the page-set figures count and print all page sets
        // unless a test switches one on. Clearing them here touches the live preferences;
        // savedPrefs_ was filled before this body ran and still holds the earlier values.
        AppPrefs().pageSetTotalsDataOnly = 0;
        AppPrefs().pageSetTotalsSkipOmitted = 0;
    }
    // Undoes more than the constructor sets up: the copies list, the log path, the consent for URL
    // downloads, the alert switch and EngineStatus are changed by single tests and would otherwise
    // reach the next one. The preferences are written back whole, so a test may change any field
    // of them without restoring it.
    ~JobQueries() override {
        ResetMergeState();
        ClearDriverOutputInfo();
        ClearLinkKeySet();
        SetRecordOrder({});
        ClearRunCopiesList();
        DisposeLogFilePath();
        SetBusUrlDownloadsAllowed(false);
        BusJobFlags.showAlerts = 0;
        EngineStatus = 0;
        AppPrefs() = savedPrefs_;
    }
    // The allocator control lets a test make allocations fail and count the live blocks. A test
    // that switches failing on must switch it off again itself, because the destructor does not.
    IMemoryAllocatorControl* Memory() { return memory_.get(); }

    // Page sets with (data, omitted) and `units` output units each.
    static void FillTables(const std::vector<std::pair<int, int>>& sets, int units) {
        // ASSERT_EQ returns from this helper alone, which is why the helper returns void.
        // AllocMergeTables comes first because both append calls below add to the tables it sets
        // up.
        ASSERT_EQ(AllocMergeTables(0), 0);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            ASSERT_EQ(AppendRecordTableEntry(0), 0);
            // The entry exists only once the append has succeeded. The reference is taken anew in
            // each round, so none is held across an append that may have to grow the block.
            VNCVPageSet& set = MergeState.pageSets.entries[s];
            // Page set s gets the values 2s and 2s + 1, so set 0 holds 0 and 1 and set 1 holds 2
            // and 3. With recordIndexBase at 1 the record result tests read set 1 back as records
            // 2 and 3.
            set.firstRecordIndex = static_cast<int32_t>(2 * s);
            set.lastRecordIndex = static_cast<int32_t>(2 * s + 1);
            set.receivedData = static_cast<int16_t>(sets[s].first);
            // A kind of 1 is what the queries answer as an omitted page set; 0 is a kept one.
            set.kind = static_cast<int16_t>(sets[s].second);
            for (int i = 0; i < units; ++i) {
                VNCVSpreadCopy copy{};
                // Units are appended set by set, so with u units a set, unit n belongs to page set
                // n / u and is spread n % u of it. With two units a set, unit 3 is spread 1 of
                // page set 1, which the unit result test relies on.
                copy.pageSetIndex = static_cast<int32_t>(s);
                copy.spreadInSet = i;
                ASSERT_TRUE(AppendSpreadCopy(copy));
            }
        }
    }

    // Declared first so that it is built before the document, the allocator interface and the
    // preference copy, and destroyed after them. Changing the order of these members would change
    // that.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{0};
    InterfacePtr<IMemoryAllocatorControl> memory_{GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL};
    // Initialised before the constructor body runs, so the copy holds the preferences as they were
    // before the two options were cleared.
    VNCVAppPrefsRec savedPrefs_ = AppPrefs();
};

// ---- page sets and output units ------------------------------------------

TEST_F(JobQueries, PageSetInfoCountsByTheTwoOutputOptions) {
    // Page sets: data+kept, no data, data+omitted, data+kept.
    FillTables({{1, 0}, {0, 0}, {1, 1}, {1, 0}}, 1);
    MergeState.workingDocument = doc.Doc();
    struct Case {
        int row;
        uint8_t optionC, optionD;
        int32_t first, wanted;
        int16_t status;
        int32_t counted, looked, printable;
    };
    // Row 4 traced: looking starts at page set 1, which has no data but is kept, so it prints as
    // the first. Set 2 is omitted and does not print, set 3 is the second printable one, and the
    // search stops there. That makes three looked at and two printable, while the count still
    // covers all four. In row 3 sets 0, 2 and 3 have data, and set 2 drops out of the printable
    // ones because it is omitted.
    const Case cases[] = {
        {1, 0, 0, 0, 10, 0, 4, 4, 4},  // every page set counts and prints
        {2, 1, 0, 0, 10, 0, 3, 3, 3},  // only page sets with data count
        {3, 1, 1, 0, 10, 0, 3, 3, 2},  // an omitted page set is not printable
        {4, 0, 1, 1, 2, 0, 4, 3, 2},   // looks until two printable were found
        {5, 0, 0, 4, 1, 1, 0, 0, 0},   // first at the count: nothing
    };
    for (const Case& c : cases) {
        // optionC leaves page sets without data out of the count, optionD keeps omitted ones from
        // being printable. They act independently, which rows 2 to 4 show.
        AppPrefs().pageSetTotalsDataOnly = c.optionC;
        AppPrefs().pageSetTotalsSkipOmitted = c.optionD;
        Call call;
        call.args.num[0] = c.first;
        call.args.num[1] = c.wanted;
        int32_t counted = 0, looked = 0, printable = 0;
        call.Set(2, &counted);
        call.Set(3, &looked);
        call.Set(4, &printable);
        EXPECT_EQ(GetPageSetInfo(call.View()), c.status) << c.row;
        EXPECT_EQ(counted, c.counted) << c.row;
        EXPECT_EQ(looked, c.looked) << c.row;
        EXPECT_EQ(printable, c.printable) << c.row;
    }
    // An invalid reference stands for no running job here: the query answers 1 although the
    // page-set table is still filled.
    MergeState.workingDocument = UIDRef();
    Call call;
    EXPECT_EQ(GetPageSetInfo(call.View()), 1);  // without a working document
}

TEST_F(JobQueries, OmittedPagesListTheUnitsOfTheRangeWithTheirFlags) {
    FillTables({{1, 0}, {1, 1}, {0, 0}}, 2);
    MergeState.workingDocument = doc.Doc();
    // These two settings produce the expected flags 0, 1, 6, 2. Unit 1's own omit flag answers as
    // 1. Units 2 and 3 belong to page set 1, which is omitted, and that gives 2. Unit 2 also has
    // links, which adds 4 and makes 6. Units 4 and 5 are not listed, because page set 2 received
    // no data.
    MergeState.spreadCopies.entries[1].omitFlags = 8;
    MergeState.spreadCopies.entries[2].linkCount = 3;
    Call call;
    call.args.num[0] = 0;
    call.args.num[1] = 3;
    int32_t* units = nullptr;
    int32_t* flags = nullptr;
    UIDRef document;
    call.Set(1, &document);
    call.Set(2, &units);
    call.Set(3, &flags);
    ASSERT_EQ(GetOmittedPages(call.View()), 0);
    // Four units at four bytes each. The block size is the sole statement of how many entries were
    // handed out; no count is returned beside the arrays, so a caller divides by four.
    ASSERT_EQ(GetPtrSize(units), 16);  // four units of page sets with data
    EXPECT_EQ(std::vector<int32_t>(units, units + 4), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), (std::vector<int32_t>{0, 1, 6, 2}));
    EXPECT_EQ(document, doc.Doc());
    DisposePtr(units);
    DisposePtr(flags);

    call.args.num[0] = 2;  // only the page set without data
    call.args.num[1] = 1;
    // Both pointers still hold the addresses disposed above, so the call has to write them even
    // when the range yields no unit. The blocks it answers have size zero, and the caller disposes
    // of them as usual.
    ASSERT_EQ(GetOmittedPages(call.View()), 0);
    EXPECT_EQ(GetPtrSize(units), 0);
    EXPECT_EQ(GetPtrSize(flags), 0);
    DisposePtr(units);
    DisposePtr(flags);
}

TEST_F(JobQueries, OmittedPagesFreeTheFirstArrayWhenTheSecondFails) {
    FillTables({{1, 0}}, 2);
    MergeState.workingDocument = doc.Doc();
    Call call;
    call.args.num[1] = 1;
    // Preset to a value that is not null, so the checks below prove that the failing call itself
    // wrote null into both outputs.
    int32_t* units = reinterpret_cast<int32_t*>(1);
    int32_t* flags = reinterpret_cast<int32_t*>(1);
    call.Set(2, &units);
    call.Set(3, &flags);
    const int64_t before = Memory()->LiveBlocks();
    // The first allocation is let through and the next one fails. The units array therefore exists
    // when the flags array cannot be made, and the unchanged number of live blocks shows that it
    // was released again. The -1 afterwards ends the failing.
    Memory()->FailAfter(1);
    EXPECT_EQ(GetOmittedPages(call.View()), 1);
    Memory()->FailAfter(-1);
    EXPECT_EQ(units, nullptr);
    EXPECT_EQ(flags, nullptr);
    EXPECT_EQ(Memory()->LiveBlocks(), before);

    call.Set(3, static_cast<int32_t**>(nullptr));
    EXPECT_EQ(GetOmittedPages(call.View()), 1);  // an output missing
}

TEST_F(JobQueries, RecordResultsAnswerTheTablesInRecordNumbers) {
    FillTables({{1, 0}, {1, 1}}, 2);
    MergeState.workingDocument = doc.Doc();
    MergeState.recordIndexBase = 1;
    MergeState.pageCounts = {2, 4};
    // The figures are given distinct values because the reply does not hold them side by side:
    // figures 0 and 1 come out as a5 and a6, then a7 is the page count of the set, and figure 2
    // follows as a8.
    VNCVPageSet& set = MergeState.pageSets.entries[1];
    set.figures[0] = 7;
    set.figures[1] = 8;
    set.figures[2] = 9;

    Call call;
    call.args.num[0] = 1;
    uint8_t omitted = 0;
    int32_t out[6] = {};
    call.Set(2, &omitted);
    for (int k = 3; k <= 8; ++k) call.Set(k, &out[k - 3]);
    ASSERT_EQ(GetRecordResult(call.View()), 0);
    EXPECT_EQ(omitted, 1);
    // Read in order: first record 2, last record 3, figures 7 and 8, the page count 4 from
    // pageCounts[1], and figure 9. The omitted flag in a2 comes from the page set's kind.
    EXPECT_EQ(std::vector<int32_t>(out, out + 6), (std::vector<int32_t>{2, 3, 7, 8, 4, 9}));
    // Two page sets are numbered 0 and 1, so 2 is the first index refused.
    call.args.num[0] = 2;
    EXPECT_EQ(GetRecordResult(call.View()), 1);

    Call unit;
    unit.args.num[0] = 3;
    int32_t item[4] = {};
    for (int k = 2; k <= 5; ++k) unit.Set(k, &item[k - 2]);
    ASSERT_EQ(GetRecordItemResult(unit.View()), 0);
    // Unit 3 with two units a set: page set 1 and spread 1 within it, then the record range 2 to 3
    // taken from that page set. Unit 4 equals the number of units and is refused.
    EXPECT_EQ(std::vector<int32_t>(item, item + 4), (std::vector<int32_t>{1, 1, 2, 3}));
    unit.args.num[0] = 4;
    EXPECT_EQ(GetRecordItemResult(unit.View()), 1);
}

TEST_F(JobQueries, ARecordResultNamesTheProblemsOfItsRecordsInTheOrderFound) {
    FillTables({{1, 0}, {1, 1}}, 2);
    MergeState.workingDocument = doc.Doc();
    MergeState.recordIndexBase = 1;
    MergeState.pageCounts = {2, 4};
    VNCVMergeState& s = MergeState;
    // Page set 1 holds records 2 and 3; record 5's picture is another's.
    const auto picture = [&](int32_t record, int32_t code, const char* path) {
        // The entry goes into its list before it is logged, because the log keeps a kind and an
        // index into that kind's list. Kind 3 points into the missing pictures and kind 2 into the
        // overset boxes, so the index is the list's size less one after the push.
        s.missingPictures.push_back({});
        s.missingPictures.back().code = code;
        s.missingPictures.back().detail = PMString(path);
        s.missingPictures.back().record = record;
        LogProblem(3, static_cast<int32_t>(s.missingPictures.size()) - 1);
    };
    const auto box = [&](int32_t record, const char* name) {
        s.oversetBoxes.push_back({});
        s.oversetBoxes.back().name = PMString(name);
        s.oversetBoxes.back().record = record;
        LogProblem(2, static_cast<int32_t>(s.oversetBoxes.size()) - 1);
    };
    // The log order decides the order of the answer. The two boxes without a name belong to
    // records 2 and 3 and are gathered into one phrase, placed where the first of them was found.
    // Record 5 lies outside page set 1 and record 0 belongs to no record, so neither picture is
    // named. A picture is named by the last part of its path, whether the path uses slashes or
    // backslashes.
    box(3, "Title");
    box(2, "");
    picture(2, kPictureMissing, "pictures/none.png");
    box(3, "");
    picture(5, kPictureMissing, "pictures/other.png");
    picture(3, kPictureDamaged, "C:\\art\\bad.tif");
    picture(0, kPictureMissing, "found-outside-any-record.png");

    Call call;
    call.args.num[0] = 1;
    PMString names;
    call.Set(9, &names);
    ASSERT_EQ(GetRecordResult(call.View()), 0);
    // Boxes without a name are counted together.
    EXPECT_EQ(names.GetUTF8String(),
              "overset text box Title, 2 overset text boxes, missing picture none.png, damaged picture bad.tif");
    // Page set 0 (record 1) had none; without a9 nothing else changes.
    call.args.num[0] = 0;
    // names still holds the text of page set 1, so the empty result shows that the call overwrites
    // the string when there is nothing to report.
    ASSERT_EQ(GetRecordResult(call.View()), 0);
    EXPECT_EQ(names.GetUTF8String(), "");
    Call bare;
    bare.args.num[0] = 1;
    EXPECT_EQ(GetRecordResult(bare.View()), 0);
}

TEST_F(JobQueries, FlagsAndMarksChangeOnlyTheirOwnWord) {
    FillTables({{1, 0}}, 2);
    // A byte copy of both units is taken before the call. Comparing the whole table afterwards
    // catches a write to a neighbouring field, which a check of the one flag would miss.
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(MergeState.spreadCopies.entries),
                                      reinterpret_cast<uint8_t*>(MergeState.spreadCopies.entries + 2));
    Call call;
    int32_t unit = 1;
    int32_t untouched = 55;
    call.Set(2, &unit);
    call.Set(3, &untouched);
    ASSERT_EQ(MarkRecord(call.View()), 0);
    std::vector<uint8_t> after(reinterpret_cast<uint8_t*>(MergeState.spreadCopies.entries),
                               reinterpret_cast<uint8_t*>(MergeState.spreadCopies.entries + 2));
    std::vector<uint8_t> expected = before;
    // A unit takes 16 bytes and the delete flag sits at byte 10 of it, so unit 1's flag begins at
    // byte 26. Its low byte comes first, hence the 1 goes there.
    expected[16 + 10] = 1;  // bit 0 of the second unit's delete flag
    EXPECT_EQ(after, expected);
    EXPECT_EQ(untouched, 55);
    unit = 2;
    EXPECT_EQ(MarkRecord(call.View()), 1);

    Call flag;
    flag.args.num[0] = 0;
    flag.args.flag[0] = 4;
    ASSERT_EQ(SetRecordFlag(flag.View()), 0);
    // The second call adds its bit to the first instead of replacing it: 4 and then 1 leave 5. A
    // caller cannot clear a bit by sending a smaller value.
    flag.args.flag[0] = 1;
    ASSERT_EQ(SetRecordFlag(flag.View()), 0);
    EXPECT_EQ(MergeState.spreadCopies.entries[0].omitFlags, 5);
    flag.args.num[0] = 2;
    EXPECT_EQ(SetRecordFlag(flag.View()), 1);
}

TEST_F(JobQueries, EndOfABatchRestoresBothTablesAndThePagesPerRecord) {
    // The keys have to be there before the tables are filled, because an appended page set gets
    // one record number for each link key, starting at -1. Two keys give the list of two, of which
    // the second entry is set to 6 below.
    AddLinkKeyNumber(1);
    AddLinkKeyNumber(2);
    FillTables({{1, 0}}, 3);
    MergeState.pageSets.entries[0].firstRecordIndex = 40;
    (*MergeState.pageSets.entries[0].recordNumbers)[1] = 6;
    MergeState.spreadCopies.entries[2].omitFlags = 1;
    MergeState.spreadsPerRecord = 3;
    ASSERT_EQ(SnapshotMergeTables(), 0);
    // The pages per record are kept in the working copy and not set by the snapshot call in this
    // test, so the value to return to is stored by hand. EndRecordBatch takes the two tables from
    // the snapshot and this number from here.
    WorkingCopy().savedPagesPerRecord = 3;
    // The batch grows the tables, then the driver rolls it back.
    ASSERT_EQ(AppendRecordTableEntry(0), 0);
    ASSERT_TRUE(AppendSpreadCopy(VNCVSpreadCopy{}));
    MergeState.spreadsPerRecord = 1;

    Call call;
    UIDRef document = doc.Doc();
    call.Set(1, &document);
    ASSERT_EQ(EndRecordBatch(call.View()), 0);
    EXPECT_EQ(EngineStatus, 0);
    ASSERT_EQ(MergeState.pageSets.count, 1);
    EXPECT_EQ(MergeState.pageSets.entries[0].firstRecordIndex, 40);
    // The record number list hangs off the page set by pointer, so a restored entry needs its list
    // back as well. The check stops the test before the next line reads through a null pointer.
    ASSERT_NE(MergeState.pageSets.entries[0].recordNumbers, nullptr);
    EXPECT_EQ(*MergeState.pageSets.entries[0].recordNumbers, (std::vector<int32_t>{-1, 6}));
    ASSERT_EQ(MergeState.spreadCopies.count, 3);
    EXPECT_EQ(MergeState.spreadCopies.entries[2].omitFlags, 1);
    EXPECT_EQ(MergeState.spreadsPerRecord, 3);
    // The fixture's destructor does not touch the working copy, so the test that changed it resets
    // it.
    ResetWorkingCopy();
}

// ---- the page-set table ---------------------------------------------------

TEST_F(JobQueries, AppendedPageSetsAreNumberedEmptyAndGrowBy256) {
    ASSERT_EQ(AllocMergeTables(0), 0);
    for (int32_t key : {5, 2, 9}) AddLinkKeyNumber(key);
    // A status that is not zero is handed back unchanged and nothing is appended, so calls can be
    // chained and the first failure survives to the end of the chain.
    EXPECT_EQ(AppendRecordTableEntry(17), 17);  // an incoming status passes
    EXPECT_EQ(MergeState.pageSets.count, 0);
    for (int i = 0; i < 258; ++i) ASSERT_EQ(AppendRecordTableEntry(0), 0);
    ASSERT_EQ(MergeState.pageSets.count, 258);
    // An entry takes 80 bytes and a growth step adds 256 entries, or 20480 bytes. The table starts
    // with room for one, so the second append grows it to 257 entries and the 258th to 513. That
    // is the 80 + 2 * 20480 bytes expected here.
    EXPECT_EQ(GetPtrSize(MergeState.pageSets.entries), 80 + 2 * 20480);
    const VNCVPageSet& last = MergeState.pageSets.entries[257];
    int32_t number = 0;
    std::memcpy(&number, last.reserved0, 4);
    EXPECT_EQ(number, 257);
    // First above last marks a page set that holds no record yet. Code that walks the range from
    // first to last finds nothing in such an entry.
    EXPECT_EQ(last.firstRecordIndex, 2147483647);
    EXPECT_EQ(last.lastRecordIndex, 0);
    EXPECT_EQ(*last.recordNumbers, (std::vector<int32_t>{-1, -1, -1}));

    // Full again at 257 entries' room: a failed growth changes nothing.
    while (MergeState.pageSets.count * 80 < GetPtrSize(MergeState.pageSets.entries))
        ASSERT_EQ(AppendRecordTableEntry(0), 0);
    const int32_t count = MergeState.pageSets.count;
    VNCVPageSet* entries = MergeState.pageSets.entries;
    // The loop above filled the block to its last entry, so this append cannot succeed without a
    // growth. It answers 306, and the count and the block address stay what they were, so the
    // table remains usable after the failure.
    Memory()->SetFailing(true);
    EXPECT_EQ(AppendRecordTableEntry(0), 306);
    Memory()->SetFailing(false);
    EXPECT_EQ(MergeState.pageSets.count, count);
    EXPECT_EQ(MergeState.pageSets.entries, entries);
}

// ---- driver requests answered in the dispatcher ---------------------------

TEST_F(JobQueries, FormatNamesMapInTheirOwnOrder) {
    struct Case {
        const char* name;
        int32_t number;
    };
    // The names are compared without regard to case and as a whole: "pdf" matches, while "PDFX"
    // does not pass as a longer form of it. An unknown, empty or null name answers 0, the same
    // number as "None", so a caller cannot tell those apart by the result.
    const Case cases[] = {{"None", 0}, {"native", 1},   {"EPS", 2}, {"pdf", 3},     {"PostScript", 4},
                          {"PPML", 5}, {"VIPP", 6},     {"vps", 7}, {"JDT", 8},     {"PDFX", 0},
                          {"", 0},     {nullptr, 0}};
    for (const Case& c : cases) EXPECT_EQ(OutputFormatNumber(c.name), c.number) << (c.name ? c.name : "null");

    Call call;
    EXPECT_EQ(HandleMakeOutputFileName(call.View()), -1);  // no name to write into
    EXPECT_EQ(HandleGetTempFilesPath(call.View()), -1);
    // The call allocates the path and writes its address here, and the caller disposes of it.
    // Without a place to write the address it answers -1, as the line above the declaration
    // checks.
    char* path = nullptr;
    call.Set(1, &path);
    ASSERT_EQ(HandleGetTempFilesPath(call.View()), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_NE(std::string(path).find("TempFiles"), std::string::npos);
    DisposePtr(path);
}

TEST_F(JobQueries, PageInfoMapsBothEndsPastSkippedRecords) {
    AppPrefs().duplicationModeSetting = 3;
    AppPrefs().recordDuplicationOn = 1;
    // Entries are record indices counted from zero, and -2 marks a skipped place. The answers are
    // record numbers counted from one, so entry 4 comes out as 5 and entry 1 as 2.
    SetRecordOrder({-2, 4, -2, 1, -2});
    struct Case {
        int row;
        int32_t first, last;
        int16_t keep;
        int16_t status;
        int32_t mappedFirst, mappedLast;
    };
    // The first end moves forward over skipped places and the last end moves backward. In row 3
    // the first starts at place 5, which is skipped, and leaves the order; the last starts at
    // place 1 and does the same at the other side. Both then keep the caller's values and the
    // status is 1. Row 4 sets a7, which turns the search off, so the mark -2 is mapped like an
    // index and comes out as -1.
    const Case cases[] = {
        {1, 1, 5, 0, 0, 5, 2},   // record 1 skipped: record 2 (5); record 5 skipped: record 4 (2)
        {2, 2, 4, 0, 0, 5, 2},   // nothing skipped
        {3, 5, 1, 0, 1, 5, 1},   // the first runs off the end, the last off the start
        {4, 1, 5, 1, 0, -1, -1}, // kept as given: the skip mark itself
    };
    for (const Case& c : cases) {
        Call call;
        int32_t first = c.first, last = c.last, runFirst = 0, runLast = 0, mode = 0;
        int16_t on = 0, keep = c.keep;
        call.Set(1, &first);
        call.Set(2, &last);
        call.Set(3, &runFirst);
        call.Set(4, &runLast);
        call.Set(5, &mode);
        call.Set(6, &on);
        call.Set(7, &keep);
        EXPECT_EQ(GetDocumentPageInfo(call.View()), c.status) << c.row;
        EXPECT_EQ(first, c.mappedFirst) << c.row;
        EXPECT_EQ(last, c.mappedLast) << c.row;
        EXPECT_EQ(mode, 3) << c.row;
        EXPECT_EQ(on, 1) << c.row;
    }
    // Every record skipped: both ends stay as they were.
    SetRecordOrder({-2, -2, -2});
    Call call;
    int32_t first = 1, last = 3;
    call.Set(1, &first);
    call.Set(2, &last);
    EXPECT_EQ(GetDocumentPageInfo(call.View()), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
}

TEST_F(JobQueries, TheCopiesListIsHandedOutInPlaceOrNull) {
    Call call;
    // Preset to a value that is not null, so the first check shows that an empty list is answered
    // by writing null and not by leaving the pointer alone.
    VNCVCopiesList* list = reinterpret_cast<VNCVCopiesList*>(1);
    call.Set(1, &list);
    ClearRunCopiesList();
    ASSERT_EQ(GetPageSetCopies(call.View()), 0);
    EXPECT_EQ(list, nullptr);
    ASSERT_TRUE(AppendRunCopies(2));
    ASSERT_TRUE(AppendRunCopies(5));
    ASSERT_EQ(GetPageSetCopies(call.View()), 0);
    ASSERT_NE(list, nullptr);
    // The list is read by byte offsets, the count at 4 and the entry pointer at 8, which pins the
    // layout a driver sees. The pointer leads to the live list itself, not to a copy, so the
    // reader must not dispose of it.
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    int32_t count = 0;
    int32_t* entries = nullptr;
    std::memcpy(&count, bytes + 4, 4);
    std::memcpy(&entries, bytes + 8, sizeof entries);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int32_t>(entries, entries + 2), (std::vector<int32_t>{2, 5}));
}

TEST_F(JobQueries, RangeAndAlertOverrideAreStored) {
    Call call;
    call.args.num[0] = 6;
    call.args.num[1] = 11;
    ASSERT_EQ(SetRecordRange(call.View()), 0);
    EXPECT_EQ(MergeState.pageRangeFirstIndex, 6);
    EXPECT_EQ(MergeState.pageRangeLast, 11);
    uint8_t show = 1;
    call.Set(1, &show);
    ASSERT_EQ(SetShowAlerts(call.View()), 0);
    EXPECT_EQ(BusJobFlags.showAlerts, 1);
    show = 0;
    ASSERT_EQ(SetShowAlerts(call.View()), 0);
    EXPECT_EQ(BusJobFlags.showAlerts, 0);
}

// ---- job figures, events, problems, output information -------------------

TEST_F(JobQueries, EventsAreStoredOnceAndTheListKeepsTheFirstTen) {
    EXPECT_EQ(AddJobEventCode(3), 0);
    // The repeated code answers 0 like a stored one but takes no second slot, as the zero in slot
    // 1 shows.
    EXPECT_EQ(AddJobEventCode(3), 0);
    EXPECT_EQ(MergeState.jobEventCodes[0], 3);
    EXPECT_EQ(MergeState.jobEventCodes[1], 0);
    // Nine more codes, 10 to 18, fill the ten slots together with the 3 and put 18 in the last.
    // The next new code finds no room: it answers 1, and none of the stored codes is pushed out
    // for it.
    for (int32_t code = 10; code < 19; ++code) EXPECT_EQ(AddJobEventCode(code), 0);
    Call call;
    int32_t eleventh = 99;
    call.Set(1, &eleventh);
    EXPECT_EQ(ReportJobEvent(call.View()), 1);
    EXPECT_EQ(MergeState.jobEventCodes[9], 18);
    for (int32_t slot : MergeState.jobEventCodes) EXPECT_NE(slot, 99);
    Call none;
    EXPECT_EQ(ReportJobEvent(none.View()), 0);
}

// The idle step is installed as a plain function without any context, so its counter has to live
// outside the test.
int stepsRun = 0;
void CountStep() { ++stepsRun; }

TEST_F(JobQueries, StatusCallsCopyTheFiguresAndTheWholeEventList) {
    VNCVMergeState& s = MergeState;
    s.jobResult = -6040;
    s.percentDone = 40;
    s.jobRunState = 2;
    s.priceJobState = 5;
    s.pageSetsOmitted = 1;
    s.pageSetsPrinted = 2;
    s.pagesOmittedByRule = 3;
    s.noMatchCount = 4;
    s.noDataCount = 5;
    s.badReferenceCount = 6;
    // The lists are given different lengths because the status calls answer their sizes. Overset
    // boxes and overset text frames are separate lists, 3 against 7, so the checks can tell which
    // of the two a call reads.
    s.missingFonts.resize(2);
    s.oversetBoxes.resize(3);
    s.missingPictures.resize(4);
    s.oversetTextFrames.resize(7);
    for (int i = 0; i < 10; ++i) s.jobEventCodes[i] = 100 + i;
    SetJobIdleStep(CountStep);
    stepsRun = 0;

    for (bool price : {false, true}) {
        Call call;
        uint8_t cancel = 1, step = 1;
        int32_t out[16] = {};
        // One place more than the ten event codes, filled with -7. The copy is a fixed 40 bytes,
        // and the untouched eleventh value shows that it stops there. A caller must provide room
        // for all ten codes, however few were reported.
        int32_t events[11];
        std::fill(std::begin(events), std::end(events), -7);
        call.Set(1, &cancel);
        call.Set(2, &step);
        // Argument k lands in out[k - 1], so out[2] is a3. Number 11 is left out because that
        // argument is the event array, set separately below.
        for (int k = 3; k <= 16; ++k)
            if (k != 11) call.Set(k, &out[k - 1]);
        call.Set(11, events);
        s.cancelRequested = 0;
        const int16_t status = price ? GetPriceJobStatus(call.View()) : GetMergeJobStatus(call.View());
        EXPECT_EQ(status, -6040);
        // Both calls are handed a cancel flag of 1, but only the merge status call passes it on;
        // the price job call leaves the request at 0. The other differences lie in a3, which is
        // the run state of the job asked about, and in a6, which counts text frames for the price
        // job and text boxes for the merge job.
        EXPECT_EQ(s.cancelRequested, price ? 0 : 1);
        EXPECT_EQ(s.runStepFlag, 1);
        EXPECT_EQ(out[2], price ? 5 : 2);
        EXPECT_EQ(out[3], 40);
        EXPECT_EQ(out[4], 2);
        EXPECT_EQ(out[5], price ? 7 : 3);
        EXPECT_EQ(out[6], 4);
        EXPECT_EQ(std::vector<int32_t>(out + 7, out + 10), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_EQ(std::vector<int32_t>(out + 11, out + 14), (std::vector<int32_t>{4, 5, 6}));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(events[i], 100 + i);
        EXPECT_EQ(events[10], -7);  // exactly 40 bytes
    }
    // Each of the two status calls ran the idle step once, so a client that polls for the status
    // also moves the job along.
    EXPECT_EQ(stepsRun, 2);

    Call figures;
    int32_t counts[3] = {};
    int32_t events[11];
    std::fill(std::begin(events), std::end(events), -7);
    for (int k = 1; k <= 3; ++k) figures.Set(k, &counts[k - 1]);
    figures.Set(4, events);
    EXPECT_EQ(GetJobStatusFigures(figures.View()), -6040);
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 3), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(events[9], 109);
    EXPECT_EQ(events[10], -7);
    // The fixture does not remove the step, and the counter function must not stay installed for
    // later tests.
    SetJobIdleStep(nullptr);
}

class JobProblems : public JobQueries {
protected:
    // Fills the problem lists but logs nothing. Each test then logs the entries in the order it
    // wants to read them, by kind and index, so one set of data serves different logs. Kind 1 is a
    // missing font and kind 3 a missing picture.
    JobProblems() {
        VNCVMergeState& s = MergeState;
        s.missingFonts.resize(2);
        s.missingFonts[0].name = PMString("Futura");
        s.missingFonts[1].name = PMString("Optima");
        s.missingPictures.resize(2);
        s.missingPictures[0].name = PMString("Box A");
        s.missingPictures[0].code = 11;
        s.missingPictures[0].detail = PMString("/p/a.tif");
        s.missingPictures[1].name = PMString("Box B");
        s.missingPictures[1].code = 12;
        s.missingPictures[1].detail = PMString("/p/b.tif");
        s.missingPictures[1].item = doc.Doc();
    }
    struct Answer {
        int16_t status;
        int32_t kind, value;
        std::string name, text;
        UIDRef item;
    };
    // Asks for one problem by position and filter and collects the answer in a value that can be
    // compared. The position counts the log entries that match the filter, starting at zero;
    // filter 0 matches all kinds.
    static Answer Read(int32_t position, int32_t filter) {
        Call call;
        Answer a{};
        unsigned char name[256] = {};
        char* text = nullptr;
        call.Set(1, &position);
        call.Set(2, &filter);
        call.Set(3, &a.kind);
        call.Set(4, &a.value);
        call.Set(5, name);
        call.Set(6, &a.item);
        call.Set(7, &text);
        a.status = GetNextJobProblem(call.View());
        a.name = FromPascal(name);
        // The text comes as a block the caller owns, so it is copied and disposed of here. It
        // stays null when the call hands none out, and then the answer keeps an empty string.
        if (text) {
            a.text = text;
            DisposePtr(text);
        }
        return a;
    }
};

TEST_F(JobProblems, AFilterForAKindThatIsNotListedFindsNothing) {
    LogProblem(1, 0);
    LogProblem(1, 1);
    const Answer a = Read(0, 3);
    EXPECT_EQ(a.status, kNoMoreJobProblems);
    EXPECT_EQ(a.kind, 0);
    // Answer starts at zero, so -1 was written by the call. It is the value for a problem without
    // a code, which a missing font gives as well.
    EXPECT_EQ(a.value, -1);
    EXPECT_EQ(a.name, "");
    Call call;
    int32_t position = 0;
    call.Set(1, &position);
    EXPECT_EQ(GetNextJobProblem(call.View()), 1);  // no filter given
}

// The log reads picture, font, picture, font. With filter 0, positions 0 and 1 are the first
// picture and the first font. With filter 3 just the pictures count: position 2 is past both, and
// position 1 is "Box B", although that entry is third in the log. With filter 1, position 1 is the
// second font, "Optima".
TEST_F(JobProblems, ReadingWalksTheLogOnceAndAnEarlierPositionRestarts) {
    LogProblem(3, 0);
    LogProblem(1, 0);
    LogProblem(3, 1);
    LogProblem(1, 1);
    Answer a = Read(0, 0);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.kind, 3);
    EXPECT_EQ(a.value, 11);
    EXPECT_EQ(a.text, "/p/a.tif");
    a = Read(1, 0);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.name, "Futura");
    EXPECT_EQ(a.text, "Futura");
    EXPECT_EQ(a.value, -1);

    a = Read(2, 3);  // a new filter: past the two pictures
    EXPECT_EQ(a.status, kNoMoreJobProblems);
    a = Read(1, 3);  // earlier: starts again, the second picture
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.name, "Box B");
    EXPECT_EQ(a.item, doc.Doc());
    EXPECT_EQ(a.text, "/p/b.tif");
    a = Read(1, 1);
    EXPECT_EQ(a.name, "Optima");
}

TEST_F(JobProblems, AnEntryThatNoLongerCountsAndFailedTextsAreReported) {
    // The fixture has two fonts, so the indices -1 and 5 point at nothing and reading them answers
    // that there is no more. They still take up positions, and the one valid entry is therefore
    // asked for at position 2.
    LogProblem(1, -1);
    LogProblem(1, 5);
    LogProblem(1, 0);
    EXPECT_EQ(Read(0, 1).status, kNoMoreJobProblems);
    EXPECT_EQ(Read(1, 1).status, kNoMoreJobProblems);
    Memory()->SetFailing(true);
    // Here the entry is valid, but its text cannot be allocated. That has a status of its own, so
    // a client can tell lost text from the end of the list. Failing is switched on around this
    // read alone.
    const Answer a = Read(2, 1);
    Memory()->SetFailing(false);
    EXPECT_EQ(a.status, -6007);
}

// The job's warnings are kind 4: added once each, in the order found, read
// back whole in UTF-8 (a7) and cut to 255 bytes as a name (a5); a job
// reset forgets them.
TEST_F(JobProblems, JobWarningsAreKindFourOnceEachAndReadWhole) {
    // The text is 366 bytes long: 59 before the run of x, 100 for that run, 6 for the two
    // characters of three bytes each, 200 for the run of y and the closing quote. The name holds
    // 255 of them and ends after the 90th y, so the cut falls between whole characters.
    const std::string longText = "Record 3 has 300 characters that no installed font shows: \"" +
                                 std::string(100, 'x') + "\u6771\u4eac" + std::string(200, 'y') + "\"";
    EXPECT_EQ(AddJobWarning("The field \"town\" is not in the data file."), 1);
    // The font is logged between the two warnings. With filter 4 they are at positions 0 and 1,
    // with filter 0 at 0 and 2.
    LogProblem(1, 0);
    EXPECT_EQ(AddJobWarning("The field \"town\" is not in the data file."), 0);  // once a job
    EXPECT_EQ(AddJobWarning(longText), 1);
    // An empty warning is turned away with 0, the same answer as a repeated one, so 1 means that
    // an entry was added.
    EXPECT_EQ(AddJobWarning(""), 0);
    Answer a = Read(0, 4);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.kind, 4);
    EXPECT_EQ(a.text, "The field \"town\" is not in the data file.");
    EXPECT_EQ(a.name, a.text);
    a = Read(1, 4);
    EXPECT_EQ(a.text, longText);
    EXPECT_EQ(a.name, longText.substr(0, 255));
    EXPECT_EQ(Read(2, 4).status, kNoMoreJobProblems);
    EXPECT_EQ(Read(1, 0).kind, 1);  // the missing font between them
    EXPECT_EQ(Read(2, 0).kind, 4);

    // Clearing also drops the memory of which warnings were given, which is why the same text is
    // accepted again below.
    ClearMergeJobProblems(false);
    EXPECT_TRUE(MergeState.jobWarnings.empty());
    EXPECT_EQ(Read(0, 4).status, kNoMoreJobProblems);
    EXPECT_EQ(AddJobWarning("The field \"town\" is not in the data file."), 1);  // a new job warns again
}

TEST_F(JobQueries, OutputInformationRoundTripsSixTextsThroughTheGrowth) {
    for (int i = 0; i < 12; ++i) {
        Call call;
        unsigned char t1[256], t2[256], t3[256], t6[256];
        PutPascal(t1, "one" + std::to_string(i));
        PutPascal(t2, "two" + std::to_string(i));
        PutPascal(t3, "three" + std::to_string(i));
        // The fourth and fifth texts travel as zero-terminated strings, the others as
        // length-prefixed ones. The two bytes of the accented letter show that the text passes
        // through unchanged.
        const std::string t4 = "f\xC3\xBC" "nf" + std::to_string(i);
        const std::string t5 = "five" + std::to_string(i);
        PutPascal(t6, "six" + std::to_string(i));
        call.Set(1, t1);
        call.Set(2, t2);
        call.Set(3, t3);
        call.Set(4, t4.c_str());
        call.Set(5, t5.c_str());
        if (i != 4) call.Set(6, t6);  // a missing text is stored empty
        ASSERT_EQ(SetDriverOutputInfo(call.View()), 0);
        // Room for eight entries is made at the first call, and the ninth adds four more. The
        // second loop reads the entries back only after this growth, so it also shows that the
        // first eight were carried over.
        EXPECT_EQ(DriverOutputInfoCapacity(), i < 8 ? 8 : 12) << i;
    }
    for (int i = 0; i < 12; ++i) {
        Call call;
        int32_t index = i;
        char t1[256];
        unsigned char t2[256], t3[256], t6[256];
        char* t4 = nullptr;
        char* t5 = nullptr;
        // The index takes a1, so each text sits one argument further on than it did when it was
        // stored. The first text went in length-prefixed and comes back zero-terminated in the
        // caller's own buffer, while the fourth and fifth arrive as blocks to dispose of.
        call.Set(1, &index);
        call.Set(2, t1);
        call.Set(3, t2);
        call.Set(4, t3);
        call.Set(5, &t4);
        call.Set(6, &t5);
        call.Set(7, t6);
        ASSERT_EQ(GetDriverOutputInfo(call.View()), 0);
        const std::string n = std::to_string(i);
        EXPECT_EQ(std::string(t1), "one" + n);
        EXPECT_EQ(FromPascal(t2), "two" + n);
        EXPECT_EQ(FromPascal(t3), "three" + n);
        EXPECT_EQ(std::string(t4), "f\xC3\xBC" "nf" + n);
        EXPECT_EQ(std::string(t5), "five" + n);
        EXPECT_EQ(FromPascal(t6), i == 4 ? "" : "six" + n);
        DisposePtr(t4);
        DisposePtr(t5);
    }
}

TEST_F(JobQueries, OutputInformationOutOfRangeEmptiesTheOutputsAndTextOneStaysInItsField) {
    Call put;
    unsigned char longest[256];
    PutPascal(longest, std::string(255, 'x'));
    put.Set(1, longest);
    ASSERT_EQ(SetDriverOutputInfo(put.View()), 0);

    Call call;
    int32_t index = 1;
    // One byte longer than the field the call may fill, and preset to 'q'. A text of 255
    // characters and its closing zero use exactly 256 bytes, so the last byte must survive.
    char field[257];
    std::memset(field, 'q', sizeof field);
    unsigned char t2[256] = {9};
    char* t4 = reinterpret_cast<char*>(1);
    call.Set(1, &index);
    call.Set(2, field);
    call.Set(3, t2);
    call.Set(5, &t4);
    // One entry is stored, so index 1 is the first one out of range. The outputs that were given
    // are emptied in their own manner: a zero byte, a length of zero and a null pointer. Outputs
    // that were not given are passed over.
    EXPECT_EQ(GetDriverOutputInfo(call.View()), kOutputInfoIndexOutOfRange);
    EXPECT_EQ(field[0], '\0');
    EXPECT_EQ(t2[0], 0);
    EXPECT_EQ(t4, nullptr);

    index = 0;
    ASSERT_EQ(GetDriverOutputInfo(call.View()), 0);
    EXPECT_EQ(std::strlen(field), 255u);
    EXPECT_EQ(field[256], 'q');  // never past the 256-byte field
    DisposePtr(t4);
    Call none;
    EXPECT_EQ(GetDriverOutputInfo(none.View()), 1);
}

// ---- capability switches --------------------------------------------------

class ModuleSwitches : public JobQueries {
protected:
    ModuleSwitches() {
        // An array and not a literal pointer, because mkdtemp writes the name it chose into this
        // buffer. Each test gets a folder of its own, so its log holds nothing but that test's
        // lines.
        char pattern[] = "/tmp/h52switch-XXXXXX";
        folder_ = mkdtemp(pattern);
        log_ = folder_ / "job.log";
        EXPECT_EQ(SetLogFilePath(log_.c_str()), 0);
    }
    ~ModuleSwitches() override {
        // The log path is dropped before its folder goes. The base class drops it once more later,
        // after this body has run.
        DisposeLogFilePath();
        // With an error code to write into, remove_all reports a failure there and does not throw
        // one out of a destructor.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string Log() const {
        // Opened as binary so that the carriage returns in the log reach the comparisons
        // unchanged.
        std::ifstream in(log_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder_, log_;
};

TEST_F(ModuleSwitches, EveryChangeIsLoggedAndUrlDownloadsNeedTheUsersConsent) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.tableTaggingEnabled = prefs.tableTaggingEnabledAlso = prefs.barcodeModulePresent = 0;
    prefs.priceFunctionsInCorvane = prefs.httpLinksEnabled = prefs.actionFramesEnabled = 0;
    struct Case {
        int32_t selector;
        int16_t (*handler)(const MergeBusCall&);
        uint8_t VNCVAppPrefsRec::*field;
        const char* logged;
    };
    // Each row names the preference field its handler has to set and the log line that must
    // follow. Table tagging is checked through its second field, tableTaggingEnabledAlso.
    const Case cases[] = {
        {556, EnableTableTagging, &VNCVAppPrefsRec::tableTaggingEnabledAlso, "tableTaggingEnabledAlso switched on"},
        {569, SetBarcodeModulePresent, &VNCVAppPrefsRec::barcodeModulePresent, "barcodeModulePresent switched on"},
        {585, OfferPriceFunctionsInCorvane, &VNCVAppPrefsRec::priceFunctionsInCorvane, "priceFunctionsInCorvane switched on"},
        {619, EnableActionFrames, &VNCVAppPrefsRec::actionFramesEnabled, "actionFramesEnabled switched on"},
    };
    for (const Case& c : cases) {
        Call call;
        const int32_t level = 4;
        // The value goes into the reply record at byte 344, where the barcode call picks up its
        // level. It is written for the other calls too, and the check after the loop finds the 4
        // in BarcodeModuleLevel.
        std::memcpy(reinterpret_cast<uint8_t*>(&call.reply) + 344, &level, 4);
        c.handler(call.View(c.selector));
        EXPECT_EQ(prefs.*c.field, 1) << c.selector;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << c.selector;
        EXPECT_EQ(call.reply.status, 0) << c.selector;
    }
    EXPECT_EQ(BarcodeModuleLevel(), 4);

    Call call;
    // Without consent the switch stays off, but the attempt is still logged. The same call
    // succeeds once downloads are allowed; the base fixture takes that consent back after the
    // test.
    EnableHttpLinks(call.View(609));
    EXPECT_EQ(prefs.httpLinksEnabled, 0);
    EXPECT_NE(Log().find("httpLinksEnabled not switched on"), std::string::npos);
    SetBusUrlDownloadsAllowed(true);
    EnableHttpLinks(call.View(609));
    EXPECT_EQ(prefs.httpLinksEnabled, 1);
    prefs.httpLinksEnabled = 0;

    // Through the dispatcher a null reply does nothing.
    prefs.actionFramesEnabled = 0;
    // The block is zeroed, so it carries a selector but no reply and no argument record. The
    // dispatcher must return without calling the handler's work, and the field cleared above stays
    // 0.
    ModuleCallBlock block{};
    block.selector = 619;
    DispatchMergeCommand(&block);
    EXPECT_EQ(prefs.actionFramesEnabled, 0);
}

TEST_F(ModuleSwitches, TheLogPathNeverDeletesAFile) {
    const fs::path other = folder_ / "keep.txt";
    std::ofstream(other, std::ios::binary) << "kept";
    Call call;
    const std::string path = other.string();
    call.Set(1, path.c_str());
    // Naming a file that exists as the log is accepted and leaves the file in place. A relative
    // path is refused with its own status, since it would depend on the current folder.
    ASSERT_EQ(HandleSetLogFilePath(call.View()), 0);
    EXPECT_TRUE(fs::exists(other));
    const std::string relative = "job.log";
    call.Set(1, relative.c_str());
    EXPECT_EQ(HandleSetLogFilePath(call.View()), kJobLogPathRefused);
    EXPECT_TRUE(fs::exists(other));
}

// A driver's message (1214) goes to the requester's job log, line by line.
TEST_F(ModuleSwitches, ADriversMessageIsAppendedToTheJobLog) {
    struct Case {
        const char* text;
        const int32_t* length;
        int16_t answer;
    };
    const int32_t four = 4, negative = -1;
    // The second row is cut by its length: four characters leave "Page". The two refused rows add
    // no line, so the log holds two messages, each closed by a carriage return and a line feed.
    const Case cases[] = {
        {"Job cancelled", nullptr, 0},       // up to its zero
        {"Pages written: 3", &four, 0},      // its length
        {"never", &negative, -1},            // a negative length writes nothing
        {nullptr, &four, -1},                // no text
    };
    for (const Case& c : cases) {
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        args.param[0] = const_cast<char*>(c.text);
        args.param[1] = const_cast<int32_t*>(c.length);
        ModuleCallBlock block{-1, 1214, &reply, &args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(reply.status, c.answer) << (c.text ? c.text : "null");
    }
    EXPECT_EQ(Log(), "Job cancelled\r\nPage\r\n");
}

TEST_F(JobQueries, TheDispatcherAnswersAJobEventWithItsStatus) {
    // Ten codes fill the list, so the event sent below has no room. The handler's 1 appears in the
    // reply's status, while the call block's result is 0; a client has to look at the reply to
    // learn of the refusal.
    for (int32_t code = 1; code <= 10; ++code) AddJobEventCode(code);
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    int32_t code = 42;
    args.param[0] = &code;
    ModuleCallBlock block{};
    block.selector = 1223;
    block.record = &reply;
    block.args = &args;
    DispatchMergeCommand(&block);
    EXPECT_EQ(block.result, 0);
    EXPECT_EQ(reply.status, 1);
}

}  // namespace

namespace {

// ---- range parameters, batches and picture entries ------------------------

struct PullPasses {
    // The run hooks are plain function pointers, so what a pass sees and answers is kept in
    // statics. Both hooks share this one function, and a full merge therefore counts two calls.
    static inline int calls = 0;
    static inline int16_t engineError = 0;
    static inline int16_t stop = 0;
    static inline int32_t recordSeen = -1;
    static int16_t Pass(const UIDRef&) {
        ++calls;
        recordSeen = MergeState.currentRecord;
        // Set on each pass, also when the value is 0, so a pass without an error leaves
        // EngineStatus at zero.
        EngineStatus = engineError;
        return stop;
    }
};

class RangeRequests : public JobQueries {
protected:
    RangeRequests() {
        PullPasses::calls = 0;
        PullPasses::engineError = 0;
        PullPasses::stop = 0;
        RunHooks().textPass = PullPasses::Pass;
        RunHooks().framesPass = PullPasses::Pass;
        for (int k = 3; k <= 11; ++k) call.Set(k, &values[k - 3]);
        call.Set(1, &document);
        call.Set(2, &done);
    }
    ~RangeRequests() override {
        RunHooks().textPass = nullptr;
        RunHooks().framesPass = nullptr;
        PlacedPictureOptions() = PlacedPictureJobOptions{};
    }
    Call call;
    UIDRef document = doc.Doc();
    int32_t done = -5;
    // Sent as a3 to a11. The first four are the page extents in the order top, left, bottom,
    // right, then come the media width and height, and the last three are the keyword start
    // values.
    int32_t values[9] = {10, 20, 30, 40, 50, 60, 7, 8, 9};
};

TEST_F(RangeRequests, TheRangeSetsTheStateAndOptionsThenMerges) {
    MergeState.recordCount = 10;
    MergeState.currentRecord = 2;
    AppPrefs().mergePassOrder = 3;
    // The range runs from record num[0] up to but not including num[1], followed by the copies and
    // the duplication mode. Record 30 lies beyond the data, so the range is cut at record 10 and
    // holds 10 - 4 + 1 = 7 records. The state counts from zero, which is why the first pass sees
    // record 3.
    call.args.num[0] = 4;
    call.args.num[1] = 30;
    call.args.num[2] = 2;
    call.args.num[3] = 1;
    // Flag 0 asks for the merge itself; when it is clear the range is counted and no pass runs.
    // Flag 1 becomes reusePlacedPictures and flag 2 matchPlacementGeometry.
    call.args.flag[0] = 1;
    call.args.flag[1] = 1;
    call.args.flag[2] = 0;
    call.args.flag[3] = 0;
    ASSERT_EQ(SetMergeParameters(call.View()), 0);
    EXPECT_EQ(PullPasses::recordSeen, 3);  // record 4 is merged first
    EXPECT_EQ(MergeState.passRecordCount, 7);  // records 4 to 10: never past the data
    EXPECT_EQ(MergeState.copies, 2);
    EXPECT_EQ(MergeState.duplicationMode, 1);
    const PlacedPictureJobOptions& o = PlacedPictureOptions();
    EXPECT_EQ(o.reusePlacedPictures, 1);
    EXPECT_EQ(o.matchPlacementGeometry, 0);
    EXPECT_EQ(std::vector<int32_t>({o.pageExtendTop, o.pageExtendLeft, o.pageExtendBottom, o.pageExtendRight,
                                    o.mediaWidth, o.mediaHeight}),
              (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(std::vector<int32_t>(RangeKeywordStarts().values, RangeKeywordStarts().values + 3),
              (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(PullPasses::calls, 2);  // both passes of the merge
    EXPECT_EQ(done, MergeState.passRecordsDone);
    EXPECT_GT(done, 0);

    ASSERT_EQ(MergeState.currentRecord, 4);
    call.args.num[0] = 5;
    PullPasses::engineError = 17;
    // The driver gets a plain -1, and the cause stays in EngineStatus. The two have to be read
    // together, so the call must not clear the engine's status on its way out.
    EXPECT_EQ(SetMergeParameters(call.View()), -1);  // the range merge failed
    EXPECT_EQ(EngineStatus, 17);
    EngineStatus = 0;
}

// A pass that stops on a record it cannot read (the data file cut under
// the job) merges nothing: the driver must hear a failure with the read
// error kept for the dispatcher to report, not a range merged empty.
TEST_F(RangeRequests, ARangeThatStopsOnAReadErrorAnswersTheFailureWithTheEnginesError) {
    MergeState.recordCount = 10;
    AppPrefs().mergePassOrder = 1;
    call.args.num[0] = 4;
    call.args.num[1] = 11;
    call.args.num[2] = 1;
    call.args.num[3] = 1;
    call.args.flag[0] = 1;
    // The pass both stops and reports an error. The record count of the range is seven, but
    // nothing was merged, so done goes from its preset -5 to 0 and not to the size of the range.
    PullPasses::stop = 1;
    PullPasses::engineError = kEngineDataCacheRead;
    EXPECT_EQ(SetMergeParameters(call.View()), -1);
    EXPECT_EQ(EngineStatus, kEngineDataCacheRead);
    EXPECT_EQ(done, 0);
    EngineStatus = 0;
}

// What the driver sends with a range belongs to the output job: a job
// starts without any, 504 sets the job's, and the job's end drops them.
TEST_F(RangeRequests, TheDriversRangeSettingsAreTheJobsAndEndWithIt) {
    MergeState.recordCount = 10;
    MergeState.currentRecord = 0;
    call.args.num[0] = 1;
    call.args.num[1] = 2;
    call.args.num[2] = 1;
    call.args.num[3] = 1;
    call.args.flag[0] = 0;  // counting only
    call.args.flag[1] = 1;
    // Outside a job the two accessors answer a set of values that belongs to no job.
    // BeginOutputJob makes them answer the job's own values, which start at zero, and after
    // EndOutputJob the 5 and the 4 written here are back. A reference taken before a job starts
    // therefore does not follow it into the job.
    PlacedPictureOptions().mediaWidth = 5;  // a range merged outside a job
    RangeKeywordStarts().values[0] = 4;
    ASSERT_NE(BeginOutputJob(kOutputDriver, false), nullptr);
    EXPECT_EQ(PlacedPictureOptions().mediaWidth, 0);
    EXPECT_EQ(RangeKeywordStarts().values[0], 0);
    ASSERT_EQ(SetMergeParameters(call.View()), 0);
    const OutputJob& job = *CurrentOutputJob();
    EXPECT_EQ(job.placedPictureOptions.reusePlacedPictures, 1);
    EXPECT_EQ(job.placedPictureOptions.mediaWidth, 50);
    EXPECT_EQ(std::vector<int32_t>(job.keywordStarts.values, job.keywordStarts.values + 3),
              (std::vector<int32_t>{7, 8, 9}));
    EndOutputJob(OutputJobEnd::kFinished);
    EXPECT_EQ(PlacedPictureOptions().mediaWidth, 5);
    EXPECT_EQ(PlacedPictureOptions().reusePlacedPictures, 0);
    EXPECT_EQ(RangeKeywordStarts().values[0], 4);
    // The fixture puts back the picture options but not the keyword starts, so the value written
    // outside the job is cleared here.
    RangeKeywordStarts() = KeywordStartValues{};
}

// A range the run cannot take is refused whole: nothing is stored, nothing
// merged (a first record outside the data would merge the last one again).
TEST_F(RangeRequests, ARangeOutsideTheDataOrWithBadCopiesOrModeIsRefused) {
    // Each row breaks one value and keeps the others acceptable, so a refusal can be laid to that
    // value alone. Ten records allow first records 1 to 10, the copies must be at least 1, and the
    // modes 2, 0 and 7 are not taken. Row 4 uses mode 3, which is valid.
    struct Case {
        int row;
        int32_t first, copies, mode;
    } cases[] = {
        {1, 11, 1, 1}, {2, 0, 1, 1}, {3, 4, 0, 1}, {4, 4, -3, 3}, {5, 4, 1, 2}, {6, 4, 1, 0}, {7, 4, 1, 7},
    };
    for (const Case& c : cases) {
        // The state is set again in each round to values that differ from the request, so a value
        // stored before the refusal would show up in the checks below.
        MergeState.recordCount = 10;
        MergeState.currentRecord = 2;
        MergeState.copies = 1;
        MergeState.duplicationMode = 1;
        MergeState.passRecordCount = 6;
        call.args.num[0] = c.first;
        call.args.num[1] = 8;
        call.args.num[2] = c.copies;
        call.args.num[3] = c.mode;
        call.args.flag[0] = 1;
        PullPasses::calls = 0;
        EXPECT_EQ(SetMergeParameters(call.View()), -1) << "row " << c.row;
        EXPECT_EQ(PullPasses::calls, 0) << "row " << c.row;
        EXPECT_EQ(MergeState.currentRecord, 2) << "row " << c.row;
        EXPECT_EQ(MergeState.copies, 1) << "row " << c.row;
        EXPECT_EQ(MergeState.duplicationMode, 1) << "row " << c.row;
        EXPECT_EQ(MergeState.passRecordCount, 6) << "row " << c.row;
    }
    // A range that reaches past the run's last record is cut there.
    MergeState.rangeLast = 5;
    call.args.num[0] = 4;
    call.args.num[1] = 30;
    call.args.num[2] = 1;
    call.args.num[3] = 1;
    call.args.flag[0] = 0;
    // Nine page sets would take nine records, but the run ends at record 5 and the range starts at
    // 4. Two records remain, and the answer is that smaller number.
    MergeState.pageSetCount = 9;
    ASSERT_EQ(SetMergeParameters(call.View()), 0);
    EXPECT_EQ(MergeState.passRecordCount, 2);
    EXPECT_EQ(done, 2);
    MergeState.rangeLast = 0;
}

// The driver counts a batch (flag 0 clear) before it merges it: the count
// answers what the merge then takes, and pulls nothing, so a record's
// problems are logged once.
TEST_F(RangeRequests, CountingABatchPullsNothingAndAnswersWhatTheMergeTakes) {
    // The expected number is the page sets times the records each one takes, which is the copies
    // in mode 1 and one in mode 3. Row 2 gives 2 * 3 = 6 of the 17 records in its range. Row 3
    // would give 4, but records 8 and 9 are all its range holds. Row 4 has no page sets and still
    // takes one record.
    struct Case {
        int row;
        int32_t pageSets, copies, mode, first, end, expected;
    } cases[] = {
        {1, 2, 1, 3, 3, 10, 2},  // two page sets
        {2, 2, 3, 1, 3, 20, 6},  // mode 1: each page set takes its copies
        {3, 4, 1, 3, 8, 10, 2},  // never more than the range holds
        {4, 0, 1, 3, 3, 10, 1},  // a batch takes one record at the least
    };
    for (const Case& c : cases) {
        MergeState.recordCount = 50;
        MergeState.pageSetCount = c.pageSets;
        call.args.num[0] = c.first;
        call.args.num[1] = c.end;
        call.args.num[2] = c.copies;
        call.args.num[3] = c.mode;
        PullPasses::calls = 0;
        call.args.flag[0] = 0;
        done = -5;
        ASSERT_EQ(SetMergeParameters(call.View()), 0) << "row " << c.row;
        EXPECT_EQ(PullPasses::calls, 0) << "row " << c.row;
        EXPECT_EQ(done, c.expected) << "row " << c.row;
        EXPECT_EQ(MergeState.currentRecord, c.first - 1) << "row " << c.row;  // not advanced

        // The same range is sent again, now to be merged. done is reset in between, so the equal
        // number comes from the merge and is not left over from the count.
        call.args.flag[0] = 1;
        const int32_t counted = done;
        done = -5;
        ASSERT_EQ(SetMergeParameters(call.View()), 0) << "row " << c.row;
        EXPECT_EQ(PullPasses::calls, 2) << "row " << c.row;
        EXPECT_EQ(done, counted) << "row " << c.row;
    }
}

TEST_F(RangeRequests, APageSetThatLookedOutsideItsRangeMarksTheRun) {
    FillTables({{1, 0}}, 1);
    // The mark sits on a page set, and the range call carries it over to the run: problemFlag goes
    // up and companionFlag goes down. Both are preset to the opposite, so each has to be written
    // by the call.
    MergeState.pageSets.entries[0].outsideRange = 1;
    OutputRun().problemFlag = false;
    OutputRun().companionFlag = true;
    MergeState.recordCount = 1;
    call.args.num[0] = call.args.num[2] = call.args.num[3] = 1;
    ASSERT_EQ(SetMergeParameters(call.View()), 0);
    EXPECT_TRUE(OutputRun().problemFlag);
    EXPECT_FALSE(OutputRun().companionFlag);  // reported once
    // The run's state is global and outside the fixture's reset, so the test returns it to its
    // defaults.
    OutputRun() = OutputRunState{};
}

// A page a driver marked (579) goes at the end of the range that follows,
// with its unit, before the units' links are counted.
TEST_F(RangeRequests, APageMarkedForDeletionGoesAtTheEndOfTheRange) {
    NewDocumentSettings threePages;
    threePages.pageCount = 3;
    hosttest::DocumentFixture three{0, threePages};
    // The call holds the address of this member, not its value. Assigning the reference is enough
    // to direct the request to the document with three pages.
    document = three.Doc();
    // One unit a page set and one page a unit, so unit 1 is the second page. The numbers in the
    // checks depend on this even layout.
    FillTables({{1, 0}, {1, 0}, {1, 0}}, 1);
    Call mark;
    int32_t unit = 1;
    mark.Set(2, &unit);
    ASSERT_EQ(MarkRecord(mark.View()), 0);
    MergeState.recordCount = 3;
    call.args.num[0] = 1;
    call.args.num[1] = 4;
    call.args.num[2] = 1;
    call.args.num[3] = 3;
    call.args.flag[0] = 1;
    ASSERT_EQ(SetMergeParameters(call.View()), 0);
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(three.Doc()));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->GetPageCount(), 2);
    ASSERT_EQ(MergeState.spreadCopies.count, 2);
    // The units close up after the deletion, but they keep the page set they were made for. The
    // second unit now points to page set 2, so a unit's position can no longer stand for its page
    // set.
    EXPECT_EQ(MergeState.spreadCopies.entries[0].pageSetIndex, 0);
    EXPECT_EQ(MergeState.spreadCopies.entries[1].pageSetIndex, 2);
    // Nothing marked: the next range deletes nothing.
    ASSERT_EQ(SetMergeParameters(call.View()), 0);
    EXPECT_EQ(pages->GetPageCount(), 2);
}

TEST_F(RangeRequests, AMissingPointerAnswersMinusOneAndDoesNothing) {
    MergeState.recordCount = 10;
    call.args.num[0] = 4;
    for (int k : {1, 3, 6, 11}) {
        // A copy with one pointer taken out, so the next round starts from the complete call
        // again. The document, the first and last page extents' neighbours in the list and the
        // last keyword value are each tried.
        Call partial = call;
        partial.args.param[k - 1] = nullptr;
        MergeState.currentRecord = 0;
        EXPECT_EQ(SetMergeParameters(partial.View()), -1) << k;
        EXPECT_EQ(MergeState.currentRecord, 0) << k;
        // The first extent is still 0 in rounds where a later pointer is missing. The pointers are
        // thus checked before anything is stored, not one by one as they are used.
        EXPECT_EQ(PlacedPictureOptions().pageExtendTop, 0) << k;
    }
    EXPECT_EQ(PullPasses::calls, 0);
    EXPECT_EQ(done, -5);
    // Without an argument record at all.
    EXPECT_EQ(SetMergeParameters(MergeBusCall{504, &call.reply, nullptr}), -1);
}

TEST_F(JobQueries, AssetInfoComesFromTheMarkedCacheEntryOnly) {
    const UIDRef item = doc.AddItem();
    const UIDRef unmarked = doc.AddItem();
    ClearPlacedPictureCache();
    PlacedPictureEntry entry;
    entry.path = PMString::FromUTF8("/pics/\xC3\xA9t\xC3\xA9.pdf");
    entry.pdfPage = 3;
    // PMRect and BusRect order their sides differently. The values 1 to 4 are all distinct, so the
    // checks below would show a pair of sides that was swapped: left 1, top 2, right 3, bottom 4.
    entry.imageBounds = PMRect(1, 2, 3, 4);  // left, top, right, bottom
    for (int i = 0; i < 4; ++i) entry.imageTransform[i] = 0.5 * (i + 1);
    PlacedPictureCache().push_back(entry);

    Call call;
    char* path = reinterpret_cast<char*>(1);
    int32_t page = -9;
    BusRect bounds{};
    double transform[4] = {};
    int16_t flag = -9;
    call.Set(1, &item);
    call.Set(2, &path);
    call.Set(3, &page);
    call.Set(4, &bounds);
    for (int k = 5; k <= 8; ++k) call.Set(k, &transform[k - 5]);
    call.Set(9, &flag);

    // The mark on the item stores an index into the picture cache, and the cache can shrink after
    // the mark was made. With one entry, index 1 is past the end; the query answers -1 and leaves
    // the outputs as they were.
    ASSERT_EQ(MarkCachedPlacement(item, 1, 1), 1);  // a stale index: past the count
    EXPECT_EQ(GetItemAssetInfo(call.View()), -1);
    EXPECT_EQ(path, reinterpret_cast<char*>(1));
    EXPECT_EQ(page, -9);
    call.Set(1, &unmarked);
    EXPECT_EQ(GetItemAssetInfo(call.View()), -1);

    call.Set(1, &item);
    ASSERT_EQ(MarkCachedPlacement(item, 0, 1), 1);
    // Now the index is 0 and names the one entry. The path arrives as a block of UTF-8 text that
    // the caller disposes of, and the last output repeats the flag given when the item was marked.
    ASSERT_EQ(GetItemAssetInfo(call.View()), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), "/pics/\xC3\xA9t\xC3\xA9.pdf");
    DisposePtr(path);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(bounds.top, 2);
    EXPECT_EQ(bounds.left, 1);
    EXPECT_EQ(bounds.bottom, 4);
    EXPECT_EQ(bounds.right, 3);
    EXPECT_EQ(std::vector<double>(transform, transform + 4), (std::vector<double>{0.5, 1, 1.5, 2}));
    EXPECT_EQ(flag, 1);
    ClearPlacedPictureCache();
}

}  // namespace

namespace {

TEST_F(JobQueries, TheWorkingDocumentAndItsPathsAreAnsweredByJobState) {
    Call call;
    PMString path("stale");
    EXPECT_EQ(GetWorkingDocumentPath(call.View()), 1);  // nowhere to write
    call.Set(1, &path);
    // The string is emptied although the call fails, so the caller is not left with an earlier
    // path.
    EXPECT_EQ(GetWorkingDocumentPath(call.View()), -6022);  // no job
    EXPECT_TRUE(path.IsEmpty());

    MergeState.workingDocument = doc.Doc();
    // While there is no target document, the path comes from the working copy's source file.
    WorkingCopy().sourceFile = IDFile("/jobs/source doc.indd");
    ASSERT_EQ(GetWorkingDocumentPath(call.View()), 0);
    EXPECT_EQ(path.GetUTF8String(), "/jobs/source doc.indd");
    // With a target document the answer depends on that document's own file. This one was never
    // saved, so the status is 1 even though a source file is still recorded.
    MergeState.targetDocument = doc.Doc();  // never saved: no file
    EXPECT_EQ(GetWorkingDocumentPath(call.View()), 1);

    Call copy;
    PMString file("stale");
    UIDRef document = doc.Doc();
    copy.Set(1, &file);
    copy.Set(2, &document);
    // A working copy that was not written is no failure: the status is 0, and both outputs are
    // cleared. A caller has to test the file for being empty and not rely on the status.
    ASSERT_EQ(GetWorkingDocument(copy.View()), 0);
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_EQ(document, UIDRef());
    // The flag and the file belong together. Once both are set, the query answers the file's path
    // along with the working document.
    WorkingCopy().workingCopyWritten = true;
    WorkingCopy().workingCopyFile = IDFile("/tmp/TempFiles/copy.indd");
    ASSERT_EQ(GetWorkingDocument(copy.View()), 0);
    EXPECT_EQ(file.GetUTF8String(), "/tmp/TempFiles/copy.indd");
    EXPECT_EQ(document, doc.Doc());
    ResetWorkingCopy();
}

TEST_F(JobQueries, ARefreshRequestIsTakenOnce) {
    Call call;
    int16_t flag = -1;
    call.Set(1, &flag);
    // The first reading answers the request and clears it, so the second one finds 0. Two readers
    // would therefore share a single request between them.
    RefreshRequestFlag = 1;
    ASSERT_EQ(TakeRefreshRequest(call.View()), 0);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(TakeRefreshRequest(call.View()), 0);
    EXPECT_EQ(flag, 0);
}

}  // namespace

namespace {

// The old-style replies go to fixed offsets of the reply record and never
// touch the call block's result.
TEST_F(JobQueries, OldStyleRepliesAreByteExactAndLeaveTheResult) {
    AppPrefs().fieldValueOption = 2;
    SetRecordOrder({0, -2, 1});
    ModuleReplyRecord reply{};
    // Filling the reply with one byte value makes each byte the handler writes visible. The loop
    // below then checks all others, since old clients read this record by fixed positions.
    std::memset(&reply, 0xEE, sizeof reply);
    ModuleArgsRecord args{};
    ModuleCallBlock block{};
    block.selector = 529;
    block.record = &reply;
    block.args = &args;
    // A value the dispatcher does not answer by itself, so the 0 found afterwards shows that the
    // dispatcher wrote the result.
    block.result = 77;
    DispatchMergeCommand(&block);
    EXPECT_EQ(block.result, 0);  // the dispatcher's own 0, not the handler's
    const auto* bytes = reinterpret_cast<const uint8_t*>(&reply);
    int32_t count = 0;
    int16_t option = 0;
    std::memcpy(&count, bytes + 344, 4);
    std::memcpy(&option, bytes + 352, 2);
    EXPECT_EQ(reply.status, 0);
    // The count takes in the skipped place, so an order of three entries answers 3.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(option, 2);
    EXPECT_EQ(bytes[356], 1);
    // Starts at 2 because the status fills the first two bytes. The count takes four bytes at 344,
    // the option two at 352 and one more byte lies at 356.
    for (std::size_t i = 2; i < sizeof reply; ++i) {
        const bool written = (i >= 344 && i < 348) || (i >= 352 && i < 354) || i == 356;
        if (!written) {
            EXPECT_EQ(bytes[i], 0xEE) << i;
        }
    }

    ModuleReplyRecord path{};
    std::memset(&path, 0xEE, sizeof path);
    block.selector = 1292;
    block.record = &path;
    DispatchMergeCommand(&block);
    const auto* p = reinterpret_cast<const uint8_t*>(&path);
    EXPECT_EQ(path.status, 0);
    // The path is length-prefixed at byte 56, so its text ends at 57 plus the length. Nothing
    // behind that end may be written, not even to pad the field.
    for (std::size_t i = 57 + p[56]; i < sizeof path; ++i) EXPECT_EQ(p[i], 0xEE) << i;
    for (std::size_t i = 2; i < 56; ++i) EXPECT_EQ(p[i], 0xEE) << i;

    for (int32_t selector : {529, 1292}) {
        ModuleCallBlock none{};
        none.selector = selector;
        none.args = &args;
        DispatchMergeCommand(&none);
        EXPECT_EQ(none.result, 0) << selector;
    }
}

}  // namespace

namespace {

TEST_F(JobQueries, ControlBoxesAndItemListsAreCounted) {
    const UIDRef box = doc.AddItem();
    const UIDRef plain = doc.AddItem();
    SetControlBox(box, 3);
    struct Case {
        const UIDRef* item;
        uint8_t marked;
        int32_t role;
    };
    // A null item is answered like an item without a mark: status 0, and both outputs cleared from
    // their preset 9.
    const Case cases[] = {{&box, 1, 3}, {&plain, 0, 0}, {nullptr, 0, 0}};
    for (const Case& c : cases) {
        Call call;
        uint8_t marked = 9;
        int32_t role = 9;
        call.Set(1, c.item);
        call.Set(2, &marked);
        call.Set(3, &role);
        ASSERT_EQ(GetItemLinkCount(call.View()), 0);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(role, c.role);
    }
    UIDList items(box.GetDataBase());
    items.Append(box.GetUID());
    items.Append(plain.GetUID());
    Call call;
    uint8_t count = 9;
    call.Set(1, &items);
    call.Set(2, &count);
    ASSERT_EQ(CountExtraItems(call.View()), 0);
    // Two items are listed and one of them is a control box; the answer is the length of the list,
    // not the number of marked items.
    EXPECT_EQ(count, 2);
}

}  // namespace

namespace {

std::string NameText(const char* text) {
    // The text is placed between the quotes of the layout as it is. It must hold no quote or
    // backslash, because nothing here escapes them.
    return std::string(R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 400, 300],
         "text": {"paragraphs": [{"runs": [{"text": ")") +
           text + R"("}]}]}}]}]})";
}

void PutItemRef(VNCVPageSet& set, int which, const UIDRef& item) {
    // Copied as bytes, since the page set keeps the reference as raw storage and not as a UIDRef
    // object.
    std::memcpy(set.itemRefs[which], &item, sizeof item);
}

TEST_F(JobQueries, PageOmitInfoAnswersTheNameTextOfTheUnitsPageSet) {
    // The story holds a character outside the basic plane: its two code
    // units come out as one four-byte sequence.
    hosttest::DocumentFixture names(hosttest::DocumentFixture::Description{NameText("Br\u00fccke \U0001F600")});
    const UIDRef textFrame = names.Item(0);
    const UIDRef graphic = names.AddItem();
    FillTables({{1, 0}, {1, 0}}, 1);
    // Both items go to page set 1, which unit 1 belongs to. Page set 0 keeps its empty references
    // and serves as the case without a name item.
    PutItemRef(MergeState.pageSets.entries[1], 0, textFrame);
    PutItemRef(MergeState.pageSets.entries[1], 1, graphic);
    MergeState.workingDocument = names.Doc();
    MergeState.mergeRunning = 1;

    struct Case {
        int row;
        int32_t unit, which;
        int16_t byField;
        int16_t status;
        const char* text;  // null: no text handed out
        int16_t duplicated;
    };
    // Rows 2 and 3 ask for the same graphic item. Row 2 fails because it holds no text, while row
    // 3 succeeds with an empty string, since duplication by field answers before the item is
    // looked at. The document is answered in all rows, including those with status 1. In the first
    // text the literal is split after the accented letter, because the c that follows would be
    // read as part of the hex number.
    const Case cases[] = {
        {1, 1, 0, 0, 0, "Br\xc3\xbc" "cke \xf0\x9f\x98\x80", 0},
        {2, 1, 1, 0, 1, nullptr, 0},  // the second item is no text frame
        {3, 1, 1, 1, 0, "", 1},       // a field-duplicated run: empty, a3 1
        {4, 2, 0, 0, 1, nullptr, 0},  // unit at the count
        {5, 0, 0, 0, 1, nullptr, 0},  // page set without a name item
    };
    for (const Case& c : cases) {
        BusJob().duplicationByField = c.byField;
        Call call;
        call.args.num[0] = c.unit;
        call.args.num[1] = c.which;
        UIDRef document;
        char* text = reinterpret_cast<char*>(1);
        int16_t duplicated = 9;
        call.Set(1, &document);
        call.Set(2, &text);
        call.Set(3, &duplicated);
        EXPECT_EQ(GetPageOmitInfo(call.View()), c.status) << c.row;
        EXPECT_EQ(document, names.Doc()) << c.row;
        EXPECT_EQ(duplicated, c.duplicated) << c.row;
        if (c.text) {
            ASSERT_NE(text, nullptr) << c.row;
            EXPECT_EQ(std::string(text), c.text) << c.row;
            // The block is exactly the text and its closing zero: 12 + 1 bytes in row 1, a single
            // byte in row 3.
            EXPECT_EQ(GetPtrSize(text), static_cast<int32_t>(std::strlen(c.text) + 1)) << c.row;
            DisposePtr(text);
        } else {
            EXPECT_EQ(text, nullptr) << c.row;
        }
    }
    ResetBusJob();

    // Outside a run, and without a working document, nothing is read.
    MergeState.mergeRunning = 0;
    Call idle;
    idle.args.num[0] = 1;
    char* text = nullptr;
    idle.Set(2, &text);
    EXPECT_EQ(GetPageOmitInfo(idle.View()), 1);
    EXPECT_EQ(text, nullptr);
    MergeState.mergeRunning = 1;
    MergeState.workingDocument = UIDRef();
    EXPECT_EQ(GetPageOmitInfo(idle.View()), 1);
    EXPECT_EQ(text, nullptr);
    MergeState.mergeRunning = 0;
}

// A loaded definition "Orders" with the extraction records "City" (text)
// and "Photo" (picture) made current.
class LinkDefinitions : public JobQueries {
protected:
    // The steps depend on each other: the set holds the definition, the definition needs its
    // fields, and it has to be current before extraction records can be put into it.
    LinkDefinitions() {
        ClearRecordDefinitionSet(0);
        uint8_t setName[32] = {0}, name[32] = {0};
        PutPascal(setName, "Test Definitions");
        PutPascal(name, "Orders");
        LoadedRecordDefinitionSets = AllocateRecordDefinitionSet(setName);
        RecordDefinition* definition = nullptr;
        InsertNewRecordDefinition(LoadedRecordDefinitionSets, name, &definition, 0);
        PutPascal(definition->fieldName[0].name, "zip");
        PutPascal(definition->fieldName[1].name, "city");
        // The fields get numbers that differ from their positions, so the replies show which of
        // the two is answered. "City" reads the field city and gives 7. "Photo" reads picture,
        // which is no field of this definition, and gives -1.
        const int16_t numbers[] = {4, 7};
        for (int i = 0; i < 2; ++i) std::memcpy(&definition->fieldName[i].number, &numbers[i], 2);
        MakeRecordDefinitionCurrent(name, 0);
        Add("City", "city", 0);
        Add("Photo", "picture", 1);
    }
    ~LinkDefinitions() override {
        // The set is cleared first, then the names and the pointer that refer to a definition in
        // it, so the next test starts with no current definition.
        ClearRecordDefinitionSet(0);
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        std::memset(PreviousRecordDefinitionName, 0, sizeof PreviousRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
        MergeModuleMode = 0;
    }
    static void Add(const char* name, const char* field, int16_t type) {
        ExtractionRecord record{};
        PutPascal(record.field, field);
        record.type = type;
        record.deleteline = 1;
        // A value unlike the other numbers, which the test of selector 512 finds again at byte 52
        // of the reply.
        record.nodata = -3;
        uint8_t pname[32] = {0};
        PutPascal(pname, name);
        RefreshCurrentRecordDefinition();
        ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, CurrentRecordDefinition, pname, &record, 0), 0);
    }
    // Stores a link that refers to its extraction record by name alone. The name is not checked
    // here, so a link to a record that does not exist can be made, as with "Logo".
    static void Link(const UIDRef& item, const char* extraction) {
        dbLinkRec link;
        std::memset(&link, 0, sizeof link);
        link.kind = 0;
        PutPascal(link.key, "k");
        PutPascal(link.extractionRecord, extraction);
        ASSERT_EQ(StoreVarLinkOnItem(item, &link), 0);
    }
};

TEST_F(LinkDefinitions, LinkKindsComeFromTheNamedExtractionRecord) {
    const UIDRef photo = doc.AddItem();
    const UIDRef gone = doc.AddItem();
    const UIDRef plain = doc.AddItem();
    Link(photo, "Photo");
    Link(gone, "Logo");
    struct Case {
        const UIDRef* item;
        int16_t status, kind;
    };
    // The photo's kind is the type of its extraction record. An item whose record is gone, an item
    // without a link and a null item all give status 1 and kind 0.
    const Case cases[] = {{&photo, 0, 1}, {&gone, 1, 0}, {&plain, 1, 0}, {nullptr, 1, 0}};
    for (const auto& [item, variable] : {std::pair{&photo, 1}, std::pair{&plain, 0}}) {
        Call call;
        uint8_t out = 9;
        call.Set(1, item);
        call.Set(2, &out);
        EXPECT_EQ(QueryItemVariability(call.View()), 0);
        EXPECT_EQ(out, variable);
    }
    for (const Case& c : cases) {
        Call call;
        int16_t kind = 9;
        call.Set(1, c.item);
        call.Set(2, &kind);
        EXPECT_EQ(GetItemLinkKind(call.View()), c.status);
        EXPECT_EQ(kind, c.kind);  // cleared first
    }
    // The name buffer a3: the record's name when found, emptied otherwise.
    for (const auto& [item, expected] : {std::pair{&photo, "Photo"}, std::pair{&gone, ""}}) {
        Call call;
        uint8_t name[256];
        std::memset(name, 'x', sizeof name);
        // The length is preset to 5 with filler behind it. An emptied name must therefore have its
        // length byte set to zero, and "Photo", also five long, must have its characters replaced.
        name[0] = 5;
        call.Set(1, item);
        call.Set(3, name);
        GetItemLinkKind(call.View());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), expected);
    }

    struct FieldCase {
        const char* name;  // null: no a1
        int16_t status, type;
    };
    // A name that is not found leaves the caller's type at 9. This differs from the item query
    // above, which clears its output before it looks.
    const FieldCase fields[] = {{"Photo", 0, 1}, {"City", 0, 0}, {"Logo", -6006, 9}, {nullptr, -6006, 9}};
    for (const FieldCase& c : fields) {
        Call call;
        uint8_t name[32] = {0};
        if (c.name) {
            PutPascal(name, c.name);
            call.Set(1, name);
        }
        int16_t type = 9;
        call.Set(2, &type);
        EXPECT_EQ(GetFieldKind(call.View()), c.status) << (c.name ? c.name : "none");
        EXPECT_EQ(type, c.type);
    }
    // Emptying the current name leaves no definition to search. The status is then -6002 and not
    // the -6006 of an unknown name, although "Photo" exists in the loaded set.
    std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
    RefreshCurrentRecordDefinition();
    Call call;
    uint8_t name[32] = {0};
    PutPascal(name, "Photo");
    call.Set(1, name);
    EXPECT_EQ(GetFieldKind(call.View()), -6002);
}

TEST_F(LinkDefinitions, OldStyleDefinitionRepliesAreByteExact) {
    struct Case {
        int32_t index;
        int16_t status;
        const char* name;
        int32_t field;
    };
    // Extraction records are kept in name order: City, Photo.
    const Case cases[] = {{0, 0, "City", 7}, {1, 0, "Photo", -1}, {2, -6006, "", 0}};
    for (const Case& c : cases) {
        ModuleReplyRecord reply{};
        std::memset(&reply, 0xEE, sizeof reply);
        // The reply record is also the input of this call: the client puts the index at byte 32,
        // and the answer is written around it.
        std::memcpy(reinterpret_cast<uint8_t*>(&reply) + 32, &c.index, 4);
        ModuleArgsRecord args{};
        ModuleCallBlock block{};
        block.selector = 512;
        block.record = &reply;
        block.args = &args;
        block.result = 77;
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        const auto* b = reinterpret_cast<const uint8_t*>(&reply);
        EXPECT_EQ(reply.status, c.status) << c.index;
        EXPECT_EQ(FromPascal(b + 56), c.name) << c.index;
        // The name begins with its length at byte 56. Everything from here to the end of the
        // record must still hold the fill value.
        std::size_t end = 57 + b[56];
        if (c.status == 0) {
            int32_t field = 0, nodata = 0;
            std::memcpy(&field, b + 36, 4);
            std::memcpy(&nodata, b + 52, 4);
            EXPECT_EQ(field, c.field);
            EXPECT_EQ(nodata, -3);
            EXPECT_EQ(b[49], 1);
            for (std::size_t i = 40; i < 48; ++i) EXPECT_EQ(b[i], 0) << i;
            for (std::size_t i : {std::size_t{48}, std::size_t{50}, std::size_t{51}}) EXPECT_EQ(b[i], 0xEE) << i;
        } else {
            // On a failure the name is emptied and the field data before it is left alone, so a
            // client must look at the status before it reads those bytes.
            for (std::size_t i = 36; i < 56; ++i) EXPECT_EQ(b[i], 0xEE) << i;
        }
        for (std::size_t i = 2; i < 32; ++i) EXPECT_EQ(b[i], 0xEE) << i;
        for (std::size_t i = end; i < sizeof reply; ++i) EXPECT_EQ(b[i], 0xEE) << i;
    }

    // 528: the current name, and the one before it into the caller's buffer.
    uint8_t other[32] = {0};
    PutPascal(other, "Invoices");
    ASSERT_EQ(InsertNewRecordDefinition(LoadedRecordDefinitionSets, other, nullptr, 0), 0);
    uint8_t orders[32] = {0};
    PutPascal(orders, "Orders");
    MakeRecordDefinitionCurrent(other, 0);
    MakeRecordDefinitionCurrent(orders, 0);
    // After the two calls above, "Orders" is current and "Invoices" is the one before it. If this
    // repeated call counted as a change, the previous name would become "Orders" as well.
    MakeRecordDefinitionCurrent(orders, 0);  // no change keeps the previous name
    for (bool withBuffer : {true, false}) {
        ModuleReplyRecord reply{};
        std::memset(&reply, 0xEE, sizeof reply);
        uint8_t previous[32];
        std::memset(previous, 0xEE, sizeof previous);
        uint8_t* target = withBuffer ? previous : nullptr;
        // The client passes the address of its buffer inside the reply record, at bytes 320 to
        // 327. A null address means that the previous name is not wanted, and the call still
        // answers the current one.
        std::memcpy(reinterpret_cast<uint8_t*>(&reply) + 320, &target, sizeof target);
        ModuleArgsRecord args{};
        ModuleCallBlock block{};
        block.selector = 528;
        block.record = &reply;
        block.args = &args;
        block.result = 77;
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        const auto* b = reinterpret_cast<const uint8_t*>(&reply);
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(FromPascal(b + 56), "Orders");
        if (withBuffer) {
            EXPECT_EQ(FromPascal(previous), "Invoices");
        } else {
            EXPECT_EQ(previous[0], 0xEE);
        }
        for (std::size_t i = 2; i < 56; ++i) EXPECT_EQ(b[i], 0xEE) << i;
        for (std::size_t i = 57 + b[56]; i < 320; ++i) EXPECT_EQ(b[i], 0xEE) << i;
        for (std::size_t i = 328; i < sizeof reply; ++i) EXPECT_EQ(b[i], 0xEE) << i;
    }
    for (int32_t selector : {512, 528}) {
        ModuleArgsRecord args{};
        ModuleCallBlock none{};
        none.selector = selector;
        none.args = &args;
        DispatchMergeCommand(&none);
        EXPECT_EQ(none.result, 0) << selector;
    }
}

TEST_F(JobQueries, PdfPageNumbersAndTheModuleModeAreAnswered) {
    const UIDRef item = doc.AddItem();
    const int32_t page = 3;
    Call set;
    set.Set(1, &item);
    set.Set(2, &page);
    int16_t has = 9;
    Call ask;
    ask.Set(1, &item);
    ask.Set(2, &has);
    EXPECT_EQ(HasItemLinkData(ask.View()), 0);
    EXPECT_EQ(has, 0);  // no page-number data yet
    EXPECT_EQ(SetItemPdfPageNumber(set.View()), 0);
    EXPECT_EQ(HasItemLinkData(ask.View()), 0);
    EXPECT_EQ(has, 1);
    int32_t stored = 0, crop = 0;
    int16_t transparent = 0, json = 0;
    GetFramePdfPageNumber(item, &stored, &crop, &transparent, &json);
    EXPECT_EQ(stored, 3);
    Call partial;
    partial.Set(1, &item);
    // A missing page number is no error: the call answers 0 and stores nothing. The query in the
    // next line likewise accepts having no place for its answer.
    EXPECT_EQ(SetItemPdfPageNumber(partial.View()), 0);  // no page: nothing
    EXPECT_EQ(HasItemLinkData(partial.View()), 0);

    AppPrefs().keyWidgetsOffInMergeMode = 5;
    for (int16_t mode : {int16_t{0}, int16_t{1}}) {
        MergeModuleMode = mode;
        Call call;
        int16_t option = 9, current = 9;
        call.Set(1, &option);
        call.Set(2, &current);
        EXPECT_EQ(GetModuleMode(call.View()), 0);
        // The preference is passed on in mode 0 and masked to 0 in mode 1, while the stored value
        // stays 5. The second output is the mode itself.
        EXPECT_EQ(option, mode == 1 ? 0 : 5);
        EXPECT_EQ(current, mode);
    }
    MergeModuleMode = 0;
}

}  // namespace

namespace {

NewDocumentSettings ThreePages() {
    NewDocumentSettings settings;
    settings.pageCount = 3;
    return settings;
}

TEST_F(JobQueries, AnOmitMarkAppliedToTheDocumentKeepsItsPageNumbering) {
    hosttest::DocumentFixture pages{0, ThreePages()};
    FillTables({{1, 0}, {1, 0}, {1, 0}}, 1);
    // With this option off, page numbers run on from one page set to the next, and that is the
    // numbering an omitted page would disturb.
    AppPrefs().reapplyMasterPages = 0;  // numbering goes on across page sets
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(pages.Doc()));
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    ASSERT_EQ(sections->GetSectionCount(), 1);
    const UIDRef target = pages.Doc();
    struct Case {
        int row;
        uint8_t bits, apply;
        const UIDRef* document;
        int32_t sections;
    };
    // The rows share one document, so their order counts: the row that adds a section comes last.
    // There the bits, the apply flag and the document are all present, and a new section begins at
    // the page behind the omitted one. Taking away any of the three, as the rows before do, leaves
    // the single section.
    const Case cases[] = {
        {1, 2, 0, &target, 1},   // the mark alone
        {2, 0, 1, &target, 1},   // no bits: the document is left alone
        {3, 2, 1, nullptr, 1},   // no document
        {4, 2, 1, &target, 2},   // the page after the unit goes on numbering
    };
    for (const Case& c : cases) {
        Call call;
        call.args.num[0] = 0;
        call.args.flag[0] = c.bits;
        call.args.flag[1] = c.apply;
        call.Set(1, c.document);
        EXPECT_EQ(SetRecordFlag(call.View()), 0) << c.row;
        EXPECT_EQ(sections->GetSectionCount(), c.sections) << c.row;
    }
    // The bits are gathered over the four calls, and the call with no bits did not clear the mark.
    EXPECT_EQ(MergeState.spreadCopies.entries[0].omitFlags, 2);
}

}  // namespace

namespace {

// Old-style calls whose work fails here write their status and nothing
// else; 2025 writes nothing at all; none of them touches the result.
TEST_F(JobQueries, OldStyleCallsThatFailWriteOnlyTheirStatus) {
    struct Case {
        int32_t selector;
        bool statusWritten;
    };
    const Case cases[] = {{503, true}, {546, true}, {2025, false}};
    for (const Case& c : cases) {
        ModuleReplyRecord reply{};
        // The fill also serves as input for the calls that read from the reply, since no other
        // values are placed in it.
        std::memset(&reply, 0xEE, sizeof reply);
        // 503's path runs to the end of the reply's data bytes: it is read
        // no further.
        ModuleArgsRecord args{};
        ModuleCallBlock block{};
        block.selector = c.selector;
        block.record = &reply;
        block.args = &args;
        block.result = 77;
        // Set before each call so that the check for 503 proves something: that call ends with the
        // automation flag cleared, even when its file is refused.
        BusJobFlags.automation = 1;
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0) << c.selector;
        const auto* b = reinterpret_cast<const uint8_t*>(&reply);
        if (c.statusWritten) {
            EXPECT_NE(reply.status, static_cast<int16_t>(0xEEEE)) << c.selector;
        } else {
            // For 2025 even the status keeps the fill value, so a client cannot learn from the
            // reply whether the work was done.
            EXPECT_EQ(reply.status, static_cast<int16_t>(0xEEEE));
        }
        for (std::size_t i = 2; i < sizeof reply; ++i) EXPECT_EQ(b[i], 0xEE) << c.selector << " " << i;
        if (c.selector == 503) {
            EXPECT_EQ(reply.status, -6018);  // a path that names no file
            EXPECT_EQ(BusJobFlags.automation, 0);
        }

        ModuleCallBlock none{};
        none.selector = c.selector;
        none.args = &args;
        DispatchMergeCommand(&none);
        EXPECT_EQ(none.result, 0) << c.selector;
    }
    BusJobFlags.automation = 0;
}

}  // namespace

namespace {

// What the later owners' work was handed.
struct HandedWork {
    int calls = 0;
    UIDRef document;
    std::string name;
    bool reapply = false;
    int32_t record = 0;
    void* passedOn = nullptr;
    IDocument* walked = nullptr;
};
// The work hooks below are lambdas without captures, used as plain functions. What they are given
// is therefore noted in this shared object, which the fixture empties before each test.
HandedWork handed;

class LaterWork : public JobQueries {
protected:
    LaterWork() {
        handed = HandedWork{};
        BusWork().attachRecordDefinition = [](const UIDRef& document, const uint8_t* name, bool reapply) -> int16_t {
            ++handed.calls;
            handed.document = document;
            handed.name = name ? FromPascal(name) : "";
            handed.reapply = reapply;
            // An unusual status on purpose: when a handler answers -6003, it passed on the hook's
            // own result. The removal walk's 7 serves the same end.
            return -6003;
        };
        BusWork().expandDataPlaceholders = [](PMString* text, int32_t record, void* passedOn) -> int16_t {
            ++handed.calls;
            handed.record = record;
            handed.passedOn = passedOn;
            *text = PMString("expanded", PMString::kNoTranslate);
            return 0;
        };
        BusWork().deleteTessaryItems = [](IDocument* document, uint8_t* errorText) -> int16_t {
            ++handed.calls;
            handed.walked = document;
            if (errorText) PutPascal(errorText, "group 3");
            return 7;
        };
    }
    // Puts back a default set of hooks, so that no later test runs into these lambdas.
    ~LaterWork() override { BusWork() = BusWorkHooks{}; }
};

TEST_F(LaterWork, RequiredPointersAreCheckedBeforeAnyWork) {
    uint8_t name[32] = {0};
    PutPascal(name, "Orders");
    const int16_t once = 1;
    const UIDRef document = doc.Doc();
    const UIDRef front;  // the invalid reference: the front document
    PMString text;
    const int32_t record = 4;
    int passedOn = 0;
    struct Case {
        int row;
        MergeBusHandler handler;
        const void* a1;
        const void* a2;
        const void* a3;
        int16_t status;
        int calls;
    };
    // A null a1 stops the attach call, but an invalid reference does not: it counts as given and
    // is handed on. The once flag in a3 may be left out. For the placeholder call the record
    // number in a2 is required as well, and a refused call leaves the work uncalled.
    const Case cases[] = {
        {1, AttachDDFToDocument, nullptr, name, &once, 1, 0},      // a1 is required
        {2, AttachDDFToDocument, &document, name, &once, -6003, 1},
        {3, AttachDDFToDocument, &front, name, nullptr, -6003, 1},
        {4, ExpandDataPlaceholders, &text, nullptr, &passedOn, 1, 0},  // a2 is required
        {5, ExpandDataPlaceholders, &text, &record, &passedOn, 0, 1},
    };
    for (const Case& c : cases) {
        handed = HandedWork{};
        Call call;
        call.Set(1, c.a1);
        call.Set(2, c.a2);
        call.Set(3, c.a3);
        EXPECT_EQ(c.handler(call.View()), c.status) << c.row;
        EXPECT_EQ(handed.calls, c.calls) << c.row;
    }
    // The last calls' arguments reached the work.
    EXPECT_EQ(handed.record, 4);
    EXPECT_EQ(handed.passedOn, &passedOn);
    EXPECT_EQ(text.GetUTF8String(), "expanded");
    handed = HandedWork{};
    Call attach;
    attach.Set(1, &document);
    attach.Set(2, name);
    attach.Set(3, &once);
    AttachDDFToDocument(attach.View());
    EXPECT_EQ(handed.document, document);
    EXPECT_EQ(handed.name, "Orders");
    EXPECT_TRUE(handed.reapply);

    // Through the dispatcher, an argument record without a1 changes nothing.
    for (int32_t selector : {558, 1207, 1275}) {
        // The argument record exists but all its pointers are null. The dispatcher then reports
        // the handler's 1 in the reply, and none of the three calls reaches its work.
        handed = HandedWork{};
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        ModuleCallBlock block{};
        block.selector = selector;
        block.record = &reply;
        block.args = &args;
        DispatchMergeCommand(&block);
        EXPECT_EQ(reply.status, 1) << selector;
        EXPECT_EQ(handed.calls, 0) << selector;
    }
}

TEST_F(LaterWork, TheGroupRemovalWalkGetsTheDocumentAndAnEmptiedErrorText) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    uint8_t text[256];
    std::memset(text, 'x', sizeof text);
    Call call;
    call.Set(1, document.get());
    call.Set(2, text);
    // The walk's status comes back unchanged, and the error text it wrote replaces the filler in
    // the caller's buffer.
    EXPECT_EQ(DeleteTessaryItems(call.View()), 7);
    EXPECT_EQ(handed.walked, document.get());
    EXPECT_EQ(FromPascal(text), "group 3");

    // With no walk installed the handler answers -1, but it has already emptied the error text. A
    // client that shows the text after a failure thus never shows an old one.
    BusWork().deleteTessaryItems = nullptr;
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(DeleteTessaryItems(call.View()), -1);  // no walk yet: not carried out
    EXPECT_EQ(text[0], 0);
    Call none;
    EXPECT_EQ(DeleteTessaryItems(none.View()), -1);
}

}  // namespace
