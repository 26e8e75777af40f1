// The tagged items panel: one row per tagged item of the front document,
// the chosen item's tags below, the item selected in the layout, and rows
// that never outlive their document.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "DocumentFixture.h"
#include "IApplication.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "IntNodeID.h"
#include "TabulonTestSupport.h"
#include "build/IndexBuildState.h"
#include "panels/TaggedItemsPanel.h"
#include "prefs/TabulonPrefs.h"
#include "suite/ITabulonSuite.h"
#include "tags/ItemIndexTags.h"

namespace {

// Exercises the tagged items panel both through its widgets on a linked host and through the
// shared TaggedItemsData() object. A test puts tags on items of a document fixture, then shows the
// panel or calls BuildTaggedItems, and reads back rows, records or widths. The helper here turns
// each text into a tag of its own at the first level, so two texts give an item two tags.
// Preferences and the data object outlive a single test, so SetUp resets both and TearDown
// restores the preferences.
IndexTagList TaggedItemsTags(std::initializer_list<const char*> level1) {
    IndexTagList tags;
    for (const char* text : level1) {
        IndexTag tag;
        tag.manufacturer = PMString("Acme", PMString::kNoTranslate);
        tag.level[0] = PMString(text, PMString::kNoTranslate);
        tags.push_back(tag);
    }
    return tags;
}

}  // namespace

class TaggedItemsPanelTest : public ::testing::Test {
protected:
    TaggedItemsPanelTest() : host_(tabulontest::LinkedTabulon()) {}
    void SetUp() override {
        SetDefaultTabulonPrefs();
        TaggedItemsData().ClearTaggedItems();
    }
    void TearDown() override { SetDefaultTabulonPrefs(); }
    // Shows the panel again on each call and looks its control data up afresh. The raw pointer
    // returned is borrowed from panel_, which keeps the interface referenced until the next call
    // replaces it. Null means there is no panel manager or no control data.
    IPanelControlData* Panel() {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IPanelMgr> panels(app, IID_IPANELMGR);
        if (!panels) return nullptr;
        panels->ShowPanel(WidgetID{kTaggedItemsPanelWidget});
        InterfacePtr<IControlView> view(panels->QueryPanelView(WidgetID{kTaggedItemsPanelWidget}));
        panel_ = InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
        return panel_.get();
    }
    // Flattens a list into one string to compare: cells are joined by "|" and rows by "/", so two
    // rows of two cells read "a|b/c|d". The cell in column c is looked up as firstCell + c. A cell
    // that can't be found reads "?", and a list without a tree controller gives an empty string.
    std::string Rows(WidgetID list, int32_t firstCell, int32_t cells) {
        InterfacePtr<ITreeViewController> tree(Panel()->FindWidget(list), IID_ITREEVIEWCONTROLLER);
        std::string out;
        for (int32_t r = 0; tree && r < tree->GetRowCount(); ++r) {
            InterfacePtr<IPanelControlData> row(tree->GetRowWidget(r), IID_IPANELCONTROLDATA);
            out += r ? "/" : "";
            for (int32_t c = 0; c < cells; ++c) {
                InterfacePtr<ITextControlData> text(row ? row->FindWidget(WidgetID(firstCell + c)) : nullptr,
                                                    IID_ITEXTCONTROLDATA);
                out += (c ? "|" : "") + (text ? text->GetString().GetUTF8String() : std::string("?"));
            }
        }
        return out;
    }
    // Declared before panel_, so panel_ is destroyed first and gives up its interface while the
    // host still exists.
    hosttest::TestHost host_;
    InterfacePtr<IPanelControlData> panel_;
};

TEST_F(TaggedItemsPanelTest, RowsShowEachTaggedItemAndItsTagsAndSelectIt) {
    hosttest::DocumentFixture doc(3);
    ASSERT_EQ(SetItemIndexTags(doc.Item(0), TaggedItemsTags({"Saws", "Glue"})), 0);
    ASSERT_EQ(SetItemIndexTags(doc.Item(2), TaggedItemsTags({"Tools"})), 0);
    Panel();
    const std::string rows = Rows(kTaggedItemsListWidget, kTaggedItemCellWidget, 4);
    // Item 1 has no tags and so gets no row. The first cell numbers the rows, not the items:
    // Item(2) shows as 2. The last cell counts the tags, 2 for Saws and Glue and 1 for Tools.
    EXPECT_EQ(rows, "1|Rectangle|1|2/2|Rectangle|1|1");

    InterfacePtr<ITreeViewController> list(Panel()->FindWidget(kTaggedItemsListWidget), IID_ITREEVIEWCONTROLLER);
    ASSERT_TRUE(list);
    EXPECT_FALSE(Panel()->FindWidget(kSelectTaggedItemButton)->IsEnabled());
    // Node IDs count rows from zero, so 1 is the second row, which belongs to Item(2).
    list->Select(IntNodeID::Create(1), true);
    EXPECT_TRUE(Panel()->FindWidget(kSelectTaggedItemButton)->IsEnabled());
    EXPECT_EQ(TaggedItemsData().GetCurrentItem(), doc.Item(2));
    EXPECT_EQ(Rows(kTaggedItemTagsWidget, kTaggedTagCellWidget, 3), "1|Acme|Tools");

    InterfacePtr<IBooleanControlData> select(Panel()->FindWidget(kSelectTaggedItemButton), IID_IBOOLEANCONTROLDATA);
    // The suite reads the tags of the current selection. One tag coming back with Item(2) as its
    // item shows that the button selected that item in the layout, not just in the panel.
    select->Select(true, true);
    InterfacePtr<ITabulonSuite> suite(QueryTabulonSelectionSuite());
    ASSERT_TRUE(suite);
    IndexTagList selected;
    suite->GetTags(selected);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].item, doc.Item(2));
}

TEST_F(TaggedItemsPanelTest, AClosedDocumentsRowsGoWithItsList) {
    TaggedItemsPanelData& data = TaggedItemsData();
    // Held by pointer so that the test can close this document midway while the other one stays
    // open.
    auto closed = std::make_unique<hosttest::DocumentFixture>(1);
    hosttest::DocumentFixture kept(1);
    ASSERT_EQ(SetItemIndexTags(closed->Item(0), TaggedItemsTags({"Saws"})), 0);
    ASSERT_EQ(SetItemIndexTags(kept.Item(0), TaggedItemsTags({"Glue"})), 0);
    data.BuildTaggedItems(kept.Doc());
    // Built last, so the records and the current item belong to this document, while the list
    // built for the other one stays cached. That makes two cached documents.
    data.BuildTaggedItems(closed->Doc());
    data.SetCurrentItem(closed->Item(0));
    ASSERT_EQ(data.GetTaggedItemRecords().size(), 1u);
    EXPECT_EQ(data.CachedDocumentCount(), 2u);

    closed.reset();  // not the front document's rows only: these are its own
    // The records don't fall back to the list of the document still open. They stay empty although
    // one cached list remains.
    EXPECT_TRUE(data.GetTaggedItemRecords().empty());
    EXPECT_EQ(data.CachedDocumentCount(), 1u);
    // The current item pointed into the closed document, so it must become a reference without a
    // database instead of keeping the old one.
    EXPECT_FALSE(data.GetCurrentItem().GetDataBase());
    EXPECT_FALSE(IsValidItemRef(UIDRef()));
}

TEST_F(TaggedItemsPanelTest, BuildingRowsLeavesARunningBuildsNumbers) {
    hosttest::DocumentFixture doc(2);
    ASSERT_EQ(SetItemIndexTags(doc.Item(1), TaggedItemsTags({"Saws"})), 0);
    // Any nonzero numbers do here. They stand for a build in progress, whose counters must survive
    // the panel collecting its own rows.
    BuildState().counters.documentNumber = 4;
    BuildState().counters.itemNumber = 17;
    TaggedItemsData().BuildTaggedItems(doc.Doc());
    EXPECT_EQ(TaggedItemsData().GetTaggedItemRecords().size(), 1u);
    EXPECT_EQ(BuildState().counters.documentNumber, 4);
    EXPECT_EQ(BuildState().counters.itemNumber, 17);
    // The build state is shared and neither SetUp nor TearDown resets it, so without this the 4
    // and 17 would still be there for the next test.
    ResetIndexEngineState();
}

TEST_F(TaggedItemsPanelTest, WidthsNotMakingOneHundredAreIgnored) {
    TaggedItemsPanelData& data = TaggedItemsData();
    const double good[kTaggerColumnCount] = {10, 30, 30, 20, 10};
    data.SetTaggedItemsWidths(good);
    // These add up to 101, the widths before them to 100. The whole set is refused, so the last
    // column keeps its 10 and does not become 11.
    const double bad[kTaggerColumnCount] = {10, 30, 30, 20, 11};
    data.SetTaggedItemsWidths(bad);
    int32_t widths[kTaggerColumnCount];
    data.GetTaggedItemsWidths(widths);
    EXPECT_EQ(widths[4], 10);
    // Accepted widths also reach the preferences, not only the panel's data.
    EXPECT_EQ(TabulonPrefs().taggedItemsColumnWidths[1], 30);
}

TEST_F(TaggedItemsPanelTest, AColumnOfWidthZeroHidesItsHeaderSeparatorAndCells) {
    const int32_t widths[kTaggerColumnCount] = {0, 40, 30, 30, 0};
    // Written straight to the preferences before the panel is first shown, so that the panel is
    // laid out with them. The widths add up to 100, with the first and last columns hidden.
    std::copy(std::begin(widths), std::end(widths), TabulonPrefs().taggedItemsColumnWidths);
    hosttest::DocumentFixture doc(1);
    ASSERT_EQ(SetItemIndexTags(doc.Item(0), TaggedItemsTags({"Saws"})), 0);
    IPanelControlData* panel = Panel();
    InterfacePtr<ITreeViewController> list(panel->FindWidget(kTaggedItemsListWidget), IID_ITREEVIEWCONTROLLER);
    // The tags list shows the chosen item's tags, so it has no row to measure until an item is
    // chosen.
    list->Select(IntNodeID::Create(0), true);
    EXPECT_FALSE(panel->FindWidget(WidgetID(kTaggedItemsHeaderWidget))->IsVisible());
    EXPECT_FALSE(panel->FindWidget(WidgetID{0x13C7BB})->IsVisible());
    EXPECT_TRUE(panel->FindWidget(WidgetID(kTaggedItemsHeaderWidget + 1))->IsVisible());
    EXPECT_FALSE(panel->FindWidget(WidgetID(kTaggedItemsHeaderWidget + 4))->IsVisible());
    InterfacePtr<ITreeViewController> tags(panel->FindWidget(kTaggedItemTagsWidget), IID_ITREEVIEWCONTROLLER);
    ASSERT_EQ(tags->GetRowCount(), 1);
    InterfacePtr<IPanelControlData> cells(tags->GetRowWidget(0), IID_IPANELCONTROLDATA);
    // The first cell of a tag row holds the row number, so the cell of column n is at offset n +
    // 1. Offset 1 is the hidden column 0, and offset 2 is the column of width 40.
    EXPECT_FALSE(cells->FindWidget(WidgetID(kTaggedTagCellWidget + 1))->IsVisible());
    IControlView* level1 = cells->FindWidget(WidgetID(kTaggedTagCellWidget + 2));
    EXPECT_TRUE(level1->IsVisible());
    const PMReal start = cells->FindWidget(WidgetID(kTaggedTagCellWidget))->GetFrame().Right() + 10;
    EXPECT_EQ(level1->GetFrame().Left(), start);
    // Three shown cells share the row after the number cell, 10 points each
    // kept free.
    const PMReal share = tags->GetRowWidget(0)->GetFrame().Width() - start - 30;
    // Widths are percentages of the share, rounded to whole points with halves going up. A share
    // of 321 gives 40 * 321 / 100 = 128.4, so 128.
    EXPECT_EQ(level1->GetFrame().Width(), std::floor(40 * share / 100 + 0.5));
}
