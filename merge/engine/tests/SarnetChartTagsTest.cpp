// The chart-tag walks: collecting one chart's frames (and taking their tags
// off), counting them over pages, and the sort pass before a chart merge
// with its two sort lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "IActiveContext.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "core/prefs/AppPrefs.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/items/ItemGeometry.h"
#include "engine/run/RunServicesSeam.h"
#include "engine/run/SarnetSortPass.h"
#include "engine/walk/WalkServices.h"
#include "engine/walk/sarnet/SarnetChartFrames.h"
#include "engine/walk/sarnet/SarnetSortLists.h"
#include "links/AttachedData.h"
#include "links/datatags/SarnetTagRec.h"
#include "memory/Pointers.h"
#include "links/tests/DataTagSupport.h"

namespace {

using namespace datatagtest;

// Three one-page spreads (page indices 0, 1, 2).
constexpr const char* kChartPages = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [
    {"pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "bounds": [20, 100, 60, 140]},
      {"type": "frame", "content": "graphic", "bounds": [10, 100, 15, 300]},
      {"type": "frame", "content": "graphic", "bounds": [30, 50, 90, 80]},
      {"type": "frame", "content": "graphic", "bounds": [-300, 10, -200, 40]}]},
    {"pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "bounds": [100, 100, 200, 200]},
      {"type": "frame", "content": "text", "bounds": [300, 100, 400, 200]}]},
    {"pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "bounds": [100, 100, 200, 200]},
      {"type": "frame", "content": "graphic", "bounds": [300, 100, 400, 200]},
      {"type": "frame", "content": "graphic", "bounds": [300, 300, 400, 400]}]}]})";

// The sort names, the two sort lists and the settings live outside the fixture and are reached by
// reference, so one test's sort would change what the next one sees. They are therefore reset both
// before and after each test. Item indices run through the spreads in order: 0 to 3 lie on the
// first, 4 and 5 on the second, 6 to 8 on the third.
class SarnetChartTags : public ::testing::Test {
protected:
    SarnetChartTags() : host_(Options()), doc_(hosttest::DocumentFixture::Description{kChartPages}) {
        ClearSarnetSortNames();
        SarnetLists() = SarnetSortLists{};
        SarnetSettings() = SarnetRunSettings{};
    }
    ~SarnetChartTags() override {
        ClearSarnetSortNames();
        SarnetLists() = SarnetSortLists{};
        SarnetSettings() = SarnetRunSettings{};
    }
    // Attaches a chart tag of exactly the given size. A size below the record's keeps just its
    // first bytes, so 10 leaves a block too short to count as a tag, and a larger one is padded
    // with zeros. The assertion ends this helper and not the calling test, which goes on after a
    // failed attach.
    void Tag(int index, const std::string& name, int32_t kind = 0, uint32_t size = sizeof(sarnetTagRec)) {
        sarnetTagRec tag{};
        tag.version = 1;
        SetPStr(tag.name, name);
        tag.kind = kind;
        std::vector<uint8_t> bytes(size, 0);
        std::memcpy(bytes.data(), &tag, std::min<std::size_t>(size, sizeof tag));
        ASSERT_EQ(SetItemAttachedData(doc_.Item(index), kItemLevel, kAttachedChartTag, Block(bytes), size, 0), 1);
    }
    // Passes no place for block or length, so this asks just whether something is attached. A
    // block too short to be a chart tag still gives true, which lets a test tell a skipped item
    // from a cleared one.
    bool HasTag(int index) const {
        return GetItemAttachedData(doc_.Item(index), kItemLevel, kAttachedChartTag, nullptr, nullptr, 0) == 1;
    }
    IDocument* Doc() {
        // The member holds the reference, because a local pointer would release it on return and
        // leave the caller with a bare pointer nobody holds.
        document_ = InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc_.Doc()));
        return document_.get();
    }
    // The pass as a merge calls it: sort text "p g1" and the batch word as
    // the quiet flag.
    int16_t Sort(int16_t enable = 1) {
        PStr255 spec;
        SetPStr(spec, "code p g1");
        int16_t stop = 0;
        return RunServices().sarnetSortPass(Doc(), spec, enable, 1, &stop);
    }
    // Turns the stored references back into fixture indices, in list order, so that expectations
    // can be written as plain numbers. A reference that matches no item of the document is dropped
    // here without a sign.
    std::vector<int> FrameOrder() const {
        std::vector<int> order;
        for (const UIDRef& ref : SarnetLists().sarnetFrameOrder)
            for (int i = 0; i < doc_.ItemCount(); ++i)
                if (doc_.Item(i) == ref) order.push_back(i);
        return order;
    }
    static std::vector<std::pair<int32_t, int32_t>> Numbers() {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        for (const SarnetSortNumber& n : SarnetLists().sarnetSortNumbers) pairs.emplace_back(n.pageIndex, n.number);
        return pairs;
    }
    void EnableSort() {
        // Mode 3 and one option are both needed before the pass walks. Either of the two options
        // will do, as the table of the enabling test shows.
        SarnetSettings().sarnetMode = 3;
        SarnetSettings().sarnetOptions[1] = 1;
    }
    // Declaration order matters: the host is built before the document and outlives it, and the
    // interface pointer, declared last, is released before either of them goes.
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    InterfacePtr<IDocument> document_;
};

TEST_F(SarnetChartTags, CollectingAChartWithRemovalTakesItsItemsOnceAndLeavesOtherChartsAlone) {
    Tag(0, "Sales");
    Tag(4, "Sales");
    Tag(5, "Costs");
    Tag(6, "Sales", 0, 10);  // too short to be a chart tag
    Tag(7, "Sales ");        // another name
    UIDList items(doc_.Item(4));  // the caller's list already holds one of them
    // Page range 0, 0 takes in the whole document and the 1 asks for removal. Items 0 and 4 match.
    // Item 4 is already in the list, so it keeps its first place and is not added again, yet it
    // still loses its tag.
    EXPECT_EQ(CollectSarnetChartFrames(Doc(), Plain("Sales"), 0, 0, 1, &items), 2);
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(items.GetRef(0), doc_.Item(4));
    EXPECT_EQ(items.GetRef(1), doc_.Item(0));
    EXPECT_FALSE(HasTag(0));
    EXPECT_FALSE(HasTag(4));
    EXPECT_TRUE(HasTag(5));
    EXPECT_TRUE(HasTag(6));  // left out, not touched
    EXPECT_TRUE(HasTag(7));
    // Without a document the answer is 0, even though the list passed in still holds two items.
    EXPECT_EQ(CollectSarnetChartFrames(nullptr, Plain("Sales"), 0, 0, 1, &items), 0);
}

TEST_F(SarnetChartTags, CountingTakesThePageRangeAndRemovesNothing) {
    Tag(4, "Q1");
    Tag(5, "Q1");
    Tag(6, "Q1");
    Tag(8, "Q2");
    // Pages count from 1 here, and 0, 0 means every page. Page 2 holds items 4 and 5 and gives 2;
    // page 3 gives 1, because item 8 carries another name; 2 to 3 gives 3. The sort lists differ,
    // as their page index starts at 0.
    const struct {
        int32_t first, last, count;
    } cases[] = {{0, 0, 3}, {2, 2, 2}, {3, 3, 1}, {1, 1, 0}, {2, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        EXPECT_EQ(SortSarnetChartFrames(Doc(), Plain("Q1"), c.first, c.last, 0), c.count);
    }
    EXPECT_TRUE(HasTag(4) && HasTag(5) && HasTag(6));
}

TEST_F(SarnetChartTags, UntaggedNumberItemsTakeReadingOrderWithPagelessItemsFirst) {
    // An empty name is what puts a frame into the frame order instead of the number pairs.
    for (int i = 0; i < 4; ++i) Tag(i, "");
    EnableSort();
    const uint8_t skipped = AppPrefs().walkSkipsPasteboard;
    // Item 3 lies left of its page, so the walk must not skip the pasteboard here. The old
    // preference is put back straight after the sort, and the check between them is an EXPECT, so
    // a failure cannot jump over that.
    AppPrefs().walkSkipsPasteboard = 0;
    EXPECT_EQ(Sort(), 1);
    AppPrefs().walkSkipsPasteboard = skipped;
    // The pasteboard item, then top 50, then the row at top 100 by left.
    EXPECT_EQ(FrameOrder(), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_TRUE(Numbers().empty());
}

TEST_F(SarnetChartTags, NumberTagsGivePairsOnceAndASecondRunWalksNothing) {
    Tag(4, "9");
    Tag(6, "5");
    Tag(7, "3");
    Tag(8, "abc");  // not a number: in neither list
    Tag(0, "");
    EnableSort();
    Sort();
    // Pairs are ordered by page index and then by number. Items 6 and 7 share page index 2 and
    // were tagged 5 and 3, so they come out as 3, 5, against the order of the items.
    const std::vector<std::pair<int32_t, int32_t>> expected{{1, 9}, {2, 3}, {2, 5}};
    EXPECT_EQ(Numbers(), expected);
    EXPECT_EQ(FrameOrder(), (std::vector<int>{0}));

    // The same merge again: sorted already, nothing is walked.
    Tag(5, "7");
    Sort();
    EXPECT_EQ(Numbers(), expected);
    EXPECT_EQ(FrameOrder(), (std::vector<int>{0}));

    // A new merge start: the frame order starts over, the pairs stay and
    // none is added twice.
    ClearSarnetSortNames();
    EXPECT_TRUE(SarnetLists().sarnetFrameOrder.empty());
    Sort();
    // Item 5, tagged 7 before the skipped run, is picked up now that the names are cleared. Its
    // pair goes in ahead of 9 on the same page, so new pairs are sorted in among the kept ones.
    EXPECT_EQ(Numbers(), (std::vector<std::pair<int32_t, int32_t>>{{1, 7}, {1, 9}, {2, 3}, {2, 5}}));
    EXPECT_EQ(FrameOrder(), (std::vector<int>{0}));
}

TEST_F(SarnetChartTags, TheSortRunsOnlyWhenEnabledInModeThreeWithAnOption) {
    EXPECT_EQ(RunServices().sarnetSortPass, &SarnetSortPass);
    Tag(0, "");
    const struct {
        int16_t enable;
        int32_t mode;
        uint8_t optionA, optionB;
        bool walks;
    } cases[] = {
        {1, 3, 1, 0, true}, {1, 3, 0, 1, true}, {0, 3, 1, 1, false}, {1, 2, 1, 1, false}, {1, 3, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.enable) + "/" + std::to_string(c.mode) + "/" + std::to_string(c.optionA) +
                     std::to_string(c.optionB));
        // Without this the second walking case would count as sorted already and walk nothing. It
        // also empties the frame order, so each size below belongs to its own case.
        ClearSarnetSortNames();
        SarnetSettings().sarnetMode = c.mode;
        SarnetSettings().sarnetOptions[0] = c.optionA;
        SarnetSettings().sarnetOptions[1] = c.optionB;
        // The pass answers 1 whether it walks or not, so the result cannot show what happened; the
        // length of the frame order does.
        EXPECT_EQ(Sort(c.enable), 1);
        EXPECT_EQ(SarnetLists().sarnetFrameOrder.size(), c.walks ? 1u : 0u);
    }
}

TEST_F(SarnetChartTags, ACancelledSetupStopsTheSortAndStoresNoNames) {
    EnableSort();
    Tag(0, "");
    SarnetSetupProc saved = SarnetSetupDialogs();
    // The setup hook is process-wide, so it is saved first and restored at the end. The
    // replacement answers 0, which stands for a cancelled dialog.
    SarnetSetupDialogs() = [](PStr255, PStr255, const PStr255) -> int16_t { return 0; };
    PStr255 spec;
    SetPStr(spec, "code p g1");
    int16_t stop = 0;
    // Called directly because the fixture's helper passes 1 as the quiet flag; the 0 here lets the
    // setup be asked. A cancelled setup still gives 1.
    EXPECT_EQ(SarnetSortPass(Doc(), spec, 1, 0, &stop), 1);
    EXPECT_TRUE(SarnetLists().sarnetFrameOrder.empty());
    EXPECT_EQ(SarnetSort().key[0], 0);
    SarnetSetupDialogs() = saved;
}

// The frame suite on the selected page items, as the chart tagger panel
// uses it: a copy of the whole record on each item, the first whole tag
// read back, none at a text end, every tag taken off.
TEST_F(SarnetChartTags, TheFrameSuiteSetsReadsAndClearsTheSelectedItemsTags) {
    const InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc_.Doc());
    ASSERT_TRUE(window);
    InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    UIDList items(doc_.Item(4));
    items.Append(doc_.Item(5));
    ASSERT_TRUE(utils->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    // Each step passes a null on to the next, so a missing context, selection or suite ends at the
    // one assertion below instead of in a crash.
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    InterfacePtr<IVNCVSuiteFrame> suite(
        static_cast<IVNCVSuiteFrame*>(selection ? selection->QueryIntegratorSuite(IID_IVNCVSUITEFRAME) : nullptr));
    ASSERT_TRUE(suite);

    sarnetTagRec tag{};
    tag.version = 1;
    SetPStr(tag.name, "Sales");
    tag.kind = 3;
    // A null record gives 0 and tags nothing; the check after the next call covers both.
    EXPECT_EQ(suite->ApplySarnetTag(items, 0, nullptr, 0), 0);
    EXPECT_EQ(suite->ApplySarnetTag(items, 0, &tag, 7), 7) << "a status is passed on";
    ClearGlobalErrorCode();  // the failed step's, as the caller would
    EXPECT_FALSE(HasTag(4) || HasTag(5));
    EXPECT_EQ(suite->ApplySarnetTag(items, 0, &tag, 0), 0);
    for (int i : {4, 5}) {
        void* block = nullptr;
        int32_t length = 0;
        ASSERT_EQ(GetItemAttachedData(doc_.Item(i), kItemLevel, kAttachedChartTag, &block, &length, 0), 1);
        EXPECT_EQ(length, static_cast<int32_t>(sizeof tag));
        EXPECT_EQ(std::memcmp(block, &tag, sizeof tag), 0) << i;
        // The getter hands out a block that the caller must dispose of.
        DisposePtr(block);
    }

    const struct {
        const char* what;
        UIDList items;
        int16_t (IVNCVSuiteFrame::*read)(UIDList, int16_t, sarnetTagRec*, int16_t);
        int32_t found;
        std::string name;
    } cases[] = {
        {"the tagged items", items, &IVNCVSuiteFrame::GetSarnetTag, 0, "Sales"},
        {"a block too short to be a tag", UIDList(doc_.Item(6)), &IVNCVSuiteFrame::GetSarnetTag, -1, ""},
        {"a text start", items, &IVNCVSuiteFrame::GetSarnetTagAtStart, -1, ""},
        {"a text end", items, &IVNCVSuiteFrame::GetSarnetTagAtEnd, -1, ""},
    };
    Tag(6, "Costs", 0, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sarnetTagRec out{};
        // The 5 is neither expected answer, so a reader that leaves the field alone is caught in
        // every case, including those that find nothing.
        out.found = 5;
        EXPECT_EQ(((*suite).*c.read)(c.items, 0, &out, 0), 0);
        EXPECT_EQ(out.found, c.found);
        EXPECT_EQ(SarnetTagName(out), c.name);
    }

    EXPECT_EQ(suite->RemoveSarnetTags(items, 0, 0), 0);
    EXPECT_FALSE(HasTag(4) || HasTag(5));
    // Item 6 was not in the list handed over, so its short block stays.
    EXPECT_TRUE(HasTag(6));
    utils->DeselectAll();
}

}  // namespace
