// A modeless progress window driven by an idle task: it updates while the
// task keeps running, a Cancel press on it reaches the task that polls it,
// and it closes when the task ends.
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IProgressService.h"
#include "IProgressBarControlData.h"
#include "ITextControlData.h"
#include "RangeProgressBar.h"
#include "ProgressEcho.h"
#include "UITestSupport.h"

namespace {

using host::ui::UIAction;
using uitest::UITest;

class Progress : public UITest {
protected:
    static IDialog* Window() {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return mgr->FindOpenDialog(kTestDialogsPrefix, kProgressView);
    }
    template <class T>
    static InterfacePtr<T> Widget(IDialog* dialog, WidgetID id, PMIID iid) {
        InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
        return InterfacePtr<T>(panel->FindWidget(id), iid);
    }
    InterfacePtr<ITestJob> Job() const { return InterfacePtr<ITestJob>(GetExecutionContextSession(), IID_ITESTJOB); }
};

TEST_F(Progress, TheWindowUpdatesWhileTheTaskRunsAndClosesAtTheEnd) {
    Job()->Start(4, false);
    host_->Idle().Step();  // opens the window
    IDialog* window = Window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsModal());
    int32_t x = 0, y = 0;
    window->GetPosition(&x, &y);
    EXPECT_EQ(y, (1080 - 100) / 3 - 200);  // moved up 200 from where it placed itself

    host_->Idle().Step();
    host_->Idle().Step();
    ASSERT_EQ(Window(), window);
    EXPECT_EQ(Widget<ITextControlData>(window, kProgressText, IID_ITEXTCONTROLDATA)->GetString().GetUTF8String(),
              "Step 2");
    InterfacePtr<IControlView> view(window, IID_ICONTROLVIEW);
    const int32_t redraws = view->GetRedrawCount();

    host_->Idle().RunUntil(std::nullopt, [&] { return !Job()->IsRunning(); });
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Log(), "window open\ndone\n");
    EXPECT_EQ(Job()->StepsDone(), 4);
    EXPECT_GT(view->GetRedrawCount(), redraws);  // redrawn at once on every step
    EXPECT_EQ(Widget<IProgressBarControlData>(window, kProgressBar, IID_IPROGRESSBARCONTROLDATA)->GetValueHistory(),
              (std::vector<int32_t>{0, 25, 50, 75, 100}));
}

// A window open for a whole job sees its bar move a few times a record:
// what the bar keeps of its values is the latest ones, not a list that
// grows with the job.
TEST_F(Progress, ABarMovedAHundredThousandTimesKeepsOnlyItsLatestValues) {
    Job()->Start(4, false);
    host_->Idle().Step();  // opens the window
    IDialog* window = Window();
    ASSERT_TRUE(window);
    auto bar = Widget<IProgressBarControlData>(window, kProgressBar, IID_IPROGRESSBARCONTROLDATA);
    ASSERT_TRUE(bar);
    bar->SetRange(0, 1000);
    constexpr int32_t kMoves = 100000;
    for (int32_t n = 0; n < kMoves; ++n) bar->SetValue(n % 1000, false, false);
    const std::vector<int32_t>& kept = bar->GetValueHistory();
    ASSERT_GE(kept.size(), kProgressValuesKept);
    EXPECT_LT(kept.size(), 2 * kProgressValuesKept);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i], (kMoves - int32_t(kept.size()) + int32_t(i)) % 1000) << i;
    host_->Idle().RunUntil(std::nullopt, [&] { return !Job()->IsRunning(); });
}

TEST_F(Progress, CancelOnTheWindowIsSeenByTheTaskThatPollsIt) {
    Job()->Start(10, false);
    host_->Idle().Step();
    host_->Idle().Step();
    host_->Idle().Step();
    IDialog* window = Window();
    ASSERT_TRUE(window);

    UIAction press;
    press.kind = UIAction::Kind::Press;
    press.widget = kProgressCancel;
    std::string error;
    ASSERT_TRUE(driver_->Perform(window, press, &error)) << error;
    EXPECT_TRUE(window->IsOpen());  // the press only asks; the task closes it

    host_->Idle().Step();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(Job()->IsRunning());
    EXPECT_EQ(Job()->StepsDone(), 2);
    EXPECT_EQ(Log(), "window open\ncancelled at step 2\n");
}

TEST_F(Progress, ADisabledCancelButtonCannotBePressed) {
    Job()->Start(3, false);
    host_->Idle().Step();
    IDialog* window = Window();
    ASSERT_TRUE(window);
    Widget<IControlView>(window, kProgressCancel, IID_ICONTROLVIEW)->Disable();
    UIAction press;
    press.kind = UIAction::Kind::Press;
    press.widget = kProgressCancel;
    std::string error;
    EXPECT_FALSE(driver_->Perform(window, press, &error));
    EXPECT_EQ(error, "widget 0x7E5022 is disabled");
    host_->Idle().RunUntil(std::nullopt, [&] { return !Job()->IsRunning(); });
    EXPECT_EQ(Log(), "window open\ndone\n");
}

TEST_F(Progress, HostProgressBarsAreRecordedUnlessTheDisplayIsSuspended) {
    InterfacePtr<IProgressService> service(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
    {
        RangeProgressBar bar(PMString("Exporting PDF", PMString::kNoTranslate), 0, 30);
        bar.SetPosition(12);
        bar.SetPosition(45);
        EXPECT_EQ(bar.GetPosition(), 30);
    }
    service->Suspend();
    service->Suspend();
    service->Resume();
    EXPECT_TRUE(service->IsSuspended());
    { RangeProgressBar hidden(PMString("Hidden", PMString::kNoTranslate), 0, 10); }
    service->Resume();
    service->Resume();  // one too many: no effect
    EXPECT_FALSE(service->IsSuspended());
    const auto bars = Events(host::ui::UIEvent::Kind::Progress);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].text, "Exporting PDF");
    EXPECT_EQ(bars[0].answer, 30);
    EXPECT_EQ(bars[0].detail, "range 0..30");
}

}  // namespace

// The echo a headless runner shows on its terminal: every move of the bar
// with the window's text and the percentage; nothing once it is turned off.
TEST_F(Progress, TheEchoTellsEveryMoveOfTheBarWithTheWindowsText) {
    std::vector<std::string> lines;
    host::ui::SetProgressEcho([&](const host::ui::ProgressLine& line) {
        lines.push_back(line.text + " " + std::to_string(line.percent));
    });
    Job()->Start(4, false);
    host_->Idle().RunUntil(std::nullopt, [&] { return !Job()->IsRunning(); });
    host::ui::SetProgressEcho(nullptr);
    ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[lines.size() - 3], "Step 2 50") << ::testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), "Step 4 100") << ::testing::PrintToString(lines);
    const std::size_t seen = lines.size();
    Job()->Start(2, false);
    host_->Idle().RunUntil(std::nullopt, [&] { return !Job()->IsRunning(); });
    EXPECT_EQ(lines.size(), seen);
}
