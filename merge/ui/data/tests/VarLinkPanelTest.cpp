// The variable links panel driven headless over a document with a text
// frame, a graphic frame, a group led by a graphic frame and a table: what
// it shows for each selection, the link it assigns and the placeholder it
// inserts, its refusals of bad keys, remove, merge now and proof, the
// column drop-downs, its width, the refresh word and the edit button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "DataDialogsTestSupport.h"
#include "DocumentFixture.h"
#include "IActiveContext.h"
#include "IApplication.h"
#include "ILayoutViewTransform.h"
#include "IToolManager.h"
#include "LayoutModel.h"
#include "IBooleanControlData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanelSizeConstraints.h"
#include "IItemLockUtils.h"
#include "StoryComposition.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "ITableUtils.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "StandInControl.h"
#include "bus/ModuleCodes.h"
#include "core/ActiveModeWord.h"
#include "core/CoreGlobals.h"
#include "core/prefs/AppPrefs.h"
#include "dates/Clock.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "docops/tests/WalkTestSupport.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "links/AttachedData.h"
#include "links/tests/DataTagSupport.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "system/SystemServices.h"
#include "ui/data/PriceStyleDialog.h"
#include "ui/data/SearchCriteriaDialog.h"
#include "ui/links/AssignPhDialog.h"
#include "ui/links/VariableLinksDialog.h"
#include "ui/links/panel/VarLinkPanelIDs.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"
#include "ui/links/panel/VariableLinkDragDrop.h"
#include "ui/merge/MainPrefsDialog.h"

namespace {

using namespace uidatatest;

// The tests address the items by their order here: 0 is the text frame "Dear customer", 1 the
// graphic frame, 2 the group, 3 the text frame that receives tables. Adding or moving an item
// shifts the numbers used throughout. The text matters too: offset 5 lies just behind "Dear ".
constexpr char kVarLinkPanelLayout[] = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [100, 100, 300, 200],
     "text": {"paragraphs": [{"runs": [{"text": "Dear customer"}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [100, 300, 200, 400]},
    {"type": "group", "items": [
      {"type": "frame", "content": "graphic", "bounds": [400, 100, 450, 150]},
      {"type": "frame", "content": "text", "bounds": [400, 200, 450, 250]}]},
    {"type": "frame", "content": "text", "bounds": [100, 500, 400, 700],
     "text": {"paragraphs": [{"runs": [{"text": "T"}]}]}}]}]})";

// Starts a host with the rules module, two records and an open document for each test. The panel
// itself is shown only at the first call of Panel(), so a test can first set the mode, the
// preferences or more records that the panel should start with.
class VarLinkPanel : public DataDialogTest {
protected:
    void SetUp() override {
        StartHost({.rules = true});
        MakeSet();
        // The defaults come first, because the lines below override some of them.
        SetDefaultAppPrefs(false);
        ActiveModeWord = 0;
        AppPrefs().keyWidgetsOffInMergeMode = 0;
        AppPrefs().linkPanelShowAll = 0;
        // The order counts: City becomes row 0 and Name row 1 of the record list, and the drag
        // tests address the rows by number.
        PutLink("City", "City");
        PutLink("Name", "Name");
        FreshDocument();
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        panels_ = InterfacePtr<IPanelMgr>(app, IID_IPANELMGR);
        utils_ = InterfacePtr<ISelectionUtils>(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        // Both words are cleared last, after the records are stored and the document is open, so
        // each test starts without a pending key request or reload.
        PlaceholderKeyFlag = 0;
        PanelRefreshFlag = 0;
    }
    void TearDown() override {
        // The handle exists only if the test has read a link through SelectionLink.
        if (auxKeys_) DisposeHandle(auxKeys_);
        // A test that never called Panel() has nothing to hide. The panel is hidden while the
        // reference is still held, and the window goes before the document it shows.
        if (panel_) panels_->HidePanel(kVarLinkPanel);
        panel_.reset();
        window_.reset();
        doc_.reset();
        utils_.reset();
        panels_.reset();
        // Several tests leave the price mode on, so it is switched off here for whatever runs
        // next.
        ActiveModeWord = 0;
        PlaceholderKeyFlag = 0;
        DataDialogTest::TearDown();
    }
    void FreshDocument() {
        // The window is released before its document. The explicit reset of the document matters
        // as well: the assignment alone would build the new fixture before destroying the old one.
        // References taken from the old document are stale afterwards.
        window_.reset();
        doc_.reset();
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kVarLinkPanelLayout});
        window_ = hosttest::OpenLayoutWindow(doc_->Doc());
    }
    // A toggle changes its state on each click.
    void Click(WidgetID id) {
        InterfacePtr<IBooleanControlData> toggle(Panel()->FindWidget(id), IID_IBOOLEANCONTROLDATA);
        ASSERT_TRUE(toggle);
        if (toggle->IsSelected())
            toggle->Deselect();
        else
            toggle->Select();
    }
    // Shows the panel on first use and keeps its interface for the rest of the test. It returns a
    // value, so a failed show is recorded with EXPECT and does not stop the test here.
    IPanelControlData* Panel() {
        if (!panel_) {
            EXPECT_TRUE(panels_->ShowPanel(kVarLinkPanel));
            InterfacePtr<IControlView> view(panels_->QueryPanelView(kVarLinkPanel));
            panel_ = InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
        }
        return panel_.get();
    }
    // A push button is selected and let go again, so the next Press is a change of state once
    // more. Toggles that keep their state go through Click.
    void Press(WidgetID id) {
        InterfacePtr<IBooleanControlData> button(Panel()->FindWidget(id), IID_IBOOLEANCONTROLDATA);
        ASSERT_TRUE(button);
        button->Select();
        button->Deselect();
    }
    void SetText(WidgetID id, const std::string& text) {
        // Marked as not translatable, so typed text is taken as it is and never looked up as a
        // string key.
        SetWidgetTextTranslatable(Panel(), id, PMString(text.c_str(), PMString::kNoTranslate), false);
    }
    // The shown text, a key as its translation.
    std::string Text(WidgetID id) {
        const std::string raw = GetWidgetText(Panel(), id).GetUTF8String();
        return PMString(raw.c_str(), PMString::kTranslateDuringCall).GetUTF8String();
    }
    void SelectItem(int item) {
        ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_->Item(item)), ISelectionUtils::kReplace, 0, 0));
    }
    UIDRef Story(int item = 0) { return datatagtest::StoryOfFrame(doc_->Item(item)); }
    // Offsets count in the story of item 0. A length of 0 gives an insertion point, for example
    // (5, 0) between "Dear " and "customer".
    void SelectText(int32_t start, int32_t length) { ASSERT_TRUE(utils_->SelectTextRange(Story(), start, length)); }
    std::string StoryText(int item = 0) {
        // Converted to UTF-8 so that the text can be compared with plain literals, including the
        // placeholder's « and ».
        const std::u16string text = datatagtest::Text(Story(item));
        return PMString(text, PMString::kNoTranslate).GetUTF8String();
    }
    // Inserts a two-by-two table behind the "T" of the fourth item's story. The table's reference
    // is read from the command's item list, so the command has to be processed first.
    UIDRef AddTable() {
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        InterfacePtr<ICommand> cmd(tables->BuildNewTableCmd(Story(3), 1, 2, 2, {}));
        EXPECT_TRUE(cmd);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return cmd->GetItemList().GetRef(0);
    }
    // The link the selection carries, read through the suites.
    dbLinkRec SelectionLink() {
        dbLinkRec link{};
        // Starts at -1, the value the tests read as "no link"; a selection kind that is not
        // handled below keeps it.
        link.loadState = -1;
        // One handle is made on the first call and used for all later ones. Each returned record
        // points to that same handle, so its auxiliary keys must be compared before the next call
        // reads another link.
        link.auxKey = auxKeys_ ? auxKeys_ : (auxKeys_ = NewHandleClear(0));
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
        int32_t start = -1, length = -1, linkStart = -1, linkLength = -1;
        UIDRef story;
        UIDList items;
        // Each kind of selection has its own way in: text by its range, table cells by their grid
        // area, frames by the list of items. The target is fetched first and then handed back to
        // the same suite to ask for the link.
        switch (GetSelectionSuiteKind(context.get())) {
        case 2:
            GetTextTargetViaTextSuite(context.get(), &start, &length, &story, 0);
            GetVarLinkViaTextSuite(context.get(), start, length, &link, &linkStart, &linkLength, 0);
            break;
        case 3: {
            GridArea area;
            GetTableCellRangeViaTableSuite(context.get(), &area, 0);
            GetVarLinkViaTableSuite(context.get(), area, &link, &linkStart, &linkLength, 0);
            break;
        }
        case 5:
            GetSelectedFramesViaFrameSuite(context.get(), &items, 0);
            GetVarLinkViaFrameSuite(context.get(), items, &link, 0);
            break;
        default: break;
        }
        return link;
    }
    // Puts `text` into the cell at `row`, `column` of `table`.
    void FillCell(const UIDRef& table, int32_t row, int32_t column, const std::u16string& text) {
        InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
        int32_t start = 0, length = 0;
        UIDRef story;
        ASSERT_TRUE(tables->GetCellTextRange(table, row, column, true, &story, &start, &length));
        // Inserted at the start of the cell, so text already in the cell is pushed behind the new
        // text and not replaced.
        ASSERT_EQ(datatagtest::Insert(story, start, text), 0);
    }
    // Selects the cell to read its link, so the earlier selection is lost. The area's end is
    // exclusive: cell (1, 1) is the area (1, 1, 2, 2).
    dbLinkRec CellLink(const UIDRef& table, int32_t row, int32_t column) {
        utils_->DeselectAll();
        EXPECT_TRUE(utils_->SelectTableArea(table, GridArea(row, column, row + 1, column + 1), ISelectionUtils::kReplace,
                                            0, 0));
        return SelectionLink();
    }
    bool Shown(WidgetID id) { return Panel()->FindWidget(id)->IsVisible(); }
    // The count covers the document's whole life, so the tests take it before an action and
    // compare the difference.
    int32_t UndoSteps() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        return processor->GetUndoStepCount(doc_->DB());
    }
    // A running total as well; compare it with a value taken before the action.
    static int32_t Beeps() {
        InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
        return beep->GetBeepCount();
    }
    // Counts the recorded calls with one selector since the module's calls were last cleared.
    static size_t RuleCalls(int32_t selector) {
        size_t n = 0;
        for (const auto& call : bustest::BusTestHost::Control(IID_IRULESMODULE)->Calls())
            n += call.selector == selector ? 1 : 0;
        return n;
    }
    int32_t Icon(WidgetID id) { return Panel()->FindWidget(id)->GetRsrcID().Get(); }

    std::unique_ptr<hosttest::DocumentFixture> doc_;
    InterfacePtr<IPMUnknown> window_;
    InterfacePtr<IPanelMgr> panels_;
    InterfacePtr<ISelectionUtils> utils_;
    // Null until Panel() is first called, which also tells TearDown whether there is a panel to
    // hide.
    InterfacePtr<IPanelControlData> panel_;
    // Owned by the fixture and shared by the records that SelectionLink returns; it is disposed of
    // in TearDown.
    MemHandle auxKeys_ = nullptr;
};

// The kind of each selection shows in the assign button's title, the mode
// toggle's icon and whether the mode may be switched; a page-item
// selection forces the link mode.
TEST_F(VarLinkPanel, EachSelectionKindShowsItsTitleIconAndMode) {
    const UIDRef table = AddTable();
    enum class Pick { nothing, range, caret, cells, textFrame, graphic, group };
    // One row for each selection with the title, the icon and the enabled states it should give.
    // All rows are checked against the same open panel, so they also test the change from one kind
    // to the next.
    const struct {
        const char* what;
        Pick pick;
        const char* title;
        int32_t icon;
        bool modeSwitch;
        bool assign;
    } cases[] = {
        {"1 nothing", Pick::nothing, "Assign", 20004, false, false},
        {"2 text range", Pick::range, "Assign", 20004, true, true},
        {"2 insertion point", Pick::caret, "Insert", 20004, true, true},
        {"3 cells", Pick::cells, "Assign", 20004, true, true},
        {"4 text frame", Pick::textFrame, "Tag Box", 20008, false, true},
        {"5 graphic frame", Pick::graphic, "Tag Picture", 20008, false, true},
        {"5 group led by a graphic", Pick::group, "Tag Picture", 20008, false, true},
    };
    IPanelControlData* panel = Panel();
    // Table tagging chosen for text stays the text's choice, but items force
    // the link mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty selection, so nothing of the previous kind can carry
        // over.
        utils_->DeselectAll();
        switch (c.pick) {
        case Pick::nothing: break;
        case Pick::range: SelectText(0, 4); break;
        case Pick::caret: SelectText(2, 0); break;
        case Pick::cells:
            ASSERT_TRUE(utils_->SelectTableArea(table, GridArea(0, 0, 1, 1), ISelectionUtils::kReplace, 0, 0));
            break;
        case Pick::textFrame: SelectItem(0); break;
        case Pick::graphic: SelectItem(1); break;
        case Pick::group: SelectItem(2); break;
        }
        EXPECT_EQ(Text(kVlpAssign), c.title);
        EXPECT_EQ(Icon(kVlpModeToggle), c.icon);
        // With nothing selected the toggle is expected to be enabled too, although that row says
        // false; it is the page items that switch it off.
        EXPECT_EQ(IsWidgetEnabled(panel, kVlpModeToggle), c.modeSwitch || c.pick == Pick::nothing);
        EXPECT_EQ(IsWidgetEnabled(panel, kVlpAssign), c.assign);
        EXPECT_EQ(IsWidgetEnabled(panel, kVlpRemove), false) << "nothing linked yet";
    }
    SelectText(0, 4);
    Click(kVlpModeToggle);
    EXPECT_EQ(Icon(kVlpModeToggle), 20007) << "table tagging";
    utils_->DeselectAll();
    SelectItem(1);
    EXPECT_EQ(Icon(kVlpModeToggle), 20008) << "items force the link mode";
    // The table-tagging choice made above outlives the item selection: the icon goes 20007, 20008
    // for the items, and back to 20007.
    SelectText(0, 4);
    EXPECT_EQ(Icon(kVlpModeToggle), 20007) << "text gets its own mode back";
}

// At an insertion point the placeholder is inserted: the key shows only
// with the preview preference and then only when it is not "1" or the
// engine asks for keys.
TEST_F(VarLinkPanel, AnInsertionPointGetsThePlaceholderWithTheKeyOnlyWhenAsked) {
    // The key shows in two of the rows: "7" with the preview on, and "1" with the preview and the
    // key flag on. With the preview off even "7" stays out of the text, though it was typed as the
    // key.
    const struct {
        const char* key;
        uint8_t preview;
        int16_t keyFlag;
        const char* inserted;
    } cases[] = {
        {"1", 0, 0, "«City» "},
        {"1", 1, 0, "«City» "},
        {"7", 0, 0, "«City» "},
        {"7", 1, 0, "«City(7)» "},
        {"1", 1, 1, "«City(1)» "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " preview " + std::to_string(c.preview) + " flag " +
                     std::to_string(c.keyFlag));
        // Each case needs the untouched text, since the placeholder of the case before would shift
        // the offsets.
        FreshDocument();
        // In this panel the preference acts as the preview switch: when it is 1, an assignment is
        // followed by a proof.
        AppPrefs().linkPanelShowAll = c.preview;
        PlaceholderKeyFlag = c.keyFlag;
        SelectText(5, 0);
        SelectDropDownItemByText(Panel(), kVlpRecordPopup, PMString("City", PMString::kNoTranslate), true);
        SetText(kVlpKey, c.key);
        const int32_t steps = UndoSteps();
        Press(kVlpAssign);
        EXPECT_EQ(EngineStatus, 0);
        if (c.preview) {
            // The proof is a step of its own after the assignment's.
            EXPECT_EQ(MergeState.recordMode, 2) << "proofed";
            EXPECT_EQ(PlaceholderKeyFlag, 0) << "the proof clears the key flag";
            // Has to hold before the undo below, which relies on the proof being the last step.
            ASSERT_EQ(UndoSteps(), steps + 2);
            InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
            // Takes back the proof alone. The assignment stays, so the comparison below sees the
            // placeholder as it was inserted.
            ASSERT_TRUE(processor->Undo(doc_->DB()));
        } else {
            EXPECT_EQ(UndoSteps(), steps + 1);
        }
        // For key "7" with the preview on, the whole story reads "Dear «City(7)» customer": the
        // insertion at offset 5 brings its own trailing space.
        EXPECT_EQ(StoryText(), std::string("Dear ") + c.inserted + "customer");
        EngineStatus = 0;
        AppPrefs().linkPanelShowAll = 0;
    }
}

// The record assigned to a frame: format 6, kind 0, the chosen names, the
// key, notes cut at 255 and the auxiliary keys without the empty item.
TEST_F(VarLinkPanel, AssignBuildsTheLinkFromTheWidgets) {
    SelectItem(1);
    IPanelControlData* panel = Panel();
    SelectDropDownItemByText(panel, kVlpRecordPopup, PMString("Name", PMString::kNoTranslate), true);
    // Exactly the longest key that is accepted; the test after this one refuses 65 characters.
    SetText(kVlpKey, std::string(64, 'k'));
    SetText(kVlpNote1, std::string(300, 'n'));
    // The blank item between the commas must vanish, which leaves A and B.
    SetText(kVlpAuxKeys, "A, ,B");
    SetWidgetOn(panel, kVlpLock, true);
    const int32_t steps = UndoSteps();
    Press(kVlpAssign);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(UndoSteps(), steps + 1) << "one undo step";
    const dbLinkRec link = SelectionLink();
    ASSERT_EQ(link.loadState, 0);
    EXPECT_EQ(Str(link.extractionRecord), "Name");
    EXPECT_EQ(Str(link.key), std::string(64, 'k')) << "64 characters are accepted";
    // The first byte holds the length, and 255 is the most it can express, so 300 typed characters
    // are stored as 255.
    EXPECT_EQ(link.note1[0], 255);
    EXPECT_EQ(link.lk, 1);
    ASSERT_TRUE(link.auxKey);
    ASSERT_EQ(GetHandleSize(link.auxKey), 4);
    // The keys lie one after the other, each behind a length byte: 1, A, 1, B, four bytes in all.
    // The literal is split because "\x01A" would be read as the single hexadecimal escape 0x1A.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(*link.auxKey), 4), std::string("\x01" "A" "\x01" "B", 4));
    // The panel shows what it assigned and offers to replace and remove it.
    EXPECT_EQ(Text(kVlpAssign), "Replace");
    EXPECT_TRUE(IsWidgetEnabled(panel, kVlpRemove));
    EXPECT_EQ(Icon(kVlpLockIcon), 20109);
    // The field is filled again from the stored keys, so the typed "A, ,B" comes back in its tidy
    // form.
    EXPECT_EQ(Text(kVlpAuxKeys), "A, B");
}

// Refused keys leave the selection unlinked and say why.
TEST_F(VarLinkPanel, BadKeysAndAuxiliaryKeysAssignNothing) {
    // A refusal shows in one of three ways: a status, a hint with a beep and an emptied field, or
    // an alert. The row with kept spaces is the one case that is accepted, and it expects none of
    // them.
    const struct {
        const char* what;
        std::string key;
        std::string auxKeys;
        uint8_t trim;
        int16_t status;
        bool hint;
        int32_t error;
    } cases[] = {
        {"65 characters", std::string(65, 'k'), "", 0, 89, false, 0},
        {"empty key", "", "", 0, 0, true, 0},
        {"spaces, trimmed", "   ", "", 1, 0, true, 0},
        {"spaces, kept", "   ", "", 0, 0, false, 0},
        {"long auxiliary key", "5", "A, " + std::string(65, 'x'), 0, 0, false, 304},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        // The preference decides here whether a key is trimmed. With 1, three spaces count as an
        // empty key; with 0 they are a key in their own right.
        AppPrefs().priceModeLinks = c.trim;
        SelectItem(1);
        SetText(kVlpKey, c.key);
        SetText(kVlpAuxKeys, c.auxKeys);
        ClearEvents();
        const int32_t beeps = Beeps();
        // Taken right before the press. The unsigned difference below stays right even if the tick
        // counter wraps in between.
        const uint32_t ticks = TickCount();
        EngineStatus = 0;
        Press(kVlpAssign);
        EXPECT_EQ(EngineStatus, c.status);
        if (c.hint) {
            EXPECT_EQ(Beeps(), beeps + 1);
            EXPECT_GE(TickCount() - ticks, 30u) << "the hint waits on the host clock";
            EXPECT_EQ(Text(kVlpKey), "");
        }
        const bool linked = SelectionLink().loadState == 0;
        // True only for three spaces without trimming. Every other row must leave the fresh
        // document's frame without a link.
        EXPECT_EQ(linked, c.key == "   " && !c.trim) << "only a kept key of spaces is a key";
        const auto alerts = Alerts();
        EXPECT_EQ(alerts.size(), c.error ? 1u : 0u);
        if (c.error) {
            int32_t start = 0, end = 0;
            // The panel selects the key it refuses: "A, " takes the offsets 0 to 2, so the long
            // key starts at 3 and ends at 3 + 65 = 68.
            GetWidgetRange(Panel(), kVlpAuxKeys, &start, &end);
            EXPECT_EQ(start, 3);
            EXPECT_EQ(end, 68);
        }
        AppPrefs().priceModeLinks = 0;
        EngineStatus = 0;
    }
}

TEST_F(VarLinkPanel, RemoveMergeNowAndProofReachTheSelection) {
    SelectItem(1);
    SetText(kVlpKey, "9");
    Press(kVlpAssign);
    ASSERT_EQ(SelectionLink().loadState, 0);
    // Cleared so that the 1 below can come only from the merge button.
    MergeState.recordMode = 0;
    Press(kVlpMergeNow);
    EXPECT_EQ(MergeState.recordMode, 1) << "a one-off merge of the selection";
    EngineStatus = 0;
    Press(kVlpRemove);
    EXPECT_EQ(SelectionLink().loadState, -1);
    // The title goes from "Replace" back to the one for an unlinked graphic frame.
    EXPECT_EQ(Text(kVlpAssign), "Tag Picture");
    EXPECT_FALSE(IsWidgetEnabled(Panel(), kVlpRemove));
}

// The price mode's column drop-downs: one entry per configured column and
// one for "up to the last column".
TEST_F(VarLinkPanel, TwentyColumnsGiveTwentyOneEntries) {
    // Set before the panel is first shown, so that it comes up in the price mode with the column
    // count below.
    ActiveModeWord = 1;
    AppPrefs().tableTaggerCount = 20;
    IPanelControlData* panel = Panel();
    for (WidgetID id : {kVlpFirstColumn, kVlpLastColumn}) {
        EXPECT_EQ(GetDropDownCount(panel, id), 21);
        PMString last;
        // Entries count from 0: the columns take 0 to 19 and "Last Column" is entry 20, so entry 1
        // reads "Column 1". The index goes in by address and is set again before the second call.
        int32_t index = 20;
        GetDropDownItemText(last, panel, id, &index);
        EXPECT_EQ(last.GetUTF8String(), "Last Column");
        index = 1;
        GetDropDownItemText(last, panel, id, &index);
        EXPECT_EQ(last.GetUTF8String(), "Column 1");
    }
}

TEST_F(VarLinkPanel, TheWidthFollowsTheLanguage) {
    Panel();
    InterfacePtr<IControlView> view(panels_->QueryPanelView(kVarLinkPanel));
    InterfacePtr<IPanelSizeConstraints> size(view, IID_IPANELSIZECONSTRAINTS);
    ASSERT_TRUE(size);
    // The requested width of 200 is replaced by the fixed width for the language, 362 for English
    // and 461 otherwise, while the height of 250 passes through unchanged.
    for (auto [english, width] : {std::pair{int16_t{1}, 362.0}, std::pair{int16_t{0}, 461.0}}) {
        HostLanguageIsEnglish = english;
        EXPECT_EQ(size->ConstrainDimensions(PMPoint(200, 250)), PMPoint(width, 250));
    }
    HostLanguageIsEnglish = 1;
    // The expand button collapses the panel to its collapsed height and back
    // to the height it had, and keeps the choice.
    LinkPanelCollapsedHeight = 142;
    // The height to return to is kept apart from the collapsed one, so both start at 300 before
    // the first click.
    LinkPanelExpandedHeight = LinkPanelCurrentHeight = 300;
    // The loop below depends on this start: the first click collapses the panel and the second
    // expands it.
    ASSERT_EQ(AppPrefs().linkPanelExpanded, 1);
    for (auto [expanded, height, icon] : {std::tuple{0, 142.0, 20727}, std::tuple{1, 300.0, 20728}}) {
        Click(kVlpExpand);
        EXPECT_EQ(AppPrefs().linkPanelExpanded, expanded);
        EXPECT_EQ(view->GetFrame().Height(), height);
        EXPECT_EQ(Icon(kVlpExpand), icon);
        // The user may resize the panel only while it is expanded.
        EXPECT_EQ(panels_->IsPanelResizable(kVarLinkPanel), expanded == 1);
    }
}

// The lists reload only on a press of the hidden button while the word is
// set, and then tell the rules module once; the records' refresh hook is
// that press.
TEST_F(VarLinkPanel, TheRefreshWordAndButtonReloadTheListsOnce) {
    IPanelControlData* panel = Panel();
    ASSERT_EQ(GetDropDownCount(panel, kVlpRecordPopup), 2);
    PutLink("Zip", "Zip");
    // Forgets the calls made while the panel and the records were set up, so the counts below
    // start from 0.
    bustest::BusTestHost::Control(IID_IRULESMODULE)->ClearCalls();
    // Set after the record was stored, so the press meets a clear word whatever storing did to it.
    PanelRefreshFlag = 0;
    Press(kVlpRefresh);
    EXPECT_EQ(GetDropDownCount(panel, kVlpRecordPopup), 2) << "word clear: nothing";
    EXPECT_EQ(RuleCalls(2031), 0u);
    PanelRefreshFlag = 1;
    Press(kVlpRefresh);
    EXPECT_EQ(GetDropDownCount(panel, kVlpRecordPopup), 3);
    // The reload uses the word up; a further press would change nothing until it is set again.
    EXPECT_EQ(PanelRefreshFlag, 0);
    EXPECT_EQ(RuleCalls(2031), 1u);

    PutLink("Street", "Street");
    ASSERT_TRUE(LinksPanelRefreshHook);
    // The word was 0 after the last reload and no line here sets it, so it has to be raised on the
    // way through the record edit and the hook, or the press would do nothing.
    LinksPanelRefreshHook();
    EXPECT_EQ(GetDropDownCount(panel, kVlpRecordPopup), 4);
    EXPECT_EQ(RuleCalls(2031), 2u);

    // A change of the compact layout in the main preferences (a price-mode
    // option) reloads too.
    ActiveModeWord = 1;
    PutLink("Road", "Road");
    // The script sets the box to the opposite of the present value, 0 if it is on and 2 if it is
    // off, so that OK always stores a real change.
    const bool compact = AppPrefs().panelWidgetOption != 0;
    Script(std::string(R"([ { "dialog": 251, "do": [ { "set": "0x1B9D6C", "state": )") + (compact ? "0" : "2") +
           R"( }, { "press": "kOKButtonWidgetID" } ] } ])");
    OpenMainPrefsFromMenu(nullptr);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(GetDropDownCount(panel, kVlpRecordPopup), 5);
}

// The edit button opens the variable links dialog on the chosen record.
TEST_F(VarLinkPanel, TheEditButtonOpensTheDialogOnTheChosenRecord) {
    IPanelControlData* panel = Panel();
    // Name is the second record, so a dialog that simply opened on the first one would fail the
    // check below.
    SelectDropDownItemByText(panel, kVlpRecordPopup, PMString("Name", PMString::kNoTranslate), true);
    Script(R"([ { "dialog": 257, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    Press(kVlpEditRecord);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Str(VariableLinksEdit.name), "Name");
    EXPECT_EQ(VariableLinksOpenerFlag, nullptr) << "the dialog is closed";
}

// The clipboard goes into a key, a note or the auxiliary keys, its plain
// text (one byte a character) cut at 255 bytes.
TEST_F(VarLinkPanel, PastedTextGoesIntoItsFieldCutAt255Bytes) {
    const std::string e = "\xC3\xA9";  // one character, one byte of plain text
    // The first two key rows and the notes show that pasting replaces what was there, even with
    // nothing. The auxiliary keys are extended instead: "A" and "B" give "A, B", while an empty
    // field gets no separator.
    const struct {
        const char* what;
        // On the limit: 254 letters and the accented one are 256 bytes in UTF-8 but 255 in plain
        // text, so they stay whole. With 255 letters the accented one would be byte 256 and is
        // dropped.
        WidgetID button;
        WidgetID field;
        std::string before, clipboard, after;
    } cases[] = {
        {"empty clipboard as the key", kVlpKeyPaste, kVlpKey, "9", "", ""},
        {"a key", kVlpKeyPaste, kVlpKey, "9", "K-1", "K-1"},
        {"255 bytes whole", kVlpNote1Paste, kVlpNote1, "", std::string(254, 'a') + e, std::string(254, 'a') + e},
        {"cut at 255 bytes", kVlpNote1Paste, kVlpNote1, "", std::string(255, 'a') + e, std::string(255, 'a')},
        {"note 3", kVlpNote3Paste, kVlpNote3, "x", "third", "third"},
        {"appended keys", kVlpAuxKeysPaste, kVlpAuxKeys, "A", "B", "A, B"},
        {"the first key", kVlpAuxKeysPaste, kVlpAuxKeys, "", "B", "B"},
    };
    SelectItem(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.field, c.before);
        ASSERT_EQ(CopyTextToClipboard(PMString::FromUTF8(c.clipboard)), 0);
        Press(c.button);
        EXPECT_EQ(GetWidgetText(Panel(), c.field).GetUTF8String(), c.after);
    }
    // The frame has been selected throughout, so the pastes could have linked it.
    EXPECT_EQ(SelectionLink().loadState, -1) << "without Ctrl nothing is assigned";
}

// The swatches show the colour a link will get: none when locked, the
// record's own colour when the preference asks for it, else the mode's.
TEST_F(VarLinkPanel, TheSwatchesShowTheLinksColour) {
    ExtractionRecordEdit edit{};
    SetP(edit.name, "Name");
    edit.action = kEditGet;
    // The record is read before it is changed, because the put stores the whole record and would
    // otherwise wipe its other fields.
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    edit.record.useColorAttr = 1;
    // A full first component out of 65535, which the swatch shows as "1,0,0".
    edit.record.color[0] = 65535;
    edit.action = kEditPut;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    // The swatch is read back as text with three components from 0 to 1. Locking wins over the
    // record's colour: the last two rows differ only in the lock.
    const struct {
        const char* what;
        int16_t mode;
        uint8_t recordColours;
        bool lock;
        std::string swatch;
    } cases[] = {
        {"merge mode", 0, 0, false, "0,0.5000076,0.0690918"},
        {"price mode", 1, 0, false, "0.0088045,0.6692607,0.9179535"},
        {"the record's colour", 0, 1, false, "1,0,0"},
        {"locked: none", 0, 1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActiveModeWord = c.mode;
        AppPrefs().showDataTagMarkers = c.recordColours;
        IPanelControlData* panel = Panel();
        SelectDropDownItemByText(panel, kVlpRecordPopup, PMString("Name", PMString::kNoTranslate), true);
        SetWidgetOn(panel, kVlpLock, c.lock);
        // The mode and the preference were written directly, without telling the panel. Dropping
        // and remaking the selection gives it a change to refresh on.
        utils_->DeselectAll();
        SelectItem(1);
        EXPECT_EQ(GetWidgetText(panel, kVlpSwatch).GetUTF8String(), c.swatch);
        EXPECT_EQ(GetWidgetText(panel, kVlpSwatchAlso).GetUTF8String(), c.swatch);
    }
}

// A front document that names another definition than the one in use
// shows it in the title; the edit buttons first offer to load it, and a
// refusal opens nothing.
TEST_F(VarLinkPanel, AMissingDefinitionShowsInTheTitleAndARefusedLoadOpensNothing) {
    // Has to be off for the document's own definition name to count; the test switches it on again
    // at the end, because this fixture's TearDown does not.
    SingleDefinitionMode = 0;
    DocumentSettingsRecord settings{};
    SetP(settings.definitionName, "Other");
    // This call reports success with 1, unlike the edit calls, which return 0. It comes before the
    // first Panel(), so the panel already opens on the document with the other name.
    ASSERT_EQ(SetDocumentAttachedData(doc_->Doc(), 2, &settings, ActiveModeWord), 1);
    IPanelControlData* panel = Panel();
    EXPECT_EQ(Text(kVlpDefinitionTitle), "Other (not loaded)");
    SelectItem(1);
    EXPECT_FALSE(IsWidgetEnabled(panel, kVlpAssign)) << "nothing is assigned to a definition not loaded";
    for (WidgetID button : {kVlpEditRecord, kVlpCheckRule}) {
        SCOPED_TRACE(button.Get());
        // Button 2 refuses the offer to load. The script holds no dialog, so one that opened after
        // the refusal would be reported as unexpected.
        Script(R"([ { "alert": { "contains": "" }, "press": 2 } ])");
        Press(button);
        EXPECT_EQ(Unexpected(), "") << "no dialog opened";
    }
    SingleDefinitionMode = 1;
    EngineStatus = 0;
}

// In the table-tagging mode assign hands the link to the table tagger:
// each row's target column is keyed from its key column, in one undo step.
TEST_F(VarLinkPanel, TableTaggingKeysTheLastColumnFromTheFirst) {
    ActiveModeWord = 1;
    const UIDRef table = AddTable();
    // Column 0 holds the keys and column 1 the text to be linked; row 0 should end up with K1 and
    // row 1 with K2.
    FillCell(table, 0, 0, u"K1");
    FillCell(table, 1, 0, u"K2");
    FillCell(table, 0, 1, u"a");
    FillCell(table, 1, 1, u"b");
    // The end of the area is exclusive, so this selects all four cells.
    ASSERT_TRUE(utils_->SelectTableArea(table, GridArea(0, 0, 2, 2), ISelectionUtils::kReplace, 0, 0));
    IPanelControlData* panel = Panel();
    SelectDropDownItemByText(panel, kVlpRecordPopup, PMString("City", PMString::kNoTranslate), true);
    Click(kVlpModeToggle);
    // Must hold before going on: in the link mode the same button would assign one link instead of
    // calling the tagger.
    ASSERT_EQ(Icon(kVlpModeToggle), 20007);
    // Entry 0 is the first column; the last entry means the last one.
    SelectDropDownItem(panel, kVlpFirstColumn, 0);
    SelectDropDownItem(panel, kVlpLastColumn, GetDropDownCount(panel, kVlpLastColumn) - 1);
    SelectDropDownItem(panel, kVlpMethod, 0);
    SetText(kVlpKey, "");  // the table gives the keys
    // Cleared so that the redraw request below can come only from this assignment.
    IdleRedrawRequest = 0;
    const int32_t steps = UndoSteps();
    Press(kVlpAssign);
    EXPECT_EQ(EngineStatus, 0);
    // Two cells are linked, but the user undoes them together.
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(IdleRedrawRequest, 1) << "the layout is redrawn";
    for (auto [row, key] : {std::pair{0, "K1"}, std::pair{1, "K2"}}) {
        SCOPED_TRACE(row);
        const dbLinkRec link = CellLink(table, row, 1);
        ASSERT_EQ(link.loadState, 0);
        EXPECT_EQ(Str(link.key), key);
        EXPECT_EQ(Str(link.extractionRecord), "City");
        // This read moves the selection to the key cell; the target's link was checked before it.
        EXPECT_EQ(CellLink(table, row, 0).loadState, -1) << "the key column stays as it was";
    }
}

// The price mode labels the key by the chosen record's key type; a key the
// merge finds itself cannot be typed and shows "<TBD>" while empty. The
// panel is as high as its note rows need.
TEST_F(VarLinkPanel, ThePriceModeShowsTheKeyTypeAndTheNoteRowsItIsSetTo) {
    ExtractionRecordEdit edit{};
    SetP(edit.name, "City");
    edit.action = kEditGet;
    // Read first, then changed and put back, so the record keeps its field and its other settings.
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    // The value 3 makes City a record whose key the merge finds itself, which gives the label
    // "Previous text:" and a key field that cannot be typed in.
    edit.record.magicKey[0] = 3;
    edit.action = kEditPut;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
    ActiveModeWord = 1;
    AppPrefs().keyEntryChoice = 1;
    IPanelControlData* panel = Panel();
    const struct {
        const char* record;
        std::string label, key;
        bool typed;
    } keys[] = {{"City", "Previous text:", "<TBD>", false}, {"Name", "Direct:", "", true}};
    for (const auto& c : keys) {
        SCOPED_TRACE(c.record);
        SelectDropDownItemByText(panel, kVlpRecordPopup, PMString(c.record, PMString::kNoTranslate), true);
        // The same empty key is set for both records. After the new selection City shows "<TBD>"
        // in its place, while Name, whose key is typed, stays empty.
        SetText(kVlpKey, "");
        utils_->DeselectAll();
        SelectItem(1);
        EXPECT_EQ(GetWidgetText(panel, kVlpKeyLabel).GetUTF8String(), c.label);
        EXPECT_EQ(GetWidgetText(panel, kVlpKey).GetUTF8String(), c.key);
        EXPECT_EQ(IsWidgetEnabled(panel, kVlpKey), c.typed);
    }
    InterfacePtr<IControlView> view(panels_->QueryPanelView(kVarLinkPanel));
    // The second note row adds 48 to the height and the third 72. The width stays at the English
    // 362.
    for (auto [notes, height] : {std::pair{1, 294.0}, std::pair{2, 342.0}, std::pair{3, 414.0}}) {
        SCOPED_TRACE(notes);
        AppPrefs().reportColumnMode = static_cast<int16_t>(notes);
        // The new row count was written straight to the preferences, so the panel lays itself out
        // again only through the refresh word and its hidden button.
        PanelRefreshFlag = 1;
        Press(kVlpRefresh);
        EXPECT_EQ(view->GetFrame().Height(), height);
        EXPECT_EQ(view->GetFrame().Width(), 362.0);
        EXPECT_TRUE(Shown(kVlpNote1));
        EXPECT_EQ(Shown(kVlpNote2), notes >= 2);
        EXPECT_EQ(Shown(kVlpNote3Paste), notes >= 3);
    }
    // The auxiliary keys take the first note's place.
    AppPrefs().keyEntryChoice = 2;
    // Here a change of selection is enough to swap the rows; no refresh is pressed.
    SelectItem(0);
    EXPECT_FALSE(Shown(kVlpNote1));
    EXPECT_TRUE(Shown(kVlpAuxKeys));
    AppPrefs().keyEntryChoice = 1;
}

// The edit buttons of the price mode open their dialogs, each with the
// panel's refresh word as its opener's change word only while it is open.
TEST_F(VarLinkPanel, TheCriteriaStyleDefinitionsAndTaggerButtonsOpenTheirDialogs) {
    // The criteria and the style are stored before the panel is first shown, so both are in its
    // drop-downs when they are chosen below.
    SearchCriteriaEdit criteria{};
    SetP(criteria.name, "By Zip");
    SetP(criteria.record.name, "By Zip");
    criteria.action = kEditPut;
    ASSERT_EQ(EditCurrentSearchCriteria(&criteria, 0), 0);
    StyleRecord style{};
    InitNewStyleRecord(&style);
    SetP(style.name, "Bold");
    ASSERT_EQ(PutStyleRecordIn(LoadedRecordDefinitionSets, Def(), P("Bold").data(), &style, 0), 0);
    ActiveModeWord = 1;
    IPanelControlData* panel = Panel();
    // Asks for an index above 0, so the choice must have landed behind the first entry; the same
    // holds for the style.
    ASSERT_TRUE(SelectDropDownItemByText(panel, kVlpCriteriaPopup, PMString("By Zip", PMString::kNoTranslate), true) > 0);
    ASSERT_TRUE(SelectDropDownItemByText(panel, kVlpStylePopup, PMString("Bold", PMString::kNoTranslate), true) > 0);
    const struct {
        WidgetID button;
        int view;
    } cases[] = {{kVlpEditCriteria, 259}, {kVlpEditStyle, 261}, {kVlpEditDefinitions, 252}, {kVlpTaggerPrefs, 260}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        // Empties the event log, so the first dialog found below belongs to this button and not to
        // the one before.
        ClearEvents();
        Script(R"([ { "dialog": )" + std::to_string(c.view) + R"(, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
        Press(c.button);
        EXPECT_EQ(Unexpected(), "");
        const auto dialogs = Events(host::ui::UIEvent::Kind::Dialog);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.front().subject, "dialog 0x1B9B00/" + std::to_string(c.view));
        EXPECT_EQ(EngineStatus, 0);
    }
    // Both pointers lead to the panel's word while the dialogs are open and must be null again
    // once they are closed.
    EXPECT_EQ(PriceStyleOpenerFlags, nullptr);
    EXPECT_EQ(SearchCriteriaOpenerFlags, nullptr);
}

// Assign is offered for page items only while none of them is locked.
TEST_F(VarLinkPanel, ALockedItemKeepsAssignOff) {
    IPanelControlData* panel = Panel();
    SelectItem(1);
    EXPECT_TRUE(IsWidgetEnabled(panel, kVlpAssign));
    InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
    ASSERT_EQ(locks->SetLocked(UIDList(doc_->Item(1)), true), 0);
    // The new selection makes the panel look at the items again after the lock was set directly.
    utils_->DeselectAll();
    ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_->Item(0)), ISelectionUtils::kReplace, 0, 0));
    EXPECT_TRUE(IsWidgetEnabled(panel, kVlpAssign)) << "an unlocked item";
    // The unlocked item comes first and the locked one second, so a test of the first item alone
    // would not be enough.
    UIDList both(doc_->Item(0));
    both.Append(doc_->Item(1).GetUID());
    ASSERT_TRUE(utils_->SelectPageItems(both, ISelectionUtils::kReplace, 0, 0));
    EXPECT_FALSE(IsWidgetEnabled(panel, kVlpAssign)) << "one locked item among them";
}

// In the merge mode the lists reach down to the panel's bottom edge when
// the user resizes it and when it is collapsed and expanded again.
TEST_F(VarLinkPanel, TheListsFollowThePanelsHeight) {
    Panel();
    ASSERT_TRUE(panels_->IsPanelResizable(kVarLinkPanel));
    InterfacePtr<IControlView> view(panels_->QueryPanelView(kVarLinkPanel));
    // Kept from before the resize: afterwards the left, top and right edges must be the same, and
    // only the bottom may move.
    const PMRect records = Panel()->FindWidget(kVlpRecordList)->GetFrame();
    const PMRect rules = Panel()->FindWidget(kVlpRuleList)->GetFrame();
    // Reads both frames afresh at each call, the record list first and the rule list second.
    const auto bottoms = [&] {
        return std::pair{Panel()->FindWidget(kVlpRecordList)->GetFrame(), Panel()->FindWidget(kVlpRuleList)->GetFrame()};
    };
    ASSERT_TRUE(panels_->ResizePanel(kVarLinkPanel, view->GetFrame().Width(), 400));
    auto [r, u] = bottoms();
    // The lists end 8 units above the panel's edge: 400 - 8 = 392.
    EXPECT_EQ(r, PMRect(records.Left(), records.Top(), records.Right(), 392));
    EXPECT_EQ(u, PMRect(rules.Left(), rules.Top(), rules.Right(), 392));
    LinkPanelCollapsedHeight = 142;
    // The height the second click should return to, which brings the lists back to 392.
    LinkPanelCurrentHeight = 400;
    Click(kVlpExpand);
    std::tie(r, u) = bottoms();
    // Collapsed to 142 the panel ends above the lists, and their height becomes 0, not negative.
    EXPECT_EQ(r.Bottom(), records.Top()) << "collapsed: no room below their top";
    Click(kVlpExpand);
    std::tie(r, u) = bottoms();
    EXPECT_EQ(r.Bottom(), 392);
    EXPECT_EQ(u.Bottom(), 392);
}

// The preflight button is an action: with page rules off it asks before an
// output, and No leaves no output pending.
TEST_F(VarLinkPanel, ThePreflightButtonAsksTheQuestionsOfAnAction) {
    Panel();
    AppPrefs().rulesOn = 0;
    MergeState.outputState = 0;
    ClearEvents();
    // Button 2 is the No. Each further question would need an entry of its own in the script.
    Script(R"([ { "alert": { "contains": "Page rules are switched off" }, "press": 2 } ])");
    Press(kVlpPreflight);
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Alerts().size(), 1u) << "asked";
    EXPECT_NE(MergeState.outputState, 1) << "No: no output pending";
    // Switched on again so that the changed preference does not outlast the test.
    AppPrefs().rulesOn = 1;
    EngineStatus = 0;
}

// Drags of a list row onto the layout, with the selection or the type
// tool; each drop is one undo step.
class VarLinkPanelDrag : public VarLinkPanel {
protected:
    PMPoint Centre(int n) const {
        // The item's box lies in its own coordinates. It is mapped to the pasteboard, its middle
        // is taken, and that point is converted to the window, because a drag is given in window
        // coordinates.
        const PMRect r = host::layout::MapRect(host::layout::InnerToPasteboard(doc_->DB(), doc_->Item(n).GetUID()),
                                               host::layout::PathBox(doc_->DB(), doc_->Item(n).GetUID()));
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        return view->PasteboardToWindow(PMPoint((r.Left() + r.Right()) / 2, (r.Top() + r.Bottom()) / 2));
    }
    host::ui::DragOutcome DragRecord(int32_t row, int item) { return DragRecord(row, Centre(item)); }
    host::ui::DragOutcome DragRecord(int32_t row, const PMPoint& windowPoint) {
        host::ui::DragRequest request;
        // Every drag starts at the record list; the row picks the record, 0 for City and 1 for
        // Name.
        request.source = Panel()->FindWidget(kVlpRecordList);
        request.row = row;
        request.view = window_;
        request.windowPoint = windowPoint;
        return host::ui::Driver()->Drag(request);
    }
    // The middle of a composed cell of the table in the fourth frame.
    PMPoint CellPoint(int32_t row, int32_t column) {
        // The position of a cell is known only after composition, so the story is composed first
        // and the cell is then found by its top row and left column.
        auto wax = host::ComposeStory(doc_->DB(), Story(3).GetUID(), true);
        PMRect bounds;
        for (const host::ComposedTable& t : wax->Tables())
            for (const host::ComposedCell& c : t.cells)
                if (c.cell.topRow == row && c.cell.leftColumn == column) bounds = c.bounds;
        const UID frame = doc_->Item(3).GetUID();
        const PMRect box = host::layout::PathBox(doc_->DB(), frame);
        // The cell's bounds count from the corner of the frame's box, so the corner is added
        // before the point goes through the frame's transform and on to the window.
        const PMPoint inner(box.Left() + (bounds.Left() + bounds.Right()) / 2, box.Top() + (bounds.Top() + bounds.Bottom()) / 2);
        InterfacePtr<ILayoutViewTransform> view(window_, IID_ILAYOUTVIEWTRANSFORM);
        return view->PasteboardToWindow(host::layout::InnerToPasteboard(doc_->DB(), frame).TransformPoint(inner));
    }
    // The tool belongs to the application, not to the document, so it stays active through
    // FreshDocument. A test that takes the type tool gives it back at the end.
    void UseTypeTool(bool type) {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IToolManager> tools(app, IID_ITOOLMANAGER);
        ASSERT_TRUE(tools->SetActiveTool(type ? kTextToolBoss : kLayoutSelectionToolBoss));
    }
    // Replaces the selection with the item. Read a link on selected text before calling this.
    dbLinkRec ItemLink(int item) {
        utils_->DeselectAll();
        SelectItem(item);
        return SelectionLink();
    }
};

TEST_F(VarLinkPanelDrag, TheDropGoesIntoTextOrOntoTheItemByToolAndSelection) {
    // The tool decides for a text frame: the selection tool links the frame, the type tool goes
    // into its text. There a selected range gets the link and the text stays as it was, and
    // without one a placeholder goes in at the end. The key 7 shows in it although the preview
    // preference is off.
    const struct {
        const char* what;
        bool typeTool;
        int target;
        bool selectText;
        std::string story;   // the first frame's text afterwards
        bool frameLinked;
        CursorID cursor;
    } cases[] = {
        {"graphic frame", false, 1, false, "Dear customer", true, kVariableLinkItemCursor},
        {"text frame, selection tool", false, 0, false, "Dear customer", true, kVariableLinkFrameCursor},
        {"text frame, type tool", true, 0, false, "Dear customer«Name(7)» ", false, kVariableLinkTextCursor},
        {"selected text, type tool", true, 0, true, "Dear customer", false, kVariableLinkTextCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshDocument();
        UseTypeTool(c.typeTool);
        utils_->DeselectAll();
        if (c.selectText) SelectText(0, 4);
        // A drag needs a key to start, so it is set before each drop; an empty one is refused.
        SetText(kVlpKey, "7");
        const int32_t steps = UndoSteps();
        const host::ui::DragOutcome outcome = DragRecord(1, c.target);
        EXPECT_TRUE(outcome.started) << outcome.problem;
        EXPECT_EQ(outcome.flavors, std::vector<PMFlavor>{VariableLinkFlavor});
        EXPECT_EQ(outcome.enterCursor, c.cursor);
        EXPECT_TRUE(outcome.dropped);
        EXPECT_EQ(UndoSteps(), steps + 1);
        EXPECT_EQ(StoryText(), c.story);
        if (c.selectText) {
            // Read while the text is still selected, because ItemLink below replaces the
            // selection.
            const dbLinkRec link = SelectionLink();
            ASSERT_EQ(link.loadState, 0) << "the selected text is linked";
            EXPECT_EQ(Str(link.extractionRecord), "Name");
        }
        const dbLinkRec link = ItemLink(c.target);
        // In the type tool's cases the frame itself must stay without a link, although the drop
        // succeeded.
        EXPECT_EQ(link.loadState == 0, c.frameLinked);
        if (c.frameLinked) {
            EXPECT_EQ(Str(link.extractionRecord), "Name");
            EXPECT_EQ(Str(link.key), "7");
        }
    }
    UseTypeTool(false);
}

// A drop into a cell goes before the cell's last character, also while the
// selection lies in another cell of the table.
TEST_F(VarLinkPanelDrag, ADropInACellInsertsAtItsEndWhateverCellIsSelected) {
    UseTypeTool(true);
    const UIDRef table = AddTable();
    FillCell(table, 0, 0, u"ab");
    FillCell(table, 1, 1, u"xy");
    // The selection lies in the first cell and the drop goes to the last, so a link that followed
    // the selection would show up in the wrong cell.
    ASSERT_TRUE(utils_->SelectTableArea(table, GridArea(0, 0, 1, 1), ISelectionUtils::kReplace, 0, 0));
    InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
    int32_t start = 0, length = 0;
    UIDRef story;
    // The start of the target cell is taken before the drop. It stays valid, since the insertion
    // falls behind it and the cells before are not touched.
    ASSERT_TRUE(tables->GetCellTextRange(table, 1, 1, true, &story, &start, &length));
    SetText(kVlpKey, "1");
    const int32_t steps = UndoSteps();
    const host::ui::DragOutcome outcome = DragRecord(0, CellPoint(1, 1));
    EXPECT_TRUE(outcome.dropped) << outcome.problem;
    EXPECT_EQ(outcome.enterCursor, kVariableLinkTextCursor);
    EXPECT_EQ(UndoSteps(), steps + 1);
    const std::u16string text = datatagtest::Text(story);
    // Nine characters: the x, six for «City», the space behind it and the y. The key 1 does not
    // show in the placeholder.
    EXPECT_EQ(text.substr(static_cast<std::size_t>(start), 9), u"x\u00ABCity\u00BB y") << "before the cell's last character";
    EXPECT_EQ(CellLink(table, 1, 1).loadState, 0);
    EXPECT_EQ(CellLink(table, 0, 0).loadState, -1) << "the selected cell keeps no link";
    UseTypeTool(false);
}

// A link that cannot be stored on the item is told, and the drop fails:
// nothing of it stays to undo and nothing is linked.
TEST_F(VarLinkPanelDrag, ADropWhoseStoreFailsIsToldAndLeavesNothing) {
    SetText(kVlpKey, "7");
    const int32_t steps = UndoSteps();
    ClearEvents();
    // Cancels the first item-store command it meets and lets the rest of the drop run its normal
    // course.
    walktest::CancelNthCommandOf failing(kCorvaneItemStoreCmdBoss, 1);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    processor->InstallInterceptor(&failing);
    const host::ui::DragOutcome outcome = DragRecord(1, Centre(1));
    // Taken out before the checks, so later commands run undisturbed, and before the local object
    // it points to goes out of scope.
    processor->DeinstallInterceptor(&failing);
    EXPECT_TRUE(outcome.started);
    EXPECT_FALSE(outcome.dropped) << "the drop reports its failure";
    // The store was tried exactly once: the drop got as far as storing and did not try again after
    // the failure.
    EXPECT_EQ(failing.Seen(), 1);
    EXPECT_EQ(Alerts().size(), 1u) << "the failed store is told";
    EXPECT_EQ(UndoSteps(), steps) << "the sequence is discarded";
    EXPECT_EQ(ItemLink(1).loadState, -1);
    // The global error code has to be clear again, since an error left standing would make later
    // commands fail.
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess) << "no error is left behind";
}

TEST_F(VarLinkPanelDrag, AnEmptyKeyStartsNoDrag) {
    SetText(kVlpKey, "");
    const int32_t beeps = Beeps();
    const host::ui::DragOutcome outcome = DragRecord(0, 1);
    // The refusal comes at the start of the drag, so there is no drop that could link the frame.
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(Beeps(), beeps + 1) << "the hint flashes";
    EXPECT_EQ(ItemLink(1).loadState, -1);
}

}  // namespace
