// The merge plug-in's modal alert, get-name dialog and progress window, run
// through the host's headless driver.
#include <chrono>
#include <string>
#include <thread>

#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "IShowAlertsSetting.h"
#include "LinkedCorvane.h"
#include "alerts/Alerts.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/ModalAlertDialog.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "strings/PStrCopy.h"

namespace {

using host::ui::UIEvent;
using mergetest::WithCorvane;

// Drives three dialogs of the plug-in through scripted user actions and reads back the answers,
// the texts shown and the windows left open. The alert and the get-name dialog work on a shared
// request: a test fills it, sets a script, runs the dialog and then reads the result from the
// return value or the request. The script must be set before the call, because a modal dialog
// returns only when it has been answered or cancelled. The progress window is modeless, so its
// tests look at the open window between calls instead.
PMString Plain(const std::string& text) { return PMString::FromUTF8(text, nullptr, PMString::kNoTranslate); }

// The four label slots belong to the buttons 0x1B9CC0, 0x1B9CC1, 0x1B9CC2 and 0x1B9D16, in that
// order, and the alert answers with the slot's number counted from 1.
class ModalAlert : public WithCorvane {
protected:
    // A request with the given labels (empty: no button), default and message.
    static void Request(std::initializer_list<const char*> labels, int16_t defaultButton) {
        // A reference to the request the dialog itself reads, not a copy. The chosen file is not
        // reset here, which later tests rely on.
        ModalAlertDialogRequest& r = ModalAlertRequest();
        r.title = Plain("Missing data");
        r.message = Plain("The file is missing.");
        // Takes at most four labels. Unused slots are emptied, or a button of an earlier request
        // would show up again.
        int i = 0;
        for (const char* label : labels) r.labels[i++] = Plain(label);
        while (i < 4) r.labels[i++] = PMString();
        r.defaultButton = defaultButton;
    }
};

// The checks come before the press in the script, since the press closes the dialog and leaves
// nothing to look at. The second button is pressed, hence the answer 2.
TEST_F(ModalAlert, OnlyLabelledButtonsShowAndThePressedOneAnswers) {
    Request({"Go", "Stop"}, 1);
    Script(R"([ { "dialog": 306, "do": [
        { "check": "0x1B9CC3", "text": "The file is missing." },
        { "check": "0x1B9CC0", "text": "Go" },
        { "check": "0x1B9CC1", "visible": true },
        { "check": "0x1B9CC2", "visible": false }, { "check": "0x1B9CC2", "enabled": false },
        { "check": "0x1B9D16", "visible": false }, { "check": "0x1B9D16", "enabled": false },
        { "press": "0x1B9CC1" } ] } ])");
    EXPECT_EQ(RunModalAlertDialog(), 2);
    EXPECT_EQ(Unexpected(), "");
    const auto dialogs = Events(UIEvent::Kind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front().text, "Missing data");  // the request's title
}

TEST_F(ModalAlert, ReturnAnswersTheDefaultButtonEvenWhenItIsHidden) {
    // Two labels leave button 3 without one, yet it is the default. Return must answer 3, so the
    // default is not tested against the visible buttons.
    Request({"Go", "Stop"}, 3);
    Script(R"([ { "dialog": 306, "do": [ { "key": "return" } ] } ])");
    EXPECT_EQ(RunModalAlertDialog(), 3);
    Request({"Go", "Stop", "Skip"}, 1);
    Script(R"([ { "dialog": 306, "do": [ { "key": "return" } ] } ])");
    EXPECT_EQ(RunModalAlertDialog(), 1);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(ModalAlert, TheFileButtonStaysOpenUntilAFileIsChosen) {
    Request({"Go", "Stop", "", "Find..."}, 1);
    // The first press opens a chooser that is cancelled, so the alert stays; the second gets a
    // file and closes it with 4. The chooser steps stand after the dialog step but are used while
    // the dialog is still running.
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9D16" }, { "press": "0x1B9D16" } ] },
                { "choose": "open", "cancel": true },
                { "choose": "open", "file": "/data/found.txt" } ])");
    EXPECT_EQ(RunModalAlertDialog(), 4);
    EXPECT_EQ(ModalAlertRequest().chosenFile.GetUTF8String(), "/data/found.txt");
    const auto choosers = Events(UIEvent::Kind::Chooser);
    // Two choosers prove that the first press was really handled and that the answer 4 came from
    // the second.
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].text, "Locate the missing file");
    EXPECT_EQ(Unexpected(), "");

    // Cancelling the chooser leaves the alert open for another button.
    driver_->ClearEvents();
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9D16" }, { "press": "0x1B9CC0" } ] },
                { "choose": "open", "cancel": true } ])");
    EXPECT_EQ(RunModalAlertDialog(), 1);
    // The first half left "/data/found.txt" in the same request and nothing here reset it, so the
    // run itself must have emptied it.
    EXPECT_TRUE(ModalAlertRequest().chosenFile.IsEmpty());
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(ModalAlert, EscapeOrAHostCancelAnswersAbortNeverAnEarlierAnswer) {
    Request({"Go", "Stop", "Skip", "Find..."}, 1);
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9CC2" } ] } ])");
    // Leaves 3 as the last answer. The next run ends with Escape and must give 2, which a leftover
    // answer would spoil.
    EXPECT_EQ(RunModalAlertDialog(), 3);
    Script(R"([ { "dialog": 306, "do": [ { "key": "escape" } ] } ])");
    EXPECT_EQ(RunModalAlertDialog(), 2);
    // The file button set 4; Escape afterwards must not hand back a file answer.
    Script(R"([ { "dialog": 306, "do": [ { "press": "0x1B9D16" }, { "key": "escape" } ] },
                { "choose": "open", "cancel": true } ])");
    EXPECT_EQ(RunModalAlertDialog(), 2);
    EXPECT_TRUE(ModalAlertRequest().chosenFile.IsEmpty());
    EXPECT_EQ(Unexpected(), "");
    // Nobody answers (the host cancels the dialog).
    EXPECT_EQ(RunModalAlertDialog(), 2);
}

// These questions count their answers from 0: the first button is 1 in the alert and 0 here.
// Return follows the default, button 1, and gives 0; Escape counts as button 2 and gives 1.
TEST_F(ModalAlert, NumberedQuestionsAnswerTheButtonMinusOne) {
    struct Case {
        const char* action;
        int16_t answer;
    } cases[] = {
        {R"({ "press": "0x1B9CC0" })", 0},
        {R"({ "press": "0x1B9CC1" })", 1},
        {R"({ "press": "0x1B9CC2" })", 2},
        {R"({ "key": "return" })", 0},
        {R"({ "key": "escape" })", 1},
    };
    const PMString path = Plain("/pics/a.jpg");
    for (const Case& c : cases) {
        // The path takes the place of ^1. The second value is null, so ^2 stays in the text as it
        // is.
        Script(std::string(R"([ { "dialog": 306, "do": [
            { "check": "0x1B9CC0", "text": "Continue" }, { "check": "0x1B9CC1", "text": "Abort" },
            { "check": "0x1B9CC2", "text": "Don't Ask Again" }, { "check": "0x1B9D16", "visible": false },
            { "check": "0x1B9CC3", "text": "The text in \"/pics/a.jpg\" is too long. This field holds at most ^2 characters; the text has been shortened." },
            )") + c.action + "] } ]");
        EXPECT_EQ(AskContinueAbortNoPrompt("0x1B9B00kVNCVDialogFieldTextTooLongMessageKey", &path, nullptr, nullptr),
                  c.answer)
            << c.action;
    }
    EXPECT_EQ(Events(UIEvent::Kind::Dialog).front().text, "Corvane");
    EXPECT_EQ(Unexpected(), "");

    PStr255 name;
    CopyCStrToPStr(name, "Photo");
    // With number 7 the entry fills ^3 as " [Portrait]", with the space in front. That is why the
    // message has no space between ^2 and ^3.
    const AlertNamedEntry entry{7, Plain("Portrait")};
    Script(R"([ { "dialog": 306, "do": [
        { "check": "0x1B9CC3", "text": "File /pics/a.jpg of link Photo [Portrait] is missing." },
        { "check": "0x1B9D16", "text": "Choose File..." },
        { "press": "0x1B9D16" } ] },
        { "choose": "open", "file": "/pics/b.jpg" } ])");
    // The file button is 4 in the alert and so 3 here, and the chosen path is left in the alert's
    // request.
    EXPECT_EQ(AskContinueAbortNoPromptChooseFile(Plain("File ^1 of link ^2^3 is missing."), path, name, &entry), 3);
    EXPECT_EQ(ModalAlertRequest().chosenFile.GetUTF8String(), "/pics/b.jpg");
    // Number -1 means no entry: ^3 becomes empty although a name is given, and the text closes up
    // to "link Photo is missing."
    const AlertNamedEntry unnamed{-1, Plain("Portrait")};
    Script(R"([ { "dialog": 306, "do": [
        { "check": "0x1B9CC3", "text": "File /pics/a.jpg of link Photo is missing." },
        { "press": "0x1B9CC2" } ] } ])");
    EXPECT_EQ(AskContinueAbortNoPromptChooseFile(Plain("File ^1 of link ^2^3 is missing."), path, name, &unnamed), 2);
    EXPECT_EQ(Unexpected(), "");
}

// Calls the chooser directly, without an alert around it, so the script has no dialog step.
TEST_F(ModalAlert, TheFileChooserShowsAlertsWhileItRuns) {
    InterfacePtr<IShowAlertsSetting> setting(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    setting->SetShowAlerts(false);
    Script(R"([ { "choose": "open", "file": "/x/y.txt" } ])");
    EXPECT_TRUE(ChooseFileForModalAlert());
    // The setting was off before the call and must be off again afterwards; a chooser that left it
    // on would change the user's choice.
    EXPECT_FALSE(setting->GetShowAlerts());
    EXPECT_EQ(ModalAlertRequest().chosenFile.GetUTF8String(), "/x/y.txt");
}

// Holds the name buffer the request points to. The buffer belongs to the fixture, so it outlives
// the dialog and can be read after it closes.
class GetName : public WithCorvane {
protected:
    // Runs the dialog on a proposal with the script's actions; the result.
    // `alerts` are the script steps that answer what the dialog shows.
    int16_t Run(const std::string& proposal, int16_t limit, const std::string& actions, int16_t minimum = 0,
                int16_t anyCharacters = 0, const std::string& alerts = "") {
        CopyCStrToPStr(name_, proposal.c_str());
        GetNameDialogRequest& r = GetNameRequest();
        r.prompt = PMString("0x1B9B00kVNCVGetNameDialogTitleKey");
        r.name = name_;
        // The capacity counts the length byte as well as the characters.
        r.capacity = sizeof name_;
        r.anyCharacters = anyCharacters;
        r.minimumLength = minimum;
        r.lengthLimit = limit;
        // Neither 0 (accepted) nor -1 (cancelled), so a dialog that closes without writing its
        // result is noticed.
        r.result = 99;
        // Steps that answer an alert go after the dialog's entry as entries of their own, not
        // among its actions.
        Script(R"([ { "dialog": 253, "do": [ )" + actions + " ] }" + (alerts.empty() ? "" : ", " + alerts) + " ]");
        EXPECT_TRUE(OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0));
        return r.result;
    }
    // Byte 0 holds the length and the text starts at byte 1, so the name is read without a
    // terminating zero.
    std::string Name() const { return std::string(reinterpret_cast<const char*>(name_ + 1), name_[0]); }
    std::vector<std::string> AlertTexts() const {
        std::vector<std::string> out;
        for (const auto& e : Events(UIEvent::Kind::Alert)) out.push_back(e.text);
        return out;
    }
    PStr255 name_ = {0};
};

const std::string kTooLong = "0x1B9B00kVNCVErrStr87Key";

// The limit is one more than the longest name allowed: with 32, a name of 31 characters passes and
// one of 32 is refused.
TEST_F(GetName, ThirtyOneCharactersPassAndThirtyTwoAreRefusedForALimitOf32) {
    const std::string n31(31, 'a'), n32(32, 'b');
    EXPECT_EQ(Run(n31, 32, R"({ "check": "0x1B9B66", "text": "Name" }, { "press": "kOKButtonWidgetID" })"), 0);
    EXPECT_EQ(Name(), n31);
    EXPECT_TRUE(AlertTexts().empty());

    // After the refusal the dialog stays open with the focus back in the name field, so the user
    // can type a shorter name. Return then accepts it, and the result is 0 as if nothing had been
    // refused.
    EXPECT_EQ(Run(n32, 32, R"({ "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9B67" },
                             { "set": "0x1B9B67", "text": "short" }, { "key": "return" })",
                  0, 0, R"({ "alert": { "kind": "error", "contains": "too long" }, "press": 1 })"),
              0);
    EXPECT_EQ(Name(), "short");
    EXPECT_EQ(AlertTexts(), (std::vector<std::string>{"This name is too long. Please shorten it."}));
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(GetName, AForbiddenCharacterIsReportedOnce) {
    EXPECT_EQ(Run("a/b:c", 32, R"({ "key": "return" }, { "expectFocus": "0x1B9B67" }, { "key": "escape" })", 0, 0,
                  R"({ "alert": { "kind": "error", "contains": "cannot be used" }, "press": 1 })"),
              -1);
    // The name has both a slash and a colon, but the user gets one alert for the whole name.
    EXPECT_EQ(AlertTexts().size(), 1u);
    EXPECT_EQ(Name(), "a/b:c");  // a cancelled dialog leaves the buffer alone
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(GetName, TheRulesThatDecide) {
    struct Case {
        const char* proposal;
        int16_t minimum, any;
        bool accepted;
    } cases[] = {
        {"a/b", 0, 1, true},     // any characters allowed
        {"", 0, 0, true},        // empty with no minimum: no character test
        {"ab", 3, 0, false},     // below the minimum: 86
        {"a^b", 0, 0, false},
        {"a\rb", 0, 0, false},
        {"plain name", 1, 0, true},
    };
    for (const Case& c : cases) {
        // Events pile up over the runs of one test. Without this the alert count of a case would
        // include those of the cases before it.
        driver_->ClearEvents();
        // A refused name leaves the dialog open, so those cases need Escape to end it and give -1.
        const int16_t result =
            Run(c.proposal, 32, c.accepted ? R"({ "key": "return" })" : R"({ "key": "return" }, { "key": "escape" })",
                c.minimum, c.any, c.accepted ? "" : R"({ "alert": { "contains": "cannot be used" }, "press": 1 })");
        EXPECT_EQ(result, c.accepted ? 0 : -1) << c.proposal;
        EXPECT_EQ(AlertTexts().size(), c.accepted ? 0u : 1u) << c.proposal;
        EXPECT_EQ(Unexpected(), "") << c.proposal;
    }
}

TEST_F(GetName, TheAcceptedNameIsCutToTheCallersBuffer) {
    CopyCStrToPStr(name_, "");
    GetNameDialogRequest& r = GetNameRequest();
    r.name = name_;
    // The length limit of 32 lets the eight characters through, so it is the copy into the buffer
    // that cuts them: one length byte and four characters fill 5 bytes. Cutting is not a refusal,
    // and the result is still 0.
    r.capacity = 5;  // room for four characters
    r.anyCharacters = 0;
    r.minimumLength = 0;
    r.lengthLimit = 32;
    Script(R"([ { "dialog": 253, "do": [ { "set": "0x1B9B67", "text": "abcdefgh" }, { "key": "return" } ] } ])");
    OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    EXPECT_EQ(Name(), "abcd");
    EXPECT_EQ(r.result, 0);
}

// The helpers look the window up again at each call, because the tests close and reopen it. Bar
// and Shown need an open window; Panel is empty without one.
class Progress : public WithCorvane {
protected:
    static InterfacePtr<IPanelControlData> Panel() {
        return InterfacePtr<IPanelControlData>(OpenDialog(kProgressDialogRsrcID), IID_IPANELCONTROLDATA);
    }
    static int32_t Bar() {
        return QueryWidgetData<IProgressBarControlData>(Panel(), kProgressBarWidgetID)->GetValue();
    }
    static std::string Shown() { return GetWidgetText(Panel(), kProgressTextWidgetID).GetUTF8String(); }
};

TEST_F(Progress, OpensUpdatesAndCloses) {
    PStr255 reading, half;
    CopyCStrToPStr(reading, "Reading records");
    CopyCStrToPStr(half, "Half way");
    // The arguments are text, percent, show, cancel button, the value to hand back and the
    // window-type byte. The fifth comes back unchanged, whether a window opens or not.
    EXPECT_EQ(ShowProgressWindow(reading, 0, 0, 1, -5, 0), -5);  // show 0: nothing opens
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);

    EXPECT_EQ(ShowProgressWindow(reading, 0, 1, 1, -5, 0), -5);
    ASSERT_NE(OpenDialog(kProgressDialogRsrcID), nullptr);
    IDialog* window = OpenDialog(kProgressDialogRsrcID);
    EXPECT_FALSE(window->IsModal());
    EXPECT_EQ(Shown(), "Reading records");
    EXPECT_EQ(Bar(), 0);
    EXPECT_TRUE(IsWidgetEnabled(Panel(), kCancelButtonWidgetID));

    // A percent above 0 updates the open window, its text and its cancel button included: the
    // fourth argument is now 0, so the button is disabled.
    ShowProgressWindow(half, 50, 1, 0, 0, 0);
    EXPECT_EQ(Bar(), 50);
    EXPECT_EQ(Shown(), "Half way");
    EXPECT_FALSE(IsWidgetEnabled(Panel(), kCancelButtonWidgetID));
    // Values above 100 are cut to 100.
    ShowProgressWindow(half, 150, 1, 0, 0, 0);
    EXPECT_EQ(Bar(), 100);  // a full bar
    ShowProgressWindow(reading, 0, 1, 0, 0, 1);  // open again: the same window, reset
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), window);
    EXPECT_EQ(Bar(), 0);

    // A negative percent closes the window.
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    driver_->ClearEvents();
    // Percent 30 with no window must not open one; it is an opening call with 0 that does. The
    // events are cleared just before, so the empty list below covers these three calls.
    EXPECT_EQ(ShowProgressWindow(half, 30, 1, 0, 7, 0), 7);  // no window: nothing
    EXPECT_EQ(ShowProgressWindow(half, -1, 1, 0, 7, 0), 7);
    EXPECT_EQ(UpdateProgressWindow(half, 60, 1, 0, 7, 0), 7);
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    EXPECT_TRUE(driver_->Events().empty());

    ShowProgressWindowKey("0x1B9B00kVNCVMsgStr89Key", 0, 1, 0, 0, 1);  // the window-type byte set
    EXPECT_EQ(Shown(), "Locate the missing file");
    EXPECT_FALSE(OpenDialog(kProgressDialogRsrcID)->IsModal());  // the view is modeless either way
    // The close is decided by the percent alone: here a text is passed along with -1.
    UpdateProgressWindow(half, -1, 1, 0, 0, 0);
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    EXPECT_EQ(Unexpected(), "");
}

// The steps of a walk come far faster than anyone reads them (a merge makes
// some ten a record): a step soon after the last change is not shown, one
// after the interval is, and a full bar or a new text always; a plain
// update always shows.
TEST_F(Progress, StepsThatOnlyMoveTheBarSoonAfterTheLastChangeAreNotShown) {
    using Clock = std::chrono::steady_clock;
    PStr255 merging, other;
    CopyCStrToPStr(merging, "Merging");
    CopyCStrToPStr(other, "Writing");
    EXPECT_EQ(ShowProgressWindowStep(merging, 10, 0, 3), 3);  // no window: nothing opens
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    // Taken before the window opens, so the time measured is at least as long as the one the
    // window code sees. If it is under 40 ms, the steps surely came that soon after the opening.
    const auto opened = Clock::now();
    ShowProgressWindow(merging, 0, 1, 0, 0, 0);
    for (int16_t percent = 10; percent < 100; percent += 10) ShowProgressWindowStep(merging, percent, 0, 0);
    // Only when the steps came within the interval is the bar still where
    // the opening left it (a slow machine may take longer).
    if (Clock::now() - opened < std::chrono::milliseconds(40)) EXPECT_EQ(Bar(), 0);
    ShowProgressWindowStep(merging, 100, 0, 0);
    EXPECT_EQ(Bar(), 100);
    // Comes right after the full bar and moves it back from 100 to 5. It shows at once because the
    // text is new.
    ShowProgressWindowStep(other, 5, 0, 0);
    EXPECT_EQ(Bar(), 5);
    EXPECT_EQ(Shown(), "Writing");
    ShowProgressWindow(other, 7, 1, 0, 0, 0);  // an update shows at once
    EXPECT_EQ(Bar(), 7);
    // Waits longer than the interval. The next step has the same text and is not a full bar, so
    // the time passed is the one reason left for it to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(45));
    ShowProgressWindowStep(other, 20, 0, 0);
    EXPECT_EQ(Bar(), 20);
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
}

// The passes of an output job open and close the window for every record;
// held, it is the same window throughout and closes at the release only.
TEST_F(Progress, AHeldWindowStaysThroughTheClosesOfItsOperationsUntilItIsReleased) {
    PStr255 frames, text;
    CopyCStrToPStr(frames, "Frames");
    CopyCStrToPStr(text, "Text");
    ReleaseProgressWindow();  // nothing held: nothing happens
    // The hold is set before any window exists and applies to the one opened next.
    HoldProgressWindow();
    ShowProgressWindow(frames, 0, 1, 0, 0, 0);
    IDialog* window = OpenDialog(kProgressDialogRsrcID);
    ASSERT_NE(window, nullptr);
    ShowProgressWindow(frames, 60, 1, 0, 0, 0);
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);  // a close while held
    // Comparing the pointer shows that the window is the same one, not a new one opened in its
    // place.
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), window);
    ShowProgressWindow(text, 0, 1, 0, 0, 0);  // the next operation's open resets it
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), window);
    EXPECT_EQ(Shown(), "Text");
    EXPECT_EQ(Bar(), 0);
    // No close was asked for since the last opening, and the release closes the window all the
    // same.
    ReleaseProgressWindow();
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    ShowProgressWindow(text, 0, 1, 0, 0, 0);  // after the release a close closes again
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Progress, AWindowTheUserCancelledIsNotUpdated) {
    PStr255 text;
    CopyCStrToPStr(text, "Working");
    ShowProgressWindow(text, 0, 1, 1, 0, 0);
    OpenDialog(kProgressDialogRsrcID)->Cancel();  // the controller does nothing; the host closes it
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
    // A percent of 40 is an update, not an opening, so the window the user dismissed must not come
    // back in the middle of the work.
    ShowProgressWindow(text, 40, 1, 1, 0, 0);
    EXPECT_EQ(OpenDialog(kProgressDialogRsrcID), nullptr);
}

TEST_F(Progress, PlugInDialogsOpenWhereTheyAreAsked) {
    // A coordinate of -1 leaves that axis to the dialog's own placement: x is the 150 asked for, y
    // is (1080 - 110) / 3 = 323. The last argument, 12, can be read back as the dialog's value.
    EXPECT_TRUE(OpenPluginDialogEx(kProgressDialogRsrcID, IDialog::kModeless, 0, 150, -1, 12));
    IDialog* window = OpenDialog(kProgressDialogRsrcID);
    ASSERT_NE(window, nullptr);
    int32_t x = 0, y = 0;
    window->GetPosition(&x, &y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, (1080 - 110) / 3);  // the dialog's own (centred) place
    EXPECT_EQ(window->GetDialogValue(), 12);
    window->Close();

    // Here both coordinates are given, so the dialog's own placement is switched off.
    InterfacePtr<IDialog> placed(OpenPluginDialogAt(kProgressDialogRsrcID, IDialog::kModeless, 40, 60, 0));
    ASSERT_TRUE(placed);
    placed->GetPosition(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    EXPECT_FALSE(placed->GetUseOwnPlacement());
    placed->Close();
    EXPECT_TRUE(OpenPluginDialog(kProgressDialogRsrcID, IDialog::kModeless, 0));
    OpenDialog(kProgressDialogRsrcID)->GetPosition(&x, &y);
    // Without a position the dialog is centred across the screen: (1920 - 400) / 2 = 760.
    EXPECT_EQ(x, (1920 - 400) / 2);
    OpenDialog(kProgressDialogRsrcID)->Close();

    // An unknown resource is reported through the return value, false or null, and not by an alert
    // or a crash.
    EXPECT_FALSE(OpenPluginDialog(RsrcID{999}, IDialog::kMovableModal, 0));  // no such view
    EXPECT_EQ(OpenPluginDialogAt(RsrcID{999}, IDialog::kMovableModal, 1, 1, 0), nullptr);
    EXPECT_EQ(GetFrontDocument(), nullptr);
}

}  // namespace
