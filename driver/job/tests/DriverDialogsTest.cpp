// The progress dialogs' slots, redraws and Cancel, and the name dialog.
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "JobTestSupport.h"
#include "NameDialog.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "dialogs/WidgetLookup.h"

using jobtest::JobTest;

namespace {

// Drives the progress slots through the one update call, with a member byte as the job's cancel
// byte. The byte starts at 0x80 so that a test can tell a bit that was set from a byte that was
// overwritten: a press must give 0x81, not 0x01.
class Progress : public JobTest {
protected:
    uint8_t byte = 0x80;
    // The 7 passed last is what the tests expect back from a call that takes effect, also from a
    // closing one. With show 0 they expect 0 instead.
    int16_t Update(int32_t slot, int32_t percent, int32_t step = 10, uint8_t show = 1, uint8_t* cancel = nullptr) {
        return UpdateProgressDialog(slot, PMString("Merging", PMString::kNoTranslate), percent, step, show, 1,
                                    cancel ? cancel : &byte, 7);
    }
    bool Do(IDialog* dialog, host::ui::UIAction::Kind kind, uint32_t widget) {
        host::ui::UIAction action;
        action.kind = kind;
        action.widget = WidgetID{widget};
        std::string error;
        return host::ui::Driver()->Perform(dialog, action, &error);
    }
    // Answers -1 when the bar is not found, so that a missing widget cannot pass for a bar at 0
    // percent.
    int32_t Bar(int32_t slot) {
        InterfacePtr<IPanelControlData> panel(ProgressSlotDialog(slot), IID_IPANELCONTROLDATA);
        auto bar = QueryWidgetData<IProgressBarControlData>(panel, WidgetID{kDriverBuild.prefix + kProgressBarWidget});
        return bar ? bar->GetValue() : -1;
    }
};

}  // namespace

// The last percentage is kept rounded down to a multiple of the step. 12 redraws and is kept as
// 10, so 19 stays quiet and 20 redraws, although 20 is just 8 past the 12 that was drawn.
TEST_F(Progress, RedrawsOnlyWhenTheStepIsReached) {
    EXPECT_EQ(Update(0, 0), 7);
    ASSERT_NE(ProgressSlotDialog(0), nullptr);
    EXPECT_EQ(ProgressSlotRefreshes(0), 1);
    struct Case {
        int32_t percent;
        bool redraw;
        int32_t last;
    } cases[] = {{3, false, 0}, {7, false, 0}, {9, false, 0}, {12, true, 10}, {19, false, 10}, {20, true, 20}};
    // Starts at 1 because opening the dialog counted as the first refresh. Each case then adds 1
    // or 0 from its redraw flag.
    int32_t refreshes = 1;
    for (const Case& c : cases) {
        Update(0, c.percent);
        refreshes += c.redraw;
        EXPECT_EQ(ProgressSlotRefreshes(0), refreshes) << c.percent;
        EXPECT_EQ(ProgressSlotLastPercent(0), c.last) << c.percent;
    }
    EXPECT_EQ(Bar(0), 20);
    // Step 0: every call redraws.
    Update(0, 21, 0);
    EXPECT_EQ(ProgressSlotRefreshes(0), refreshes + 1);
    EXPECT_EQ(Update(0, -1), 7);
    EXPECT_EQ(ProgressSlotDialog(0), nullptr);
    // An update of a closed slot opens nothing.
    Update(0, 50);
    EXPECT_EQ(ProgressSlotDialog(0), nullptr);
}

// The call with show 0 also passes step 0 and another cancel byte, which would redraw and register
// that byte if the call took effect. Slot 1 shows that such a call opens no dialog either.
TEST_F(Progress, ShowZeroChangesNothingNotEvenTheCancelByte) {
    Update(0, 0);
    uint8_t other = 0;
    EXPECT_EQ(Update(0, 30, 0, 0, &other), 0);
    EXPECT_EQ(RegisteredCancelByte(), &byte);
    EXPECT_EQ(ProgressSlotRefreshes(0), 1);
    EXPECT_EQ(Update(1, 0, 0, 0, &other), 0);
    EXPECT_EQ(ProgressSlotDialog(1), nullptr);
}

TEST_F(Progress, CancelSetsOnlyBitZeroAndNothingOnceTheSlotsAreClosed) {
    Update(0, 0);
    IDialog* dialog = ProgressSlotDialog(0);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Do(dialog, host::ui::UIAction::Kind::Press, kDriverBuild.prefix + kProgressCancelWidget));
    EXPECT_EQ(byte, 0x81);
    EXPECT_TRUE(dialog->IsOpen());  // the job closes it
    // Return never accepts a progress dialog.
    Do(dialog, host::ui::UIAction::Kind::Return, 0);
    EXPECT_TRUE(dialog->IsOpen());

    // Without a registered byte a press writes nothing.
    byte = 0x80;
    ForgetProgressCancelByte();
    ASSERT_TRUE(Do(dialog, host::ui::UIAction::Kind::Press, kDriverBuild.prefix + kProgressCancelWidget));
    EXPECT_EQ(byte, 0x80);

    Update(0, 0);  // registers the byte again
    Update(0, -1);
    // Slot 0 was the only slot open, so closing it drops the byte as well.
    EXPECT_EQ(RegisteredCancelByte(), nullptr);
    // The end of a job forgets the byte even with a dialog open.
    Update(1, 0);
    EXPECT_EQ(RegisteredCancelByte(), &byte);
    EndOutputJob();
    EXPECT_EQ(RegisteredCancelByte(), nullptr);
    EXPECT_EQ(ProgressSlotDialog(1), nullptr);
}

TEST_F(Progress, TheStepSlotOpensBelowTheJobSlot) {
    Update(0, 0);
    Update(1, 0);
    ASSERT_NE(ProgressSlotDialog(0), nullptr);
    ASSERT_NE(ProgressSlotDialog(1), nullptr);
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ProgressSlotDialog(0)->GetPosition(&x0, &y0);
    ProgressSlotDialog(1)->GetPosition(&x1, &y1);
    EXPECT_EQ(x1, x0);
    EXPECT_EQ(y1, y0 + 200);
    // Closing one slot keeps the byte for the other.
    Update(1, -1);
    EXPECT_EQ(RegisteredCancelByte(), &byte);
}

// In the refused rows the script expects the focus back on the name field, types "Retry" and
// accepts with Return. So these rows too end with result 0, but with "Retry" in the buffer and one
// alert.
TEST_F(JobTest, TheNameDialogRefusesEmptyAndOverlongNames) {
    // One character more than the 254 that the refusal text allows.
    const std::string longName(255, 'n');
    struct Case {
        int row;
        std::string typed;
        int16_t result;
        const char* refusal;  // the alert before the retry, or null
    } cases[] = {
        {1, "Brochure", 0, nullptr},
        {2, "", 0, "Please enter a name."},
        {3, longName, 0, "This name is too long. Please use at most 254 characters."},
    };
    for (const Case& c : cases) {
        alerts.clear();
        unsigned char buffer[256] = {0};
        drivertest::SetP(buffer, "Default");
        // The first action checks that the buffer's old content was put into the field before the
        // script types over it.
        std::string actions = R"({ "check": "+0xCF", "text": "Default" }, { "set": "+0xCF", "text": ")" + c.typed +
                              R"(" }, { "press": "kOKButtonWidgetID" })";
        if (c.refusal) actions += R"(, { "expectFocus": "+0xCF" }, { "set": "+0xCF", "text": "Retry" }, { "key": "return" })";
        std::string script = R"([ { "dialog": 256, "plugin": "0x178C00", "do": [ )";
        script += actions;
        script += " ] } ]";
        // Widget IDs in the script are the build's own.
        for (std::size_t at; (at = script.find("+0xCF")) != std::string::npos;) script.replace(at, 5, "0x178CCF");
        hosttest::LoadUIScript(script);
        EXPECT_EQ(RunGetNameDialog(PMString("Name", PMString::kNoTranslate), 1, 255, buffer, 256), c.result)
            << "row " << c.row;
        EXPECT_EQ(drivertest::Str(buffer), c.refusal ? "Retry" : c.typed) << "row " << c.row;
        EXPECT_EQ(alerts.size(), c.refusal ? 1u : 0u) << "row " << c.row;
        // A failed EXPECT does not stop the test, so the list is checked again before its first
        // entry is read.
        if (c.refusal && !alerts.empty()) {
            EXPECT_EQ(alerts[0], c.refusal) << "row " << c.row;
        }
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "") << "row " << c.row;
    }
    // Cancel leaves the buffer and answers -1.
    unsigned char buffer[256] = {0};
    drivertest::SetP(buffer, "Keep");
    hosttest::LoadUIScript(R"([ { "dialog": 256, "plugin": "0x178C00", "do": [ { "key": "escape" } ] } ])");
    EXPECT_EQ(RunGetNameDialog(PMString("Name", PMString::kNoTranslate), 1, 255, buffer, 256), -1);
    EXPECT_EQ(drivertest::Str(buffer), "Keep");
}
