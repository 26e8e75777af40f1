// Alerts: questions answered by the script, the default button when it has
// no answer, and the show-alerts setting with its one-call override.
#include "CAlert.h"
#include "IShowAlertsSetting.h"
#include "ISystemBeep.h"
#include "ScopedAlertsShown.h"
#include "UITestSupport.h"

namespace {

using host::ui::UIEvent;
using uitest::UITest;

// Raises alerts through the host's alert calls and compares the button each question returns with
// what the UI driver recorded. A test loads a script, raises the alert, then reads the events, the
// number of steps left and the text of whatever was unexpected. Button numbers start at 1. The
// show-alerts setting is reached through the session and decides whether an alert gets as far as
// the script.
class Alerts : public UITest {
protected:
    static InterfacePtr<IShowAlertsSetting> Setting() {
        return InterfacePtr<IShowAlertsSetting>(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    }
    static int16_t FourButtons(int16_t defaultButton = 1) {
        // Four titled buttons, so answers run from 1, "Continue", to 4, "Choose File".
        return CAlert::ModalAlert(PMString("The file is missing.", PMString::kNoTranslate), PMString("Continue"),
                                  PMString("Abort"), PMString("No Prompt"), PMString("Choose File"), defaultButton,
                                  CAlert::kCautionIcon);
    }
};

TEST_F(Alerts, AFourButtonQuestionAnswersTheButtonTheScriptPressed) {
    Script(R"([ { "alert": { "kind": "question", "buttons": 4, "contains": "missing" }, "press": 4 } ])");
    EXPECT_EQ(FourButtons(), 4);
    const auto alerts = Events(UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(alerts[0].shown);
    EXPECT_EQ(alerts[0].text, "The file is missing.");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Continue", "Abort", "No Prompt", "Choose File"}));
    EXPECT_EQ(alerts[0].answer, 4);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Alerts, ButtonsEndAtTheFirstEmptyTitleAndADefaultOutsideThemIsTheFirst) {
    Script(R"([ { "alert": { "buttons": 2 }, "press": 2 } ])");
    EXPECT_EQ(CAlert::ModalAlert(PMString("Go on?"), PMString("Yes"), PMString("No"), PMString(), 1, 2), 2);
    // With no script left, a shown question gets its default button.
    EXPECT_EQ(CAlert::ModalAlert(PMString("Go on?"), PMString("Yes"), PMString("No"), PMString(), 3, 2), 1);
    EXPECT_EQ(Unexpected(), "question alert: no scripted answer; default button\n");
}

TEST_F(Alerts, WithShowAlertsOffAnAlertIsRecordedButNotShownAndGetsItsDefault) {
    // This step would match any alert, so finding it still there afterwards shows that the script
    // was not consulted.
    Script(R"([ { "alert": {}, "press": 1 } ])");
    Setting()->SetShowAlerts(false);
    CAlert::ErrorAlert(PMString("Disk full.", PMString::kNoTranslate));
    // Asking for 3 instead of the usual 1 tells a true default from an answer that is simply the
    // first button.
    EXPECT_EQ(FourButtons(3), 3);
    EXPECT_EQ(driver_->RemainingSteps(), 1u);  // nothing shown, so nothing answered
    const auto alerts = Events(UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].subject, "error alert");
    EXPECT_EQ(alerts[0].text, "Disk full.");
    EXPECT_FALSE(alerts[0].shown);
    EXPECT_FALSE(alerts[1].shown);
    EXPECT_EQ(alerts[1].answer, 3);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Alerts, ForcingAlertsOnForOneCallRestoresTheSettingAfterwards) {
    Script(R"([ { "alert": {}, "press": 2 } ])");
    Setting()->SetShowAlerts(false);
    {
        // The override lasts as long as this object. Its destructor puts the setting back, so the
        // braces must close before the setting is read again.
        ScopedAlertsShown shown;
        EXPECT_TRUE(Setting()->GetShowAlerts());
        EXPECT_EQ(FourButtons(), 2);
    }
    EXPECT_FALSE(Setting()->GetShowAlerts());
    EXPECT_TRUE(Events(UIEvent::Kind::Alert).at(0).shown);

    // Forcing when the setting is on leaves it on.
    Setting()->SetShowAlerts(true);
    { ScopedAlertsShown shown; }
    // Still true, because the guard restores the value it found and does not just switch alerts
    // off.
    EXPECT_TRUE(Setting()->GetShowAlerts());
}

TEST_F(Alerts, AnAlertStepThatDoesNotMatchWaitsForOneThatDoes) {
    Script(R"([ { "alert": { "kind": "question" }, "press": 2 },
                { "alert": { "text": "Exact" }, "press": 1 } ])");
    // A warning fits neither step: the first wants a question, the second the text "Exact". Both
    // stay in the script, and the alert gets its default.
    CAlert::WarningAlert(PMString("Careful.", PMString::kNoTranslate));
    EXPECT_EQ(driver_->RemainingSteps(), 2u);
    // This one is a question, so it takes the first step and answers 2, leaving the "Exact" step
    // behind.
    EXPECT_EQ(FourButtons(), 2);
    EXPECT_EQ(Unexpected(), "warning alert: no scripted answer; default button\n");
    EXPECT_EQ(driver_->RemainingSteps(), 1u);

    // A press beyond the buttons shown takes the step but answers the default.
    driver_->ClearScript();
    // Starts the records afresh, so the text compared below holds the information alert alone and
    // not the earlier warning.
    driver_->ClearEvents();
    Script(R"([ { "alert": {}, "press": 3 } ])");
    CAlert::InformationAlert(PMString("Done.", PMString::kNoTranslate));
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
    EXPECT_EQ(Unexpected(), "information alert: step 1 pressed button 3 of 1; default button\n");
}

TEST_F(Alerts, AnAboutBoxIsAModalAlertWithOneOKButtonThatATestReadsBack) {
    Script(R"([ { "alert": { "kind": "about", "contains": "Version" }, "press": 1 } ])");
    CAlert::AboutBox(PMString("Test plug-in, Version 2", PMString::kNoTranslate));
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
    // Unattended, it is recorded, not shown, and waits for no one.
    Setting()->SetShowAlerts(false);
    CAlert::AboutBox(PMString("Test plug-in, Version 2", PMString::kNoTranslate));
    const auto alerts = Events(UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 2u);
    // Both boxes leave the same record, answer 1 included; whether they were shown is what
    // differs.
    for (const auto& about : alerts) {
        EXPECT_EQ(about.subject, "about alert");
        EXPECT_EQ(about.text, "Test plug-in, Version 2");
        EXPECT_EQ(about.buttons, (std::vector<std::string>{"OK"}));
        EXPECT_EQ(about.answer, 1);
    }
    EXPECT_TRUE(alerts[0].shown);
    EXPECT_FALSE(alerts[1].shown);
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Alerts, BeepsAreCounted) {
    InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
    // The count is compared with its value before the call, so earlier beeps do not matter.
    const int32_t before = beep->GetBeepCount();
    CAlert::Beep();
    EXPECT_EQ(beep->GetBeepCount(), before + 1);
}

}  // namespace
