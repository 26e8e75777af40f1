// Modal and selectable dialogs run by the script: the controller's steps in
// order, a refused OK that keeps the dialog open with the refused widget
// focused, observers reacting to widgets, and dialogs nobody answers.
#include <cstdio>

#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "IDialogMgr.h"
#include "IKeyState.h"
#include "ITextControlData.h"
#include "UITestSupport.h"

namespace {

using host::ui::UIEvent;
using uitest::UITest;

// Opens dialogs of the test plug-in, lets scripted steps work their widgets, and compares the log
// the plug-in writes with the events the driver records. The script must be loaded before Open,
// because a modal Open returns only after the dialog has closed. The log shows the order in which
// the controller and observers ran, and Unexpected shows what the script did not foresee. Some
// tests stop earlier, when a dialog cannot be built, and others move a dialog or switch its
// panels.
class Dialogs : public UITest {};

TEST_F(Dialogs, RefusedOkKeepsTheDialogOpenWithTheWidgetFocusedAndTheScriptCorrectsIt) {
    // The alert is a step of its own after the dialog's, yet it is answered while the dialog's
    // step is still running, between the first OK and the focus check. 0x7E5014 is disabled until
    // 0x7E5012 is set, so the value has to come after the state.
    Script(R"([
      { "dialog": 300, "do": [
          { "set": "0x7E5011", "text": "bad/name" },
          { "press": "kOKButtonWidgetID" },
          { "expectFocus": "0x7E5011" },
          { "check": "0x7E5014", "enabled": false },
          { "set": "0x7E5011", "text": "good" },
          { "set": "0x7E5012", "state": 2 },
          { "set": "0x7E5013", "selectText": "Blue" },
          { "set": "0x7E5014", "value": 42 },
          { "press": "kOKButtonWidgetID" } ] },
      { "alert": { "kind": "error", "contains": "may not" }, "press": 1 } ])");
    InterfacePtr<IDialog> dialog = NewDialog(kNameDialogView);
    ASSERT_TRUE(dialog);
    // Comes back as value=7 in the apply line; dialogs opened without this call log value=0.
    dialog->SetDialogValue(7);
    dialog->Open();  // modal: returns when the script has closed it

    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(dialog->WasCancelled());
    // OK is pressed twice but initialize and closing appear once, since the refused press left the
    // same dialog open. The choice "Blue" is logged as 2.
    EXPECT_EQ(Log(),
              "initialize\n"
              "refused name \"bad/name\"\n"
              "box on\n"
              "apply 1538 name=good box=2 choice=2 number=42 value=7\n"
              "closing\n");
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
    const auto dialogs = Events(UIEvent::Kind::Dialog);
    // A refusal is an event of its own between opening and confirming, and it names the widget
    // that got the focus.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].detail, "opened");
    EXPECT_EQ(dialogs[1].detail, "refused; focus on widget 0x7E5011");
    EXPECT_EQ(dialogs[2].detail, "confirmed");
}

TEST_F(Dialogs, ASecondRefusalFocusesTheOtherWidget) {
    // The box is set first to enable the number field. 60 is refused and brings the focus there;
    // 50 is accepted at the second return, which acts as OK does.
    Script(R"([ { "dialog": 300, "do": [
          { "set": "0x7E5012", "state": 2 },
          { "set": "0x7E5014", "value": 60 },
          { "key": "return" },
          { "expectFocus": "0x7E5014" },
          { "set": "0x7E5014", "value": 50 },
          { "key": "return" } ] } ])");
    NewDialog(kNameDialogView)->Open();
    // The name "proposal" and choice 0 are what the dialog starts with, as the script leaves both
    // alone.
    EXPECT_EQ(Log(), "initialize\nbox on\nrefused number\napply 1538 name=proposal box=2 choice=0 number=50 value=0\nclosing\n");
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Dialogs, ModifierKeysAreHeldForTheActionThatNamesThem) {
    Script(R"([ { "dialog": 300, "do": [
          { "set": "0x7E5012", "state": 2, "keys": ["ctrl", "f2"] },
          { "press": "0x7E5012" },
          { "press": "0x7E5012", "keys": ["shift"] },
          { "key": "escape" } ] } ])");
    NewDialog(kNameDialogView)->Open();
    // The set turns the box on with ctrl and f2 held, the plain press turns it off, and the press
    // with shift turns it on again. The last value differs from the first because the earlier keys
    // were let go in between.
    EXPECT_EQ(Log(), "initialize\nbox on with keys 6400\nbox off\nbox on with keys 512\ncancelled\nclosing\n");
    InterfacePtr<IKeyState> keys(GetExecutionContextSession(), IID_IKEYSTATE);
    EXPECT_EQ(keys->GetModifierKeys(), 0);  // released after each action
}

TEST_F(Dialogs, ActionsOnDisabledWidgetsAndFailedExpectationsAreReported) {
    Script(R"([ { "dialog": 300, "do": [
          { "set": "0x7E5014", "value": 5 },
          { "check": "0x7E5011", "text": "other" },
          { "check": "0x7E5011", "frame": [10, 30, 350, 50] },
          { "check": "0x7E5011", "frame": [10, 30, 350, 51] },
          { "expectFocus": "0x7E5013" },
          { "press": "0x7E5099" },
          { "key": "escape" } ] } ])");
    NewDialog(kNameDialogView)->Open();
    // Actions are numbered from 1, and one that fails does not stop the rest. Action 3 is missing
    // here because the frame 10, 30, 350, 50 is the right one; action 4 differs from it by 1 in
    // the last number.
    EXPECT_EQ(Unexpected(),
              "problem: step 1, action 1: widget 0x7E5014 is disabled\n"
              "problem: step 1, action 2: widget 0x7E5011 shows \"proposal\", not \"other\"\n"
              "problem: step 1, action 4: widget 0x7E5011 has the frame 10, 30, 350, 50, not 10, 30, 350, 51\n"
              "problem: step 1, action 5: the focus is on widget 0x0, not on 0x7E5013\n"
              "problem: step 1, action 6: no widget 0x7E5099 in dialog 0x7E5000/300\n");
    // Escape, the seventh action, still ran, so the dialog ended by the script's own cancel.
    EXPECT_EQ(Log(), "initialize\ncancelled\nclosing\n");
}

TEST_F(Dialogs, AnUnansweredModalDialogIsCancelledReportedAndTheCallerGoesOn) {
    std::FILE* report = std::tmpfile();
    // The driver also writes unexpected events to this stream, and a temporary file lets the test
    // read them back.
    driver_->SetReportStream(report);
    InterfacePtr<IDialog> dialog = NewDialog(kNameDialogView);
    dialog->Open();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(dialog->WasCancelled());
    EXPECT_EQ(Log(), "initialize\ncancelled\nclosing\n");
    EXPECT_EQ(Unexpected(), "dialog 0x7E5000/300: no scripted answer; cancelled\n");

    // A stream open for both writing and reading has to be repositioned between the two.
    std::rewind(report);
    char line[200] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, report));
    // Unlike the text from Unexpected, the reported line carries the program's name and the
    // dialog's title.
    EXPECT_STREQ(line, "layouthost: unexpected dialog 0x7E5000/300 \"Name\": no scripted answer; cancelled\n");
    std::fclose(report);
}

TEST_F(Dialogs, AStepForAnotherDialogStaysForTheDialogItNames) {
    Script(R"([ { "dialog": 341, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    NewDialog(kNameDialogView)->Open();
    EXPECT_EQ(driver_->RemainingSteps(), 1u);
    InterfacePtr<IDialog> list = NewDialog(RsrcID{341});
    // This is the dialog the step names, so the step left over from the first one is used now and
    // its OK closes the dialog.
    list->Open();
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
    EXPECT_FALSE(list->WasCancelled());
    EXPECT_EQ(Unexpected(), "dialog 0x7E5000/300: no scripted answer; cancelled\n");
}

TEST_F(Dialogs, ADialogStillOpenAfterItsStepIsCancelled) {
    // Here the step picks the dialog by its controller and not by its resource number. The alert
    // raised by the refusal has its own answer, so it is not reported as unexpected.
    Script(R"([ { "controller": "0x7E5002", "do": [ { "set": "0x7E5011", "text": "a/b" },
                                                   { "press": "kOKButtonWidgetID" } ] },
                { "alert": {}, "press": 1 } ])");
    NewDialog(kNameDialogView)->Open();
    EXPECT_EQ(Unexpected(), "dialog 0x7E5000/300: still open after step 1; cancelled\n");
    // The name is refused and the step has no actions left, so the driver cancels; otherwise
    // nothing would close the dialog and the modal Open could not return.
    EXPECT_EQ(Log(), "initialize\nrefused name \"a/b\"\ncancelled\nclosing\n");
}

TEST_F(Dialogs, AnUnansweredDialogInAnAutomatedRunDoesNotStopTheRun) {
    InterfacePtr<ITestJob> job(GetExecutionContextSession(), IID_ITESTJOB);
    job->Start(4, true);
    // The job advances while the host idles, so the test has to run idle work until the job says
    // it has ended.
    host_->Idle().RunUntil(10000, [&] { return !job->IsRunning(); });
    EXPECT_FALSE(job->IsRunning());
    EXPECT_EQ(job->StepsDone(), 4);
    // The lines after "closing" show that the caller carried on once the dialog had been
    // cancelled.
    EXPECT_EQ(Log(), "window open\ninitialize\ncancelled\nclosing\nasked halfway\ndone\n");
    EXPECT_EQ(Unexpected(), "dialog 0x7E5000/300: no scripted answer; cancelled\n");
}

TEST_F(Dialogs, PositionTitleAndTheOpenList) {
    InterfacePtr<IDialog> dialog = NewDialog(kProgressView, IDialog::kModal);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsModal());  // the view is modeless whatever the opener asks
    // Needs no script: the dialog is modeless, so Open returns with it still up and the test can
    // look for it among the open ones.
    dialog->Open();
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    EXPECT_EQ(mgr->FindOpenDialog(kTestDialogsPrefix, kProgressView), dialog.get());
    EXPECT_EQ(mgr->GetFrontModalDialog(), nullptr);
    int32_t x = 0, y = 0;
    dialog->GetPosition(&x, &y);
    // That is 810, for a screen 1920 wide and a dialog 300 wide.
    EXPECT_EQ(x, (1920 - 300) / 2);  // centred on opening
    // -1 leaves a coordinate as it is, so x becomes 150 and y stays where the opening put it.
    dialog->Move(150, -1);
    int32_t x2 = 0, y2 = 0;
    dialog->GetPosition(&x2, &y2);
    EXPECT_EQ(x2, 150);
    EXPECT_EQ(y2, y);
    dialog->SetTitle(PMString("Busy", PMString::kNoTranslate));
    EXPECT_EQ(dialog->GetTitle().GetUTF8String(), "Busy");
    dialog->Close();
    EXPECT_EQ(mgr->GetNumOpenDialogs(), 0);
}

TEST_F(Dialogs, MissingAndBrokenViewsMakeNoDialog) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    // Each of these calls answers null and leaves a problem line, so a caller has to check the
    // result before opening.
    EXPECT_EQ(mgr->CreateNewDialog(ResourceLocator("", kTestDialogsPrefix, kViewRsrcType, RsrcID{999}), 1), nullptr);
    EXPECT_EQ(mgr->CreateNewDialog(ResourceLocator("", kTestDialogsPrefix, kViewRsrcType, RsrcID{321}), 1), nullptr);
    // View 300 exists and the index is the accepted one, so the resource type alone makes this
    // call fail.
    EXPECT_EQ(mgr->CreateNewDialog(ResourceLocator("", kTestDialogsPrefix, 0x49434F4E, kNameDialogView), 1), nullptr);
    EXPECT_EQ(Unexpected(),
              "problem: dialog 0x7E5000/999: no such view\n"
              "problem: dialog 0x7E5000/321: the view is not a dialog\n"
              "problem: dialog 0x7E5000/300: only 'VIEW' resources at index 1 exist\n");
}

// A step can make a dialog impossible to show, as a resource that cannot be
// loaded would: the next attempt to build that view answers no dialog and
// is recorded; a later attempt, and other views, are not touched.
TEST_F(Dialogs, AScriptedDialogThatCannotBeShownIsNotBuilt) {
    Script(R"([ { "dialog": 300, "plugin": "0x7E5000", "cannotShow": true },
                { "dialog": 300, "do": [ { "key": "escape" } ] } ])");
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    EXPECT_TRUE(NewDialog(kProgressView));  // another view: the step waits
    EXPECT_EQ(driver_->RemainingSteps(), 2u);
    // The step is used up when the dialog is built and not at Open, so the caller gets null here
    // already and the steps left drop from 2 to 1.
    EXPECT_EQ(NewDialog(kNameDialogView), nullptr);
    EXPECT_EQ(mgr->GetNumOpenDialogs(), 0);
    // Not even an initialize line, as the controller did not run for a dialog that was not built.
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(driver_->RemainingSteps(), 1u);
    const auto dialogs = Events(UIEvent::Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].subject, "dialog 0x7E5000/300");
    EXPECT_FALSE(dialogs[0].shown);
    EXPECT_EQ(dialogs[0].detail, "could not be shown (step 1)");
    InterfacePtr<IDialog> dialog = NewDialog(kNameDialogView);
    ASSERT_TRUE(dialog);
    dialog->Open();
    EXPECT_TRUE(dialog->WasCancelled());
    // A failure the script asked for does not count as unexpected.
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
}

TEST_F(Dialogs, SelectableDialogShowsItsPanelsInTheCreatorsOrder) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialogFromCreator(kTestSetupCreatorBoss));
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
    ASSERT_TRUE(switcher);
    // The service given here supplies the panels, so it is set before they are counted or
    // selected.
    ASSERT_TRUE(switcher->SetPanelService(kTestPanelService));
    ASSERT_EQ(switcher->GetPanelCount(), 2);
    EXPECT_EQ(switcher->GetNthPanelID(0), kPanelB);  // the panel list puts B first
    EXPECT_EQ(switcher->GetNthPanelID(1), kPanelA);
    // Choosing A in code writes nothing to the log; the one panel line checked at the end comes
    // from the script.
    ASSERT_TRUE(switcher->SelectPanel(kPanelA, false));
    // This is a field on panel A and not a panel, so it is refused and A stays selected.
    EXPECT_FALSE(switcher->SelectPanel(kPanelAField, false));

    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    // Widgets are found on panels that are not showing too, so being found says nothing about
    // being visible.
    ASSERT_TRUE(panel->FindWidget(kPanelAField));
    EXPECT_TRUE(panel->FindWidget(kPanelAField)->IsVisible());
    EXPECT_FALSE(panel->FindWidget(kPanelBField)->IsVisible());

    // The text goes into A's field first. Index 0, which is panel B, is chosen after that, so the
    // field is already hidden when OK is pressed.
    Script(R"([ { "dialog": 320, "do": [
          { "set": "0x7E5033", "text": "in A" },
          { "set": "0x7E5030", "select": 0 },
          { "check": "0x7E5033", "visible": false },
          { "press": "kOKButtonWidgetID" } ] } ])");
    dialog->Open();
    EXPECT_EQ(Log(), "panel 0\n");
    EXPECT_FALSE(dialog->WasCancelled());
    InterfacePtr<ITextControlData> text(panel->FindWidget(kPanelAField), IID_ITEXTCONTROLDATA);
    // What was typed on A outlives both the switch to B and the closing of the dialog.
    EXPECT_EQ(text->GetString().GetUTF8String(), "in A");
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace
