// The chart tagger panel driven headless: what it tells of the selected
// page items, assigning and removing a chart tag (one undo step each, with
// both chart-tag adornments), the empty-name refusal, its widgets' states
// for text and cell selections, the show check box and the refresh button.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DocumentFixture.h"
#include "IAdornmentList.h"
#include "IApplication.h"
#include "CmdUtils.h"
#include "IBooleanControlData.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "ITableUtils.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "SessionHelpers.h"
#include "core/tests/LinkedCorvane.h"
#include "dates/Clock.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "docops/documents/DocumentQueries.h"
#include "links/AttachedData.h"
#include "links/datatags/SarnetTagRec.h"
#include "links/tests/DataTagSupport.h"
#include "memory/Pointers.h"
#include "ui/charttags/ChartTagIDs.h"
#include "ui/charttags/SarnetChartTaggerPanel.h"

namespace {

// Counts the commands processed while it is installed.
class ChartTaggerCommandCount : public ICommandInterceptor {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // The interceptor is a local of the test that installs it, so references are not counted and
    // nothing is freed on release.
    void AddRef() const override {}
    void Release() const override {}
    // Counts and then answers that the command was not handled, so that it goes on as if no
    // interceptor were there.
    InterceptResult InterceptProcessCommand(ICommand*) override {
        ++count;
        return kCmdNotHandled;
    }
    // The other stages pass through uncounted; otherwise one command could count several times on
    // its way.
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDo(ICommand*) override { return kCmdNotHandled; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    InterceptResult Intercepts(ICommand*) override { return kCmdNotHandled; }
    int32_t count = 0;
};

// Holds a document with three one-page spreads, its layout window and the panel. Items are
// numbered through the spreads: 0 is the text frame on page 1, 1 the graphic frame on page 2, and
// 2 and 3 are the two graphic frames on page 3. Tests select items by these numbers, press the
// panel's buttons and read back both the widgets and the data attached to the items.
class ChartTaggerPanel : public mergetest::WithCorvane {
protected:
    ChartTaggerPanel()
        : doc_(hosttest::DocumentFixture::Description{R"({
            "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [
              {"pages": [{"size": [612, 792]}], "items": [
                {"type": "frame", "content": "text", "bounds": [100, 100, 300, 200],
                 "text": {"paragraphs": [{"runs": [{"text": "Sales figures"}]}]}}]},
              {"pages": [{"size": [612, 792]}], "items": [
                {"type": "frame", "content": "graphic", "bounds": [100, 100, 200, 200]}]},
              {"pages": [{"size": [612, 792]}], "items": [
                {"type": "frame", "content": "graphic", "bounds": [100, 100, 200, 200]},
                {"type": "frame", "content": "graphic", "bounds": [300, 100, 400, 200]}]}]})"}) {
        window_ = hosttest::OpenLayoutWindow(doc_.Doc());
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        panels_ = InterfacePtr<IPanelMgr>(app, IID_IPANELMGR);
        utils_ = InterfacePtr<ISelectionUtils>(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    }
    // Attaches a tag directly, without the panel, so a test can start from tagged frames. The name
    // is length-prefixed: "Q1" is stored as 2, Q, 1. All other fields except the version stay 0.
    void Tag(int item, const std::string& name) {
        sarnetTagRec tag{};
        tag.version = 1;
        tag.name[0] = static_cast<uint8_t>(name.size());
        std::memcpy(tag.name + 1, name.data(), name.size());
        void* block = NewPtr(sizeof tag);
        std::memcpy(block, &tag, sizeof tag);
        ASSERT_EQ(SetItemAttachedData(doc_.Item(item), kItemLevel, kAttachedChartTag, block, sizeof tag, 0), 1);
    }
    // False means either that the item carries no tag or that the stored length is not that of
    // sarnetTagRec. The block handed out belongs to the caller, so it is disposed of here once
    // copied.
    bool ReadTag(int item, sarnetTagRec* tag) {
        void* block = nullptr;
        int32_t length = 0;
        if (GetItemAttachedData(doc_.Item(item), kItemLevel, kAttachedChartTag, &block, &length, 0) != 1) return false;
        std::memcpy(tag, block, sizeof *tag);
        DisposePtr(block);
        return length == static_cast<int32_t>(sizeof *tag);
    }
    // An item without an adornment list counts as not adorned.
    bool Adorned(int item, ClassID cls) {
        InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(doc_.Item(item)));
        return list && list->HasAdornment(cls);
    }
    // Replaces whatever was selected before, so a test never has to deselect first.
    void SelectItem(int item) {
        ASSERT_TRUE(utils_->SelectPageItems(UIDList(doc_.Item(item)), ISelectionUtils::kReplace, 0, 0));
    }
    // Shows the panel at the first call and keeps it for later ones. A test decides by the place
    // of that first call whether the panel opens on an existing selection or is already open when
    // the selection changes. The pointer returned is borrowed; panel_ holds the reference.
    IPanelControlData* Panel() {
        if (!panel_) {
            EXPECT_TRUE(panels_->ShowPanel(kSarnetChartTaggerPanel));
            InterfacePtr<IControlView> view(panels_->QueryPanelView(kSarnetChartTaggerPanel));
            panel_ = InterfacePtr<IPanelControlData>(view, IID_IPANELCONTROLDATA);
        }
        return panel_.get();
    }
    // Selects the button's control data in place of a mouse click. The panel acts within this
    // call, so tests can check the result on the next line.
    void Press(WidgetID id) {
        InterfacePtr<IBooleanControlData> button(Panel()->FindWidget(id), IID_IBOOLEANCONTROLDATA);
        ASSERT_TRUE(button);
        button->Select();
    }
    std::string Info() { return GetWidgetText(Panel(), kSarnetChartTaggerInfoText).GetUTF8String(); }
    // Counts the steps of this document's database alone. Tests compare with an earlier count,
    // because the document may already have steps.
    int32_t UndoSteps() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        return processor->GetUndoStepCount(doc_.DB());
    }
    static int32_t Beeps() {
        InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
        return beep->GetBeepCount();
    }

    // Declared first and therefore destroyed last: the panel, the utilities and the window are
    // released while the document still exists.
    hosttest::DocumentFixture doc_;
    InterfacePtr<IPMUnknown> window_;
    InterfacePtr<IPanelMgr> panels_;
    InterfacePtr<ISelectionUtils> utils_;
    InterfacePtr<IPanelControlData> panel_;
};

// Three frames carry the same name on two pages. Item 2 shares page 3 with item 3, which gives a
// count of 2; item 1 is alone on page 2, which gives 1.
TEST_F(ChartTaggerPanel, TheInfoTellsThePageAndHowManyFramesThereCarryTheName) {
    Tag(2, "Q1");
    Tag(3, "Q1");
    Tag(1, "Q1");  // another page
    // Selected before the panel is first shown, so this covers reading a selection that already
    // exists; the second selection covers following a change.
    SelectItem(2);
    IPanelControlData* panel = Panel();
    EXPECT_EQ(Info(), "Page: 3, Count: 2");
    EXPECT_EQ(GetWidgetText(panel, kSarnetChartTaggerNameText).GetUTF8String(), "Q1");
    EXPECT_TRUE(IsWidgetEnabled(panel, kSarnetChartTaggerRemoveButton));
    SelectItem(1);
    EXPECT_EQ(Info(), "Page: 2, Count: 1");
}

TEST_F(ChartTaggerPanel, AssignAndRemoveAreOneUndoStepEachWithBothAdornments) {
    SelectItem(2);
    IPanelControlData* panel = Panel();
    EXPECT_FALSE(IsWidgetEnabled(panel, kSarnetChartTaggerRemoveButton)) << "nothing to remove yet";
    SetWidgetTextTranslatable(panel, kSarnetChartTaggerNameText, PMString("Sales", PMString::kNoTranslate), false);
    // The position in the pop-up goes into the tag as its kind, so the 2 is looked for again
    // below.
    SelectDropDownItem(panel, kSarnetChartTaggerKindPopup, 2);
    const int32_t steps = UndoSteps();
    Press(kSarnetChartTaggerAssignButton);
    // The tag and its two adornments are three changes to the item, but one undo has to take them
    // all back, so the count may rise by just 1.
    EXPECT_EQ(UndoSteps(), steps + 1);
    sarnetTagRec tag{};
    ASSERT_TRUE(ReadTag(2, &tag));
    EXPECT_EQ(SarnetTagName(tag), "Sales");
    EXPECT_EQ(tag.kind, 2);
    EXPECT_EQ(tag.version, 1);
    EXPECT_TRUE(Adorned(2, kSarnetChartTagIconAdornment));
    EXPECT_TRUE(Adorned(2, kSarnetChartTagTextAdornment));
    EXPECT_EQ(Info(), "Page: 3, Count: 1");
    EXPECT_TRUE(IsWidgetEnabled(panel, kSarnetChartTaggerRemoveButton));

    Press(kSarnetChartTaggerRemoveButton);
    // The removal is a step of its own on top of the assignment, not an undo of it, hence 2 more
    // than at the start.
    EXPECT_EQ(UndoSteps(), steps + 2);
    EXPECT_FALSE(ReadTag(2, &tag));
    EXPECT_FALSE(Adorned(2, kSarnetChartTagIconAdornment));
    EXPECT_FALSE(Adorned(2, kSarnetChartTagTextAdornment));

    // One undo brings the tag and both adornments back.
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    ASSERT_TRUE(processor->Undo(doc_.DB()));
    EXPECT_TRUE(ReadTag(2, &tag));
    EXPECT_TRUE(Adorned(2, kSarnetChartTagIconAdornment));
    EXPECT_TRUE(Adorned(2, kSarnetChartTagTextAdornment));
    // Reading another selection changes nothing: the removal can be redone.
    SelectItem(1);
    SelectItem(2);
    // A new undoable change to the document would drop the steps that can be redone. That the one
    // step is still there shows that reading the two selections recorded none.
    EXPECT_EQ(processor->GetRedoStepCount(doc_.DB()), 1);
}

// The item is tagged beforehand so that the test can tell a refusal from an assignment of the
// empty name, which would overwrite Q1.
TEST_F(ChartTaggerPanel, AnEmptyNameIsRefusedInTheFieldAndChangesNothing) {
    Tag(2, "Q1");
    SelectItem(2);
    IPanelControlData* panel = Panel();
    SetWidgetTextTranslatable(panel, kSarnetChartTaggerNameText, PMString(), false);
    const int32_t steps = UndoSteps(), beeps = Beeps();
    const uint32_t ticks = TickCount();
    Press(kSarnetChartTaggerAssignButton);
    EXPECT_EQ(Beeps(), beeps + 1);
    // The press returns only after the hint has stood in the field for its 30 ticks, so the time
    // is already over here.
    EXPECT_GE(TickCount() - ticks, 30u);
    // The hint is shown in the name field itself and has to be gone again, or it could be taken
    // for a name at the next press.
    EXPECT_EQ(GetWidgetText(panel, kSarnetChartTaggerNameText).GetUTF8String(), "");
    EXPECT_EQ(UndoSteps(), steps);
    sarnetTagRec tag{};
    ASSERT_TRUE(ReadTag(2, &tag));
    EXPECT_EQ(SarnetTagName(tag), "Q1");
}

// Takes the three ways of leaving a page item: into text, into table cells, and to nothing at all.
// The widgets that act on a tag must go off in each case, while the show check box stays usable
// because it concerns the document.
TEST_F(ChartTaggerPanel, TextCellsOrNoSelectionDisablesTheTagWidgetsAndHidesTheInfo) {
    const UIDRef story = datatagtest::StoryOfFrame(doc_.Item(0));
    InterfacePtr<ITableUtils> tables(GetExecutionContextSession(), IID_ITABLEUTILS);
    // "Sales figures" has 13 characters, so index 13 puts the table of one row and two columns
    // right behind the text.
    InterfacePtr<ICommand> cmd(tables->BuildNewTableCmd(story, 13, 1, 2, {}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // The command lists the new table only once it has been processed, so this has to follow the
    // check above.
    const UIDRef table = cmd->GetItemList().GetRef(0);
    enum class Picked { text, cells, nothing };
    const struct {
        const char* what;
        Picked picked;
    } cases[] = {{"text", Picked::text}, {"cells", Picked::cells}, {"nothing", Picked::nothing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        utils_->DeselectAll();
        // Every case starts again from a page item with the Assign button enabled. Without this,
        // the second and third case would find the widgets already disabled by the one before and
        // prove nothing.
        SelectItem(2);
        IPanelControlData* panel = Panel();
        EXPECT_TRUE(IsWidgetEnabled(panel, kSarnetChartTaggerAssignButton));
        // The range from 0 to 5 covers the word "Sales"; the grid area below covers both cells of
        // the single row.
        if (c.picked == Picked::text)
            ASSERT_TRUE(utils_->SelectTextRange(story, 0, 5));
        else if (c.picked == Picked::cells)
            ASSERT_TRUE(utils_->SelectTableArea(table, GridArea(0, 0, 1, 2), ISelectionUtils::kReplace, 0, 0));
        else
            utils_->DeselectAll();
        for (WidgetID id : {kSarnetChartTaggerKindPopup, kSarnetChartTaggerNameText, kSarnetChartTaggerAssignButton,
                            kSarnetChartTaggerRemoveButton})
            EXPECT_FALSE(IsWidgetEnabled(panel, id)) << id.Get();
        IControlView* info = panel->FindWidget(kSarnetChartTaggerInfoText);  // the panel's, no reference
        ASSERT_TRUE(info);
        // The info is hidden, not just emptied, so its visibility is what gets checked.
        EXPECT_FALSE(info->IsVisible());
        EXPECT_TRUE(IsWidgetEnabled(panel, kSarnetChartTaggerShowCheckBox)) << "a document is open";
    }
}

// The check box follows the document and sets it; reading a selection only
// shows the setting and changes nothing. The refresh button reloads the
// panel only while the chart tags are flagged as changed.
TEST_F(ChartTaggerPanel, TheCheckBoxShowsAndSetsTheDocumentsChartTagsAndRefreshWaitsForTheFlag) {
    // The panel is opened before the interceptor goes in, so commands that come from showing it
    // are not counted.
    IPanelControlData* panel = Panel();
    const int32_t steps = UndoSteps();
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    ChartTaggerCommandCount commands;
    processor->InstallInterceptor(&commands);
    SelectItem(2);
    SelectItem(1);
    // Taken out before the check boxes and tags below issue their own commands, and while the
    // local object still exists.
    processor->DeinstallInterceptor(&commands);
    EXPECT_EQ(commands.count, 0) << "reading the selection changes nothing";
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(IsWidgetOn(panel, kSarnetChartTaggerShowCheckBox), AreSarnetChartTagsDisplayed() != 0);
    // Goes through on, off and on again, so both directions of the change are covered whatever the
    // setting was at the start.
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        SetWidgetOn(panel, kSarnetChartTaggerShowCheckBox, on);
        EXPECT_EQ(AreSarnetChartTagsDisplayed() != 0, on);
    }

    // A tag change of the selected item is told through the selection.
    Tag(1, "Q2");
    // Item 1 is still the selected one, and nothing was pressed or selected since, so the name can
    // only have come from the panel's own reaction to the tag change.
    EXPECT_EQ(GetWidgetText(panel, kSarnetChartTaggerNameText).GetUTF8String(), "Q2");
    // The panel's text gone stale behind its back.
    SetWidgetTextTranslatable(panel, kSarnetChartTaggerNameText, PMString(), false);
    // The flag is set by hand both times, so the two presses differ in nothing else: the first
    // must leave the stale empty text alone.
    SarnetChartTagsChanged = 0;
    Press(kSarnetChartTaggerRefreshButton);
    EXPECT_EQ(GetWidgetText(panel, kSarnetChartTaggerNameText).GetUTF8String(), "") << "not flagged: no reload";
    SarnetChartTagsChanged = 1;
    Press(kSarnetChartTaggerRefreshButton);
    // The refresh lowers the flag as it reloads, so another press without a new change would do
    // nothing.
    EXPECT_EQ(SarnetChartTagsChanged, 0);
    EXPECT_EQ(GetWidgetText(panel, kSarnetChartTaggerNameText).GetUTF8String(), "Q2");
}

}  // namespace
