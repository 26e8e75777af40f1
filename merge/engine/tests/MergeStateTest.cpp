// The merge state: record stepping and its bounds, the pass figures, the
// problem log's growth, the merge record tables and their out-of-range
// answers, and the work on the merged document's pages.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "ICommandProcessor.h"
#include "IMemoryAllocator.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISectionCmdData.h"
#include "ISectionList.h"
#include "ISession.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/MergeStateView.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"

namespace {

// The merge state is one shared object, so it is reset before and after each test to make tests
// independent of their order. The host member is built before the constructor body runs and
// destroyed after the destructor body, so both resets happen while the host, and with it the
// pointer memory, exists.
class MergeStateTest : public ::testing::Test {
protected:
    MergeStateTest() { ResetMergeState(); }
    ~MergeStateTest() override {
        ResetMergeState();
        // The view that PublishMergeStateView fills is an object apart from MergeState, so it is
        // emptied by its own assignment.
        MergeStateView() = MergeStateValues{};
    }
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};  // pointer memory

    // Copy entries of `sets` page sets of `spreads` spreads each.
    static void FillTables(int32_t sets, int32_t spreads) {
        // An ASSERT in this helper returns only from the helper, not from the test that called it.
        // AllocMergeTables hands back the error passed in, so 0 in and 0 out means there was
        // nothing to report.
        ASSERT_EQ(AllocMergeTables(0), 0);
        // Entries are laid out page set after page set, so entry index = set * spreads + spread.
        // With FillTables(2, 3), entries 0 to 2 belong to set 0 and entries 3 to 5 to set 1.
        MergeState.spreadsPerRecord = spreads;
        for (int32_t s = 0; s < sets; ++s) {
            VNCVPageSet set{};
            // Each page set covers exactly one record, whose zero-based index equals the set's own
            // index.
            set.firstRecordIndex = set.lastRecordIndex = s;
            ASSERT_TRUE(AppendPageSet(set));
            for (int32_t i = 0; i < spreads; ++i) {
                VNCVSpreadCopy copy{};
                copy.pageSetIndex = s;
                copy.spreadInSet = i;
                ASSERT_TRUE(AppendSpreadCopy(copy));
            }
        }
    }
};

// rangeFirst and rangeLast are record numbers counted from 1, while currentRecord is an index
// counted from 0. A step must land within 3..7 to be taken; a refused step returns 0 and leaves
// currentRecord alone.
TEST_F(MergeStateTest, SteppingStaysInsideTheRangeAndChangesNothingWhenRefused) {
    MergeState.rangeFirst = 3;
    MergeState.rangeLast = 7;
    MergeState.currentRecord = 2;  // record 3
    MergeState.recordCount = 10;
    int32_t number = 0;
    // Index 2 is record 3, already the lower bound, so even one step back is refused.
    EXPECT_EQ(CanRetreatRecord(1), 0);
    EXPECT_EQ(RetreatCurrentRecord(1), 0);
    // 3 + 4 = 7 is exactly rangeLast, which still counts as inside.
    EXPECT_EQ(CanAdvanceRecord(4), 1);
    EXPECT_EQ(AdvanceCurrentRecord(4), 1);
    GetCurrentRecordNumber(&number);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(SetCurrentRecord(3), 1);
    // 3 + 5 = 8 lies one past rangeLast, so the number read next is still 3.
    EXPECT_EQ(AdvanceCurrentRecord(5), 0);
    GetCurrentRecordNumber(&number);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(AdvanceCurrentRecord(INT32_MAX), 0);  // never wraps into the range
    // INT32_MIN has no positive counterpart in 32 bits, so a retreat that simply negated or
    // subtracted it would overflow.
    EXPECT_EQ(RetreatCurrentRecord(INT32_MIN), 0);

    // With the lower bound at 1, the refusal of record 0 below tests the very start of the job,
    // not the narrower range used above.
    MergeState.rangeFirst = 1;
    EXPECT_EQ(SetCurrentRecord(0), 0);  // index -1
    EXPECT_EQ(MergeState.currentRecord, 2);
    // SetJobRecordNumber checks against 1..recordCount and ignores rangeLast, so 11 and 0 are
    // refused while 10 is taken although the range ends at 7.
    EXPECT_EQ(SetJobRecordNumber(MergeState.recordCount + 1), 0);
    EXPECT_EQ(SetJobRecordNumber(MergeState.recordCount), 1);
    EXPECT_EQ(MergeState.currentRecord, 9);  // outside the stepping range, inside the job
    EXPECT_EQ(SetJobRecordNumber(0), 0);

    // A pass count above the job's 10 records is accepted with result 1 but cut to 10; the smaller
    // 4 is stored as given.
    EXPECT_EQ(SetPassRecordCount(25), 1);
    EXPECT_EQ(MergeState.passRecordCount, 10);
    SetPassRecordCount(4);
    EXPECT_EQ(MergeState.passRecordCount, 4);
}

TEST_F(MergeStateTest, GettersAnswerTheStateAndCopiesPerRecordFollowTheMode) {
    MergeState.runStartIndex = 4;
    MergeState.recordIndexBase = 1;
    MergeState.copies = 3;
    int32_t value = 0;
    // The sequence is runStartIndex plus recordIndexBase: 4 + 1 = 5.
    EXPECT_EQ(GetMergeRecordSequence(&value), 1);
    EXPECT_EQ(value, 5);
    // A null output pointer is allowed and does not change the result.
    EXPECT_EQ(GetMergeRecordSequence(nullptr), 1);
    // The copies setting of 3 counts only in mode 1. The other modes listed must overwrite the
    // value with 1, beginning with mode 0, which finds the 5 left by the sequence check.
    for (int32_t mode : {0, 1, 3, 4, 5, 7}) {
        SetDuplicationMode(mode);
        GetCopiesPerRecord(&value);
        EXPECT_EQ(value, mode == 1 ? 3 : 1) << "mode " << mode;
    }
}

TEST_F(MergeStateTest, PassFiguresFollowTheDuplicationMode) {
    // Mode 1 gives copies * pageSetCount = 3 * 4 = 12, and modes 3, 4 and 5 give a single pass
    // record. The remaining modes keep the 99 set beforehand, which shows that the count was not
    // touched.
    struct Case {
        int32_t mode;
        int32_t expected;
    } const cases[] = {{1, 12}, {3, 1}, {4, 1}, {5, 1}, {2, 99}, {0, 99}, {6, 99}};
    for (const Case& c : cases) {
        // UpdatePassFigures overwrites the pass fields, so every case needs its inputs set afresh.
        // The 7 makes the reset of passRecordsDone visible, which happens even in modes that leave
        // the count alone.
        MergeState.copies = 3;
        MergeState.pageSetCount = 4;
        MergeState.passRecordCount = 99;
        MergeState.passRecordsDone = 7;
        MergeState.duplicationMode = c.mode;
        UpdatePassFigures();
        EXPECT_EQ(MergeState.passRecordCount, c.expected) << "mode " << c.mode;
        EXPECT_EQ(MergeState.passRecordsDone, 0) << "mode " << c.mode;
    }
}

TEST_F(MergeStateTest, TheProblemLogGrowsByHalfItsRoomAndKeepsItsPairs) {
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 14; ++i) {
        ASSERT_EQ(LogProblem(1 + i % 3, i), 1);
        // A capacity is noted only when it differs from the last one, so the list holds one value
        // per growth of the log.
        if (capacities.empty() || capacities.back() != MergeState.problemLogCapacity)
            capacities.push_back(MergeState.problemLogCapacity);
    }
    // Each growth adds half the present room, rounded down: 4 + 2 = 6, 6 + 3 = 9, 9 + 4 = 13, 13 +
    // 6 = 19. The fourteenth problem is the first that 13 places cannot hold, hence the last step.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 6, 9, 13, 19}));
    ASSERT_EQ(MergeState.problemLogCount, 14);
    // Every pair must have survived the four growths, with its kind and index still together and
    // in the order logged.
    for (int32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(MergeState.problemLog[i].kind, 1 + i % 3);
        EXPECT_EQ(MergeState.problemLog[i].index, i);
    }
    // Clearing also drops the grown room: the capacity returns to its first value of 4, and -1
    // means the cursor stands on no entry.
    ClearMergeJobProblems(false);
    EXPECT_EQ(MergeState.problemLogCount, 0);
    EXPECT_EQ(MergeState.problemLogCapacity, 4);
    EXPECT_EQ(MergeState.problemLogCursor, -1);
}

TEST_F(MergeStateTest, ProblemEntriesAreBoundedAndAnInvalidItemAddsNoOversetBox) {
    // A null item is refused before anything is stored, so the list and the log stay in step.
    EXPECT_EQ(AddOversetBox(UIDRef::gNull, 5), 0);
    EXPECT_TRUE(MergeState.oversetBoxes.empty());
    EXPECT_EQ(MergeState.problemLogCount, 0);

    const std::string longText(400, 'x');
    // Unlike an overset box, a missing picture is accepted with a null item. Its 400-byte detail
    // is cut to 255, the most that the length byte of a PStr255 can express.
    EXPECT_EQ(AddMissingPicture(UIDRef::gNull, 7, longText.data(), static_cast<int32_t>(longText.size())), 1);
    ASSERT_EQ(MergeState.missingPictures.size(), 1u);
    EXPECT_EQ(MergeState.missingPictures[0].detail.GetPlatformString().size(), 255u);
    EXPECT_EQ(MergeState.missingPictures[0].name.GetPlatformString(), "");  // no script module
    // Kind 3 in the log marks an entry of missingPictures.
    EXPECT_EQ(MergeState.problemLog[0].kind, 3);

    PStr255 name{}, detail{};
    // The length byte counts bytes, not characters: two for the accented letter and one for the t.
    name[0] = 3;
    std::memcpy(name + 1, "\xC3\xA9t", 3);  // "ét" in UTF-8
    // The null detail is taken as empty text, which is why outDetail comes back with length 0
    // below.
    EXPECT_EQ(AddLinkedFileProblem(name, nullptr, 0, 1), 1);
    int32_t count = 0, a = -1, b = -1;
    CountLinkedFileProblems(&count);
    EXPECT_EQ(count, 1);
    PStr255 outName{}, outDetail{};
    EXPECT_EQ(GetLinkedFileProblem(0, outName, outDetail, &a, &b), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(outName + 1), outName[0]), "\xC3\xA9t");
    EXPECT_EQ(outDetail[0], 0);
    EXPECT_EQ(b, 1);
    // With one entry stored, index 1 is the first one past the end. Both this and index -1 return
    // 0, and the null outputs do no harm.
    EXPECT_EQ(GetLinkedFileProblem(1, outName, outDetail, nullptr, nullptr), 0);
    EXPECT_EQ(GetLinkedFileProblem(-1, nullptr, nullptr, nullptr, nullptr), 0);
    (void)detail;
}

TEST_F(MergeStateTest, EntrySpansCountKeptEntriesOfTheirPageSet) {
    FillTables(2, 3);
    // Entry 1 belongs to page set 0 and stays in the table; a nonzero omitFlags only takes it out
    // of the counting.
    MergeState.spreadCopies.entries[1].omitFlags = 4;  // omitted
    int32_t position = 99, spread = 99, count = 0;
    // The position is the number of kept entries before this one in the same page set, while the
    // spread is the stored spreadInSet. For entry 2 only entry 0 counts, so the position is 1
    // although the spread is 2.
    EXPECT_EQ(GetRecordEntrySpan(2, &position, &spread), 1);
    EXPECT_EQ(position, 1);  // entry 1 omitted
    EXPECT_EQ(spread, 2);
    GetRecordEntrySpan(1, &position, &spread);
    // -2 says the entry exists but is omitted, and its spread is still filled in. The -1 further
    // down says there is no such entry.
    EXPECT_EQ(position, -2);
    EXPECT_EQ(spread, 1);
    spread = 42;
    GetRecordEntrySpan(6, &position, &spread);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(spread, 42);  // untouched past the end
    GetRecordEntrySpan(4, &position, &spread);
    // Entry 4 is the second of page set 1; counting starts again at each page set, so the omission
    // in set 0 has no effect here.
    EXPECT_EQ(position, 1);
    EXPECT_EQ(spread, 1);
    // The argument is an entry index, and the count covers the kept entries of that entry's whole
    // page set: two in set 0 and three in set 1.
    EXPECT_EQ(GetRecordEntryCount(2, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(GetRecordEntryCount(4, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GetRecordEntryCount(6, &count), 0);
}

TEST_F(MergeStateTest, PageOffsetsCountKeptPagesOfOrdinaryPageSetsPlusTheCounter) {
    // Three page sets of two entries each. An entry's offset is the printed-page counter plus the
    // pages of all kept entries up to and including itself.
    FillTables(3, 2);
    MergeState.pageCounts = {2, 3};  // the third page set reuses the last value used
    MergeState.spreadCopies.entries[1].omitFlags = 1;
    // Because set 1 is skipped, its page count of 3 is never used. The value that set 2 reuses is
    // therefore the 2 of set 0, and entries 4 and 5 give 10 + 2 + 2 + 2 = 16 at the end.
    MergeState.pageSets.entries[1].kind = 1;  // omitted page set: no sides
    MergeState.printedSidePages = 10;
    MergeState.printedSheetPages = 100;
    // entries: 0 (set 0, 2), 1 (omitted), 2-3 (set 1, kind 1), 4-5 (set 2, last value 2)
    const int32_t expectedA[] = {12, 12, 12, 12, 14, 16};
    for (int32_t copy = 0; copy < 6; ++copy) {
        EXPECT_EQ(GetRecordSidePageOffset(copy), expectedA[copy]) << "copy " << copy;
        // The two offsets add the same pages to different counters, 10 and 100, so they differ by
        // 90 throughout.
        EXPECT_EQ(GetRecordSheetPageOffset(copy), expectedA[copy] + 90) << "copy " << copy;
    }
    // Outside the table, on either side, the answer is the bare counter.
    EXPECT_EQ(GetRecordSidePageOffset(6), 10);
    EXPECT_EQ(GetRecordSidePageOffset(-1), 10);

    // The published view carries the same figures per entry: side offsets in jobPageCounts and
    // sheet offsets in runPageCounts. Entry 5 lies in page set 2, which covers record index 2, and
    // its sheet figure is 100 + 6.
    PublishMergeStateView();
    ASSERT_EQ(MergeStateView().pages.size(), 6u);
    EXPECT_EQ(MergeStateView().pages[1].omitted, 1);
    EXPECT_EQ(MergeStateView().pages[5].record, 2);
    EXPECT_EQ(MergeStateView().jobPageCounts[4], 14);
    EXPECT_EQ(MergeStateView().runPageCounts[5], 106);
}

TEST_F(MergeStateTest, EveryTableCallWithoutTablesGivesItsOutOfRangeAnswer) {
    ASSERT_FALSE(MergeState.spreadCopies.Present());
    MergeState.printedSidePages = 3;
    // SetPageSetItemRef stores nothing while no output runs, so a run is set here to make the
    // missing table the reason for its answers.
    MergeState.outputState = 2;
    int32_t position = 0, spread = 0, count = 77;
    // Without a table both outputs are the entry index itself, as if each entry stood alone and
    // none were omitted.
    EXPECT_EQ(GetRecordEntrySpan(5, &position, &spread), 1);
    EXPECT_EQ(position, 5);
    EXPECT_EQ(spread, 5);
    EXPECT_EQ(GetRecordEntryCount(0, &count), 0);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(GetRecordSidePageOffset(0), 3);
    // The last argument is an incoming error that is handed back: 0 gives 0 and 9 gives 9.
    EXPECT_EQ(SetPageSetItemRef(0, UIDRef::gNull, 0, 0), 0);
    EXPECT_EQ(SetPageSetItemRef(0, UIDRef::gNull, 0, 9), 9);
    EXPECT_EQ(CountPlacedItems(-1), 0);
    // 1 is the answer for nothing done. The table is checked before the document is needed, so
    // null is accepted here.
    EXPECT_EQ(DeleteMarkedPages(nullptr), 1);
    EXPECT_EQ(ContinuePageNumbering(nullptr, 0), 1);
    EXPECT_FALSE(AppendSpreadCopy(VNCVSpreadCopy{}));
    // An incoming error is passed through and no table is made.
    EXPECT_EQ(AllocMergeTables(5), 5);
    EXPECT_FALSE(MergeState.spreadCopies.Present());
    PublishMergeStateView();
    EXPECT_TRUE(MergeStateView().pages.empty());
}

TEST_F(MergeStateTest, PageSetItemRefsAndPlacedItemCounts) {
    FillTables(2, 1);
    // An entry of -1 stands for no placed item and is not counted, so set 0 counts two and set 1
    // counts one. Index -1 asks for the sum over all page sets, and index 2 is past the end and
    // gives 0.
    MergeState.pageSets.entries[0].recordNumbers = new std::vector<int32_t>{3, -1, 4};
    MergeState.pageSets.entries[1].recordNumbers = new std::vector<int32_t>{-1, 9};
    EXPECT_EQ(CountPlacedItems(0), 2);
    EXPECT_EQ(CountPlacedItems(1), 1);
    EXPECT_EQ(CountPlacedItems(-1), 3);
    EXPECT_EQ(CountPlacedItems(2), 0);
    int dummy = 0;
    // The database pointer serves only as an identity: the reference is stored and compared, so
    // the address of a plain int will do.
    const UIDRef item(reinterpret_cast<IDataBase*>(&dummy), UID(42));
    EXPECT_EQ(SetPageSetItemRef(1, item, 1, 0), 0);  // no output run: nothing
    UIDRef stored;
    // The reference is copied out of the table's storage into a real UIDRef before it is looked
    // at.
    std::memcpy(&stored, MergeState.pageSets.entries[1].itemRefs[1], sizeof stored);
    EXPECT_FALSE(stored.GetUID().IsValid());
    MergeState.outputState = 2;
    EXPECT_EQ(SetPageSetItemRef(1, item, 1, 0), 0);
    // Slots 0 and 1 exist, so slot 2 is ignored. The result is the same 0 as for a stored
    // reference, and only the check of slot 1 shows that nothing was overwritten.
    EXPECT_EQ(SetPageSetItemRef(1, item, 2, 0), 0);  // no third reference
    std::memcpy(&stored, MergeState.pageSets.entries[1].itemRefs[1], sizeof stored);
    EXPECT_EQ(stored, item);
}

// The members depend on each other in declaration order: the document needs the base class's host,
// and the page list needs the document. Reordering them would break their initialisation.
class MergedPages : public MergeStateTest {
protected:
    static NewDocumentSettings FivePages() {
        NewDocumentSettings settings;
        settings.pageCount = 5;
        return settings;
    }
    hosttest::DocumentFixture doc{0, FivePages()};
    InterfacePtr<IDocument> document{InstantiateAs<IDocument>(doc.Doc())};
    InterfacePtr<IPageList> pages{document, IID_IPAGELIST};

    // Tests compare this count before and after a call to see how many undo steps the call added
    // to this document.
    int32_t Steps() const {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        return processor->GetUndoStepCount(doc.DB());
    }
};

TEST_F(MergedPages, MarkedPagesGoInOneUndoableStepOnlyWhenTheCountsAgree) {
    FillTables(4, 1);  // four entries for five pages
    MergeState.spreadCopies.entries[1].deleteFlag = 1;
    const int32_t before = Steps();
    // Entries and pages are matched by position, so with four entries for five pages the call
    // returns 1 and deletes nothing, although entry 1 is marked.
    EXPECT_EQ(DeleteMarkedPages(document), 1);
    EXPECT_EQ(pages->GetPageCount(), 5);
    EXPECT_EQ(MergeState.spreadCopies.count, 4);

    VNCVSpreadCopy fifth{};
    fifth.pageSetIndex = 3;
    ASSERT_TRUE(AppendSpreadCopy(fifth));
    MergeState.spreadCopies.entries[3].deleteFlag = 1;
    // The page UIDs are taken before the delete, because the positions of the pages shift
    // afterwards.
    const UID kept[] = {pages->GetNthPageUID(0), pages->GetNthPageUID(2), pages->GetNthPageUID(4)};
    EXPECT_EQ(DeleteMarkedPages(document), 0);
    ASSERT_EQ(pages->GetPageCount(), 3);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(pages->GetNthPageUID(i), kept[i]);
    // The table shrinks together with the pages. The page set indices were 0, 1, 2, 3, 3; without
    // entries 1 and 3 they read 0, 2, 3.
    ASSERT_EQ(MergeState.spreadCopies.count, 3);
    EXPECT_EQ(MergeState.spreadCopies.entries[1].pageSetIndex, 2);  // later entries moved up
    EXPECT_EQ(MergeState.spreadCopies.entries[2].pageSetIndex, 3);
    // Two pages went in one step, and the earlier call that was turned down added none.
    EXPECT_EQ(Steps(), before + 1);

    // A delete the host refuses (every page) leaves the pages and the table
    // as they were.
    for (int32_t i = 0; i < 3; ++i) MergeState.spreadCopies.entries[i].deleteFlag = 1;
    EXPECT_NE(DeleteMarkedPages(document), 0);
    EXPECT_EQ(pages->GetPageCount(), 3);
    ASSERT_EQ(MergeState.spreadCopies.count, 3);
    EXPECT_EQ(MergeState.spreadCopies.entries[2].pageSetIndex, 3);
}

TEST_F(MergedPages, NumberingContinuesAfterAnOmittedPage) {
    FillTables(5, 1);
    InterfacePtr<ISectionList> sections(document, IID_ISECTIONLIST);
    // A first section with a prefix, marker and style of its own.
    SectionSettings first;
    // The present settings are read first, so that fields not changed below, such as the start
    // page, go back unaltered.
    ASSERT_TRUE(sections->GetNthSection(0, &first));
    first.prefix = PMString("A-", PMString::kNoTranslate);
    first.marker = PMString("M", PMString::kNoTranslate);
    first.style = kUpperRomanNumberingBoss;
    // With automatic numbering off, the section starts at 4: page 0 shows 4 and page 1 shows 5.
    first.startNumber = 4;
    first.autoNumber = false;
    InterfacePtr<ICommand> modify(CmdUtils::CreateCommand(kModifySectionCmdBoss));
    InterfacePtr<ISectionCmdData>(modify, IID_ISECTIONCMDDATA)->Set(0, first);
    modify->SetItemList(UIDList(doc.Doc()));
    ASSERT_EQ(CmdUtils::ProcessCommand(modify), 0);

    // Different page sets with reapplyMasterPages on: nothing happens.
    AppPrefs().reapplyMasterPages = 1;
    EXPECT_EQ(ContinuePageNumbering(document, 1), 1);
    // No page follows the last entry, so there is nowhere for a new section to begin.
    EXPECT_EQ(ContinuePageNumbering(document, 4), 1);  // the last entry
    AppPrefs().reapplyMasterPages = 0;
    // The new section begins on the page after the given entry, page 2, and takes over the number
    // that page 1 would have used. It also inherits the prefix, marker and style of the section it
    // splits.
    EXPECT_EQ(ContinuePageNumbering(document, 1), 0);
    ASSERT_EQ(sections->GetSectionCount(), 2);
    SectionSettings made;
    ASSERT_TRUE(sections->GetNthSection(1, &made));
    EXPECT_EQ(made.startPage, pages->GetNthPageUID(2));
    EXPECT_EQ(made.startNumber, 5);  // the number page 1 (the omitted one) shows
    EXPECT_EQ(made.prefix.GetUTF8String(), "A-");
    EXPECT_EQ(made.marker.GetUTF8String(), "M");
    EXPECT_EQ(made.style, kUpperRomanNumberingBoss);
    EXPECT_EQ(sections->GetPageNumber(pages->GetNthPageUID(2)), 5);
}

}  // namespace

namespace {

// Reads the whole file into a string. A file that cannot be opened gives an empty string and no
// error here.
std::string EngineFixture(const std::string& name) {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(MergeStateTest, AProblemFoundOnAStoryNamesTheFrameThatShowsIt) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{EngineFixture("story-links.json")}};
    const UIDRef frame = doc.Item(0);
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    const UIDRef story = utils->GetStoryOfFrame(frame);
    ASSERT_TRUE(story.GetUID().IsValid());
    // A story is replaced by the frame that shows it, while a frame is stored as given. Both
    // entries end up naming the same frame, and the second is kept as an entry of its own.
    EXPECT_EQ(AddOversetBox(story, 3), 1);
    EXPECT_EQ(AddOversetBox(frame, 4), 1);
    ASSERT_EQ(MergeState.oversetBoxes.size(), 2u);
    EXPECT_EQ(MergeState.oversetBoxes[0].item, frame);
    EXPECT_EQ(MergeState.oversetBoxes[0].code, 3);
    EXPECT_EQ(MergeState.oversetBoxes[1].item, frame);
    ASSERT_EQ(MergeState.problemLogCount, 2);
    EXPECT_EQ(MergeState.problemLog[1].kind, 2);
    // The log's index is the position in the list for that kind: kind 2 with index 1 leads to
    // oversetBoxes[1].
    EXPECT_EQ(MergeState.problemLog[1].index, 1);
}

TEST_F(MergeStateTest, TablesAndTheLogSurviveFailingMemory) {
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    memory->FailAfter(1);  // only the page-set table is made
    // The result is 0 even though the second table could not be made, so success cannot be read
    // from it; callers have to ask Present() for each table.
    EXPECT_EQ(AllocMergeTables(0), 0);
    memory->FailAfter(-1);
    EXPECT_TRUE(MergeState.pageSets.Present());
    EXPECT_FALSE(MergeState.spreadCopies.Present());
    int32_t position = 0, spread = 0;
    GetRecordEntrySpan(2, &position, &spread);
    EXPECT_EQ(position, 2);  // the missing table's answer
    EXPECT_FALSE(AppendSpreadCopy(VNCVSpreadCopy{}));

    // Four problems fill the first room of 4 exactly, so the fifth has to grow the log and meets
    // the failing memory.
    for (int32_t i = 0; i < 4; ++i) LogProblem(1, i);
    memory->SetFailing(true);
    EXPECT_EQ(LogProblem(1, 4), 0);  // no room: the log keeps what it had
    memory->SetFailing(false);
    EXPECT_EQ(MergeState.problemLogCount, 4);
    EXPECT_EQ(MergeState.problemLog[3].index, 3);
    // The tables are freed even when an error is passed in, and with only one of the two present;
    // the error comes back unchanged.
    EXPECT_EQ(FreeMergeTables(7), 7);
    EXPECT_FALSE(MergeState.pageSets.Present());
}

TEST_F(MergeStateTest, AJobStartClearsTheProblemsAndCountersButKeepsTheResourceLists) {
    MergeState.jobResult = -6029;
    MergeState.noMatchCount = 2;
    CountLookupFailure();
    MergeState.percentDone = 40;
    MergeState.cancelRequested = 1;
    // Event codes outlast a clear with false and go only with true, as the two checks of this
    // field show.
    MergeState.jobEventCodes[0] = 2;
    AddMissingPicture(UIDRef::gNull, 1, "a", 1);
    AddMissingGraphicFont(nullptr, nullptr, 2, 1);
    AddOversetTextFrame(nullptr);
    // Missing pictures are emptied by this call, while missing graphic fonts and overset text
    // frames stay. The latter have a clearing call of their own, used at the end.
    ClearMergeJobProblems(false);
    EXPECT_EQ(MergeState.jobResult, 0);
    EXPECT_EQ(MergeState.noMatchCount + MergeState.badReferenceCount + MergeState.percentDone, 0);
    EXPECT_EQ(MergeState.cancelRequested, 0);
    EXPECT_TRUE(MergeState.missingPictures.empty());
    EXPECT_EQ(MergeState.jobEventCodes[0], 2);
    int32_t countB = 0, countC = 0;
    CountOversetTextFrames(&countB);
    CountMissingGraphicFonts(&countC);
    EXPECT_EQ(countB, 1);
    EXPECT_EQ(countC, 1);
    EXPECT_FALSE(MergeState.oversetTextFrames[0].name.IsEmpty());  // the message (its key without the plug-in)
    EXPECT_TRUE(MergeState.oversetTextFrames[0].detail.IsEmpty());
    EXPECT_EQ(MergeState.missingGraphicFonts[0].valueA, 2);
    ClearMergeJobProblems(true);
    EXPECT_EQ(MergeState.jobEventCodes[0], 0);
    ClearOversetTextFrames();
    CountOversetTextFrames(&countB);
    EXPECT_EQ(countB, 0);
}

}  // namespace
