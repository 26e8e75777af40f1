// Palettes, their size rule, host windows and the status message.
#include "ActionTestSupport.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelMgr.h"
#include "ISelectionUtils.h"
#include "IStatusMessage.h"
#include "IWindowList.h"

namespace uitest {
namespace {

// Works palettes, a dialog window and the status message through their managers and checks what
// survives each change of state. A palette's view is built the first time it is shown; hiding it
// keeps the view and its settings but detaches its observer and takes it off the window list. The
// tests reach widgets by ID and read resize and selection notices from the shared log, which they
// clear before each step they measure.
class PanelTest : public ActionTest {
protected:
    // Initialised after the ActionTest base has been constructed, so the base's setup comes before
    // this query.
    InterfacePtr<IPanelMgr> panels = OnApp<IPanelMgr>();
    PMRect Frame(WidgetID widget) {
        InterfacePtr<IControlView> view(panels->FindPaletteWidget(kTestPalette, widget));
        // A widget that is not found gives an empty rectangle, so the comparison fails instead of
        // a null pointer being used.
        return view ? view->GetFrame() : PMRect();
    }
};

TEST_F(PanelTest, APaletteShowsAndHidesKeepingItsTitleSizeAndSwitch) {
    ASSERT_TRUE(panels);
    EXPECT_FALSE(panels->IsPanelShown(kTestPalette));
    EXPECT_FALSE(InterfacePtr<IControlView>(panels->QueryPanelView(kTestPalette))) << "not built before it is shown";
    EXPECT_FALSE(panels->ShowPanel(WidgetID(0x7E52FF)));

    ASSERT_TRUE(panels->ShowPanel(kTestPalette));
    EXPECT_TRUE(panels->IsPanelShown(kTestPalette));
    EXPECT_EQ(Shown(panels->GetPaletteTitle(kTestPalette)), "Test Palette");
    // Set as text that is not to be translated, so it is read back raw further down, while the
    // built-in title above goes through Shown.
    panels->SetPaletteTitle(kTestPalette, PMString("Test Pro", PMString::kNoTranslate));
    panels->SetPanelResizable(kTestPalette, false);
    InterfacePtr<IControlView> view(panels->QueryPanelView(kTestPalette));
    ASSERT_TRUE(view);
    // This frame is 362 wide, below the minimum of 400 that ResizePanel enforces in the next test.
    // SetFrame takes it as it is, and it must come back unchanged after hiding and activating.
    view->SetFrame(PMRect(20, 30, 382, 338));

    panels->HidePanel(kTestPalette);
    EXPECT_FALSE(panels->IsPanelShown(kTestPalette));
    // Activating a hidden palette also shows it. The view pointer taken before hiding still serves
    // for the frame check below.
    ASSERT_TRUE(panels->ActivatePanel(kTestPalette));
    EXPECT_EQ(panels->GetActivePanel(), kTestPalette);
    EXPECT_TRUE(panels->IsPanelShown(kTestPalette));
    EXPECT_EQ(panels->GetPaletteTitle(kTestPalette).GetUTF8String(), "Test Pro");
    EXPECT_FALSE(panels->IsPanelResizable(kTestPalette));
    EXPECT_EQ(view->GetFrame(), PMRect(20, 30, 382, 338));

    InterfacePtr<IControlView> button(panels->FindPaletteWidget(kTestPalette, kTestPaletteButton));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetWidgetID(), kTestPaletteButton);
    EXPECT_FALSE(InterfacePtr<IControlView>(panels->FindPaletteWidget(kTestPalette, WidgetID(0x7E52FF))));
}

TEST_F(PanelTest, AResizeIsConstrainedAndMovesTheWidgets) {
    ASSERT_TRUE(panels->ShowPanel(kTestPalette));
    InterfacePtr<IControlView> view(panels->QueryPanelView(kTestPalette));
    // Starts at 500 by 300, the size from which the first case's change is counted.
    view->SetFrame(PMRect(5, 5, 505, 305));
    ClearLog();
    struct Case {
        PMReal width, height;
        PMRect frame;
        const char* log;
    };
    // The order matters, as each log line is the change from the case before: 500 x 300 to 600 x
    // 400 is 100 100, then down to 400 x 200 is -200 -200, then up to 1200 x 800 is 800 600. The
    // log gives the change after limiting, not the size asked for, and the top left corner stays
    // at 5, 5.
    const Case cases[] = {
        {600, 400, PMRect(5, 5, 605, 405), "resized 100 100\n"},
        {100, 100, PMRect(5, 5, 405, 205), "resized -200 -200\n"},   // the minimum
        {5000, 5000, PMRect(5, 5, 1205, 805), "resized 800 600\n"},   // the maximum
    };
    for (const Case& c : cases) {
        ClearLog();
        ASSERT_TRUE(panels->ResizePanel(kTestPalette, c.width, c.height));
        EXPECT_EQ(view->GetFrame(), c.frame) << c.width;
        EXPECT_EQ(Log(), c.log);
    }
    // The button kept its distance to the corner, the list its margins.
    EXPECT_EQ(Frame(kTestPaletteButton), PMRect(420 + 700, 260 + 500, 490 + 700, 290 + 500));
    EXPECT_EQ(Frame(kTestPaletteList), PMRect(10, 10, 490 + 700, 250 + 500));
    panels->SetPanelResizable(kTestPalette, false);
    // With resizing switched off the request is refused outright, not limited to the allowed
    // range.
    EXPECT_FALSE(panels->ResizePanel(kTestPalette, 600, 400));
    EXPECT_EQ(view->GetFrame(), PMRect(5, 5, 1205, 805));
}

TEST_F(PanelTest, AWindowIsFoundByItsIDWithItsPanel) {
    InterfacePtr<IWindowList> windows = OnApp<IWindowList>();
    ASSERT_TRUE(windows);
    // The ID finds nothing until the dialog has been created and opened.
    EXPECT_FALSE(InterfacePtr<IPanelControlData>(windows->QueryWindowPanel(kTestWindow)));
    InterfacePtr<IDialogMgr> dialogs = OnSession<IDialogMgr>();
    InterfacePtr<IDialog> dialog(
        dialogs->CreateNewDialog(ResourceLocator("", kTestActionsPrefix, kViewRsrcType, kTestWindowView), IDialog::kModeless));
    ASSERT_TRUE(dialog);
    dialog->Open();
    InterfacePtr<IPanelControlData> panel(windows->QueryWindowPanel(kTestWindow));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->FindWidget(kTestWindowValue));
    // A shown palette is a window too, a hidden one is not.
    ASSERT_TRUE(panels->ShowPanel(kTestPalette));
    EXPECT_TRUE(InterfacePtr<IPanelControlData>(windows->QueryWindowPanel(kTestPalette)));
    panels->HidePanel(kTestPalette);
    EXPECT_FALSE(InterfacePtr<IPanelControlData>(windows->QueryWindowPanel(kTestPalette)));
    dialog->Close();
}

TEST_F(PanelTest, APalettesObserverFollowsTheSelectionOnlyWhileItIsShown) {
    SampleDocument sample;
    InterfacePtr<ISelectionUtils> utils = OnSession<ISelectionUtils>();
    ASSERT_TRUE(utils);
    auto selectionNotes = [&] {
        ClearLog();
        // Each call replaces the selection with a different item, so a run makes two real changes,
        // even when an earlier run left item 1 selected. An observer attached once writes two
        // notes, one attached twice would write four.
        EXPECT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(0)), ISelectionUtils::kReplace, 0, 0));
        EXPECT_TRUE(utils->SelectPageItems(UIDList(sample.doc.Item(1)), ISelectionUtils::kReplace, 0, 0));
        const std::string log = Log();
        int notes = 0;
        for (std::size_t at = log.find("observer selection changed"); at != std::string::npos;
             at = log.find("observer selection changed", at + 1))
            ++notes;
        return notes;
    };
    EXPECT_EQ(selectionNotes(), 0) << "not built yet";
    ASSERT_TRUE(panels->ShowPanel(kTestPalette));
    ASSERT_TRUE(panels->ShowPanel(kTestPalette));  // shown already: attached once
    EXPECT_EQ(selectionNotes(), 2);
    panels->HidePanel(kTestPalette);
    EXPECT_EQ(selectionNotes(), 0);
    // Activating must attach the observer again after hiding has detached it, just as showing
    // does.
    ASSERT_TRUE(panels->ActivatePanel(kTestPalette));
    EXPECT_EQ(selectionNotes(), 2);
}

TEST_F(PanelTest, TheStatusMessageShowsAndHides) {
    InterfacePtr<IStatusMessage> status = OnSession<IStatusMessage>();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->IsShown());
    // The message is given as a string key; Shown turns it into the text the user reads.
    status->Show(PMString("0x7E5200kStatusKey"));
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(Shown(status->GetMessage()), "Working on it");
    status->Hide();
    EXPECT_FALSE(status->IsShown());
    // Hiding empties the message as well as clearing the shown state.
    EXPECT_EQ(status->GetMessage().GetUTF8String(), "");
}

}  // namespace
}  // namespace uitest
