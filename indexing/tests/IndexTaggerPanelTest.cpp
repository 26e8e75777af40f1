// The index tagger panel as a user works it: choosing entries in the
// columns, moving between them, the tag buttons on a selected item (each one
// undo step), the enabling rules and the column layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DisplayListPort.h"
#include "CEventHandler.h"
#include "DocumentFixture.h"
#include "IApplication.h"
#include "IBooleanControlData.h"
#include "ICommandProcessor.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ITextControlData.h"
#include "IToolManager.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "IntNodeID.h"
#include "TabulonTestSupport.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/TaggerPanel.h"
#include "lists/IndexListFiles.h"
#include "panels/IndexTaggerPanel.h"
#include "prefs/TabulonPrefs.h"
#include "tags/ItemIndexTags.h"

namespace {

PMString PanelText(const char* text) { return PMString(text, PMString::kNoTranslate); }

}  // namespace

// Works the real panel through its widgets. The helpers that look up a widget go through Panel(),
// which shows the panel, so a test needs no separate step to open it. The panel's state and the
// preferences are shared between tests, and the two list files lie on disk, so SetUp and TearDown
// have to reset all of them.
class IndexTaggerPanelTest : public ::testing::Test {
protected:
    IndexTaggerPanelTest() : host_(tabulontest::LinkedTabulon()) {}
    void SetUp() override {
        SetDefaultTabulonPrefs();
        // Without this the choices, the active column and the tag row of an earlier test would
        // carry over.
        TaggerPanelState() = IndexTaggerPanelState();
        // The files are written before the panel is first shown, so that its columns start out
        // from these entries.
        Put(kEntryListFileName, "Tools\n\tHammers\n\t\tClaw\n\tSaws\n\t\tBand\nGlue\n");
        Put(kMfgListFileName, "Acme\n");
    }
    // The panel is hidden before the files are removed, so that a list it writes on closing is
    // removed too.
    void TearDown() override {
        ShowTaggerPanel(false);
        std::filesystem::remove(GetIndexListFile(kEntryListFileName).GetPath());
        std::filesystem::remove(GetIndexListFile(kMfgListFileName).GetPath());
        SetDefaultTabulonPrefs();
    }
    // Binary mode keeps the line ends exactly as given, and trunc drops what an earlier test may
    // have left in the file.
    static void Put(const char* name, const std::string& bytes) {
        std::ofstream(GetIndexListFile(name).GetPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Shows the panel and looks it up afresh on each call. The raw pointer returned is kept alive
    // by panel_, so it holds until the next call replaces panel_ or the fixture ends.
    IPanelControlData* Panel() {
        ShowTaggerPanel(true);
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IPanelMgr> panels(app, IID_IPANELMGR);
        InterfacePtr<IControlView> view(panels ? panels->QueryPanelView(WidgetID{kIndexTaggerPanelWidget}) : nullptr);
        panel_ = InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
        return panel_.get();
    }
    IControlView* Widget(int32_t id) { return Panel()->FindWidget(WidgetID(id)); }
    InterfacePtr<ITreeViewController> Tree(int32_t id) {
        return InterfacePtr<ITreeViewController>(Widget(id), IID_ITREEVIEWCONTROLLER);
    }
    // Joins the row texts in display order with "|", markers included, as in "
    // Glue|\xE2\x80\xA2Tools". A row without a text cell shows as "?". An empty result means no
    // rows, but a widget without a tree gives the same.
    std::string Rows(int32_t id) {
        InterfacePtr<ITreeViewController> tree = Tree(id);
        std::string rows;
        for (int32_t r = 0; tree && r < tree->GetRowCount(); ++r) {
            InterfacePtr<IPanelControlData> cells(tree->GetRowWidget(r), IID_IPANELCONTROLDATA);
            InterfacePtr<ITextControlData> text(cells ? cells->FindWidget(kRowTextWidget) : nullptr,
                                                IID_ITEXTCONTROLDATA);
            rows += (rows.empty() ? "" : "|") + (text ? text->GetString().GetUTF8String() : std::string("?"));
        }
        return rows;
    }
    // "?" stands for a widget that is missing or has no text, so that it cannot pass for an empty
    // field.
    std::string Text(int32_t id) {
        InterfacePtr<ITextControlData> text(Widget(id), IID_ITEXTCONTROLDATA);
        return text ? text->GetString().GetUTF8String() : "?";
    }
    // `row` is the displayed row, not the entry's place in the list; in a descending column row 0
    // is the last entry.
    void Choose(int32_t column, int32_t row) { Tree(kColumnListWidget + column)->Select(IntNodeID::Create(row), true); }
    // The assertion leaves just this helper, not the calling test, and prints the missing widget's
    // ID in hexadecimal.
    void Press(int32_t id) {
        InterfacePtr<IBooleanControlData> button(Widget(id), IID_IBOOLEANCONTROLDATA);
        ASSERT_TRUE(button) << std::hex << id;
        button->Select(true, true);
    }
    // A widget that is not found counts as disabled.
    bool Enabled(WidgetID id) {
        IControlView* view = Widget(id.Get());
        return view && view->IsEnabled();
    }
    // Sets the selection tool as well as the item, because the suite reports a single selected
    // item only while that tool is active.
    void SelectItem(const UIDRef& item) {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IToolManager> tools(app, IID_ITOOLMANAGER);
        ASSERT_TRUE(tools && tools->SetActiveTool(kLayoutSelectionToolBoss));
        InterfacePtr<ISelectionUtils> selector(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        UIDList list(item.GetDataBase());
        list.Append(item.GetUID());
        ASSERT_TRUE(selector->SelectPageItems(list, ISelectionUtils::kReplace, 0, 0));
    }
    static IndexTagList TagsOn(const UIDRef& item) {
        IndexTagList tags;
        GetItemIndexTags(item, tags);
        return tags;
    }
    hosttest::TestHost host_;
    InterfacePtr<IPanelControlData> panel_;
};

TEST_F(IndexTaggerPanelTest, ColumnsShowTheListsAndFollowTheChoice) {
    EXPECT_EQ(Rows(kColumnListWidget), " Acme");
    // Sorted by text, unlike the file, with the bullet on Tools because it has sub-entries. Level
    // 2 stays empty until a level 1 entry is chosen.
    EXPECT_EQ(Rows(kColumnListWidget + 1), " Glue|\xE2\x80\xA2Tools");
    EXPECT_EQ(Rows(kColumnListWidget + 2), "");
    Choose(kLevel1Column, 1);
    EXPECT_EQ(Text(kLevelEntryTextWidget), "Tools");
    EXPECT_EQ(Rows(kColumnListWidget + 2), "\xE2\x80\xA2Hammers|\xE2\x80\xA2Saws");
    // Choosing a row also makes its column the active one.
    EXPECT_EQ(TaggerPanelState().data.GetActiveColumnID(), kColumnFrameWidget + kLevel1Column);

    // Level 2 descending: its first row is Saws, and choosing it shows Band.
    Press(kColumnHeaderWidget + 2 * kLevel2Column + 1);
    EXPECT_EQ(Rows(kColumnListWidget + 2), "\xE2\x80\xA2Saws|\xE2\x80\xA2Hammers");
    Choose(kLevel2Column, 0);
    // The entry texts count from level 1, so level 2 has offset 1 here, while the column lists
    // count from the manufacturer and give it offset 2.
    EXPECT_EQ(Text(kLevelEntryTextWidget + 1), "Saws");
    EXPECT_EQ(Rows(kColumnListWidget + 3), " Band");

    // The active frame draws its border; the others draw nothing.
    host::ui::IUIDriver* driver = host::ui::Driver();
    // The port records the drawing operations instead of painting, so the border can be checked by
    // its numbers.
    DisplayListPort port;
    ASSERT_TRUE(driver->DrawWidget(Widget(kColumnFrameWidget + kLevel2Column), &port));
    const auto paints = port.OpsOf(DisplayOp::kPaint);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].stroked);
    EXPECT_FALSE(paints[0].filled);
    EXPECT_EQ(paints[0].strokeWeight, 2);
    EXPECT_EQ(paints[0].stroke.v[0], 0.4);
    EXPECT_EQ(paints[0].stroke.v[1], 0.6);
    EXPECT_EQ(paints[0].stroke.v[2], 0.8);
    const PMRect frame = Widget(kColumnFrameWidget + kLevel2Column)->GetFrame();
    // The border is drawn inside the widget's frame: 4 less in width and 12 less in height, taken
    // over both sides together.
    EXPECT_EQ(paints[0].bounds.Width(), frame.Width() - 4);
    EXPECT_EQ(paints[0].bounds.Height(), frame.Height() - 12);
    // Level 1 was active until a row in level 2 was chosen, so it must have lost its border.
    DisplayListPort other;
    driver->DrawWidget(Widget(kColumnFrameWidget + kLevel1Column), &other);
    EXPECT_TRUE(other.OpsOf(DisplayOp::kPaint).empty());

    // Right arrow and Tab step on, skipping the empty level 4; Shift+Tab
    // and Left arrow step back.
    struct Key {
        // The column the key is typed in, the key, its modifiers, and the column expected to be
        // active afterwards.
        int32_t column, key, modifiers, active;
    };
    // The steps build on one another: each key is typed in the column the step before made active.
    // Tab in level 3 wraps round to the manufacturer because nothing is chosen there and level 4
    // is empty; Shift+Tab passes over level 4 the same way back.
    const Key keys[] = {{kLevel2Column, kVirtualRightArrowKey, 0, kLevel3Column},
                        {kLevel3Column, kVirtualTabKey, 0, kMfgColumn},
                        {kMfgColumn, kVirtualTabKey, kShiftModifier, kLevel3Column},
                        {kLevel3Column, kVirtualLeftArrowKey, 0, kLevel2Column}};
    for (const Key& k : keys) {
        SCOPED_TRACE(k.active);
        WidgetKeyEvent event;
        event.key = k.key;
        event.modifiers = k.modifiers;
        driver->TypeKey(Widget(kColumnListWidget + k.column), event);
        EXPECT_EQ(TaggerPanelState().data.GetActiveColumnID(), kColumnFrameWidget + k.active);
    }
    // From level 4, with the manufacturer column hidden: on to level 1.
    const int32_t widths[kTaggerColumnCount] = {0, 25, 25, 25, 25};
    std::copy(std::begin(widths), std::end(widths), TabulonPrefs().taggerColumnWidths);
    LayoutTaggerColumns(Panel(), 0, 0);
    // Level 4 is empty and the keys skip it, so it is made active directly.
    SetActiveColumn(Panel(), kColumnFrameWidget + kLevel4Column, true);
    WidgetKeyEvent right;
    right.key = kVirtualRightArrowKey;
    driver->TypeKey(Widget(kColumnListWidget + kLevel4Column), right);
    EXPECT_EQ(TaggerPanelState().data.GetActiveColumnID(), kColumnFrameWidget + kLevel1Column);
}

TEST_F(IndexTaggerPanelTest, AddingTheFirstSubEntryGivesTheParentItsBullet) {
    Choose(kLevel1Column, 0);  // Glue
    // The chooser starts at item 4, the manufacturer, which is the last one enabled while that
    // column is shown. The script moves it to item 1, Level 2, so that Epoxy goes under the chosen
    // Glue.
    hosttest::LoadUIScript(R"([ { "dialog": 264, "plugin": "0x13C700", "do": [ { "check": "0x13C768", "select": 4 }, { "set": "0x13C768", "select": 1 },
        { "set": "0x13C769", "text": "Epoxy" }, { "press": "kOKButtonWidgetID" } ] } ])");
    Press(kAddListEntryButton.Get());
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Rows(kColumnListWidget + 1), "\xE2\x80\xA2Glue|\xE2\x80\xA2Tools");
    EXPECT_EQ(Rows(kColumnListWidget + 2), " Epoxy");
    // The file is read after the panel has closed, by which time the changed list has been
    // written.
    ShowTaggerPanel(false);
    std::ifstream in(GetIndexListFile(kEntryListFileName).GetPath(), std::ios::binary);
    // The extra parentheses round the first argument keep the line from being read as a function
    // declaration.
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is written in sorted order, with one tab per level and CR LF line ends, although
    // the test's own file had Tools first and bare line feeds.
    EXPECT_EQ(written, "Glue\r\n\tEpoxy\r\nTools\r\n\tHammers\r\n\t\tClaw\r\n\tSaws\r\n\t\tBand\r\n");
}

TEST_F(IndexTaggerPanelTest, TagButtonsEachMakeOneUndoStep) {
    hosttest::DocumentFixture doc(1);
    // The item is selected and the entries are chosen before the first button is pressed, since a
    // new tag takes its texts from the columns and goes on the selected item.
    SelectItem(doc.Item(0));
    Choose(kMfgColumn, 0);
    Choose(kLevel1Column, 1);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // Performs one action and checks that it added exactly one undo step and left `tags` tags on
    // the item. Scripts for expected alerts have to be loaded before the call, because an
    // unscripted alert fails the check.
    const auto step = [&](const char* what, auto&& act, std::size_t tags) {
        SCOPED_TRACE(what);
        const int32_t before = processor->GetUndoStepCount(doc.DB());
        act();
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), before + 1);
        EXPECT_EQ(TagsOn(doc.Item(0)).size(), tags);
    };
    step("new", [&] { Press(kNewTagButton.Get()); }, 1);
    // The new tag is listed by its number, counted from 1, and its texts appear in the fields
    // below without a row being chosen by hand.
    EXPECT_EQ(Rows(kTagListWidget.Get()), "1");
    EXPECT_EQ(Text(kTagMfgFieldWidget.Get()), "Acme");
    EXPECT_EQ(Text(kTagLevelFieldWidget), "Tools");
    // The same texts make a second, equal tag; duplicates are not refused. The new row, 1 counted
    // from 0, becomes the current one, which is the row the replace below works on.
    step("new again", [&] { Press(kNewTagButton.Get()); }, 2);
    EXPECT_EQ(TaggerPanelState().data.GetTagRow(), 1);

    Choose(kLevel1Column, 0);  // Glue
    step("replace", [&] { Press(kReplaceTagButton.Get()); }, 2);
    EXPECT_EQ(TagsOn(doc.Item(0))[1].level[0].GetUTF8String(), "Glue");

    // The copy holds both tags. Appending adds them to the two already there, which gives 4;
    // pasting then puts the copied two in place of those four.
    Press(kCopyTagsButton.Get());
    EXPECT_TRUE(Enabled(kPasteTagsButton));
    step("append", [&] { Press(kAppendTagsButton.Get()); }, 4);
    step("paste", [&] { Press(kPasteTagsButton.Get()); }, 2);

    // Deleting the last row selects the new last row.
    SelectTagRow(Panel(), 1);
    hosttest::LoadUIScript(R"([ { "alert": { "contains": "tag 2" }, "press": 1 } ])");
    step("delete", [&] { Press(kDeleteTagButton.Get()); }, 1);
    EXPECT_EQ(TaggerPanelState().data.GetTagRow(), 0);
    hosttest::LoadUIScript(R"([ { "alert": { "contains": "every index tag" }, "press": 1 } ])");
    step("clear", [&] { Press(kClearTagsButton.Get()); }, 0);
    // With no tags left on the item there is nothing to copy.
    EXPECT_FALSE(Enabled(kCopyTagsButton));

    // One undo takes back the clearing alone, so the tag that was left after the delete returns.
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(TagsOn(doc.Item(0)).size(), 1u);
}

TEST_F(IndexTaggerPanelTest, PropertiesEditsThePageTextOfTheChosenRow) {
    hosttest::DocumentFixture doc(1);
    SelectItem(doc.Item(0));
    // Opens the panel before the row is cleared; otherwise Press() would open it after that.
    Panel();
    // -1 stands for no chosen row. The button still answers, with an error instead of the dialog.
    TaggerPanelState().data.SetTagRow(-1);
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error", "text": "Invalid item index" }, "press": 1 } ])");
    Press(kTagPropertiesButton.Get());
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 1u);

    // With a row: the dialog edits that tag's page text, and its row shows it.
    Choose(kLevel1Column, 0);
    Press(kNewTagButton.Get());
    // The dialog must open with an empty page text, since a tag made by the New button has none.
    hosttest::LoadUIScript(R"([ { "dialog": 277, "plugin": "0x13C700", "do": [ { "check": "0x13C703", "text": "" },
        { "set": "0x13C703", "text": "see p. 12" }, { "press": "kOKButtonWidgetID" } ] } ])");
    Press(kTagPropertiesButton.Get());
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    ASSERT_EQ(TagsOn(doc.Item(0)).size(), 1u);
    EXPECT_EQ(TagsOn(doc.Item(0))[0].pageText.GetUTF8String(), "see p. 12");
    // The star marks a tag that has a page text.
    EXPECT_EQ(Rows(kTagListWidget.Get()), "1*");
    // Replace overwrites the whole tag, its page text too.
    Press(kReplaceTagButton.Get());
    EXPECT_EQ(TagsOn(doc.Item(0))[0].pageText.GetUTF8String(), "");
}

// Read from the table: newTag needs the first and fourth flags, and replaceTag the third as well.
// properties and deleteTag need the second and third, clearTags and copyTags the second alone,
// pasteTags and appendTags the first and fifth. The last row shows that replaceTag does not depend
// on the second flag, while properties does.
TEST(IndexTaggerButtons, EnablingRulesOverTheSelectionAndTheChoice) {
    struct Case {
        bool s, h, r, e, c;
        TaggerButtonStates want;
    };
    //                                         new    repl   props  delete clear  copy   paste  append
    const Case cases[] = {
        {true, true, true, true, true, {true, true, true, true, true, true, true, true}},
        {false, false, false, false, false, {false, false, false, false, false, false, false, false}},
        {true, false, false, true, false, {true, false, false, false, false, false, false, false}},
        {true, true, false, true, true, {true, false, false, false, true, true, true, true}},
        {false, true, true, true, true, {false, false, true, true, true, true, false, false}},
        {true, true, true, false, false, {false, false, true, true, true, true, false, false}},
        {true, false, true, true, true, {true, true, false, false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        // Prints the five flags as digits, so the fourth row shows as 11011.
        SCOPED_TRACE(::testing::Message() << c.s << c.h << c.r << c.e << c.c);
        const TaggerButtonStates b = TaggerTagButtonStates(c.s, c.h, c.r, c.e, c.c);
        EXPECT_EQ(b.newTag, c.want.newTag);
        EXPECT_EQ(b.replaceTag, c.want.replaceTag);
        EXPECT_EQ(b.properties, c.want.properties);
        EXPECT_EQ(b.deleteTag, c.want.deleteTag);
        EXPECT_EQ(b.clearTags, c.want.clearTags);
        EXPECT_EQ(b.copyTags, c.want.copyTags);
        EXPECT_EQ(b.pasteTags, c.want.pasteTags);
        EXPECT_EQ(b.appendTags, c.want.appendTags);
    }
}

TEST(IndexTaggerLayout, HiddenColumnsGiveTheirShareToTheOthers) {
    const int32_t widths[kTaggerColumnCount] = {0, 40, 30, 30, 0};
    // Gives a left and a right edge per column. A column starts 10 after the one before it ends: 0
    // + 261 = 261, then 271 + 196 = 467, then 477 + 196 = 673.
    const auto edges = TaggerColumnEdges(widths, 0, 683);
    // Three shown: 683 - 30 = 653 points shared, each share rounded.
    EXPECT_EQ(edges[0][0], 0);
    EXPECT_EQ(edges[0][1], 0);
    // The hidden manufacturer takes neither width nor gap, so level 1 starts at the area's left
    // edge.
    EXPECT_EQ(edges[1][0], 0);
    EXPECT_EQ(edges[1][1], 261);  // 261.2
    EXPECT_EQ(edges[2][0], 271);
    EXPECT_EQ(edges[2][1], 467);  // 271 + 195.9
    EXPECT_EQ(edges[3][0], 477);
    EXPECT_EQ(edges[3][1], 673);  // cut to the area's right edge less 10
    EXPECT_EQ(edges[4][1], 0);
}

TEST_F(IndexTaggerPanelTest, AColumnOfWidthZeroIsHidden) {
    const int32_t widths[kTaggerColumnCount] = {0, 25, 25, 25, 25};
    std::copy(std::begin(widths), std::end(widths), TabulonPrefs().taggerColumnWidths);
    LayoutTaggerColumns(Panel(), 0, 0);
    // A column's container and its frame are separate widgets, and both have to be hidden.
    EXPECT_FALSE(Widget(kColumnContainerWidget)->IsVisible());
    EXPECT_FALSE(Widget(kColumnFrameWidget)->IsVisible());
    EXPECT_TRUE(Widget(kColumnContainerWidget + 1)->IsVisible());
    EXPECT_EQ(Widget(kColumnContainerWidget + 1)->GetFrame().Left(), 0);
    EXPECT_EQ(Widget(kColumnContainerWidget + 1)->GetFrame().Right(), 161);  // (683 - 40) / 4, rounded
}

TEST_F(IndexTaggerPanelTest, TheTagListFollowsTagChangesOfTheFrontDocument) {
    hosttest::DocumentFixture doc(1);
    SelectItem(doc.Item(0));
    // The panel is open before the tags change, so what follows tests the update and not the first
    // filling.
    Panel();
    EXPECT_EQ(Rows(kTagListWidget.Get()), "");
    IndexTag tag;
    tag.level[0] = PanelText("Glue");
    tag.pageText = PanelText("p. 3");
    // The tags are set directly on the item, not with the panel's buttons, so the panel can learn
    // of them only through the change itself. Both have a page text, which gives both rows a star.
    ASSERT_EQ(SetItemIndexTags(doc.Item(0), {tag, tag}), 0);
    EXPECT_EQ(Rows(kTagListWidget.Get()), "1*|2*");
    // The field fills although the test chose no row in the tag list.
    EXPECT_EQ(Text(kTagLevelFieldWidget), "Glue");
}

TEST_F(IndexTaggerPanelTest, AResizeKeepsTheLimitsAndWidensTheColumns) {
    // The same widget is read before and after the resize, which moves the columns in place.
    IControlView* first = Widget(kColumnContainerWidget);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetFrame().Right(), 127);  // (683 - 50) / 5, rounded
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IPanelMgr> panels(app, IID_IPANELMGR);
    ASSERT_TRUE(panels->ResizePanel(WidgetID{kIndexTaggerPanelWidget}, 903, 200));
    InterfacePtr<IControlView> view(panels->QueryPanelView(WidgetID{kIndexTaggerPanelWidget}));
    EXPECT_EQ(view->GetFrame().Width(), 903);
    // The height asked for was 200; the panel does not go below 370, while the width of 903 is
    // taken as given.
    EXPECT_EQ(view->GetFrame().Height(), 370);
    EXPECT_EQ(first->GetFrame().Right(), 167);  // (883 - 50) / 5, rounded
    // The second column starts 10 after the first one ends: 167 + 10.
    EXPECT_EQ(Widget(kColumnContainerWidget + 1)->GetFrame().Left(), 177);
    // The frame reaches 2 beyond the right edge of its container, 167 + 2.
    EXPECT_EQ(Widget(kColumnFrameWidget)->GetFrame().Right(), 169);
}
