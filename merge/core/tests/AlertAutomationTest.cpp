// The merge plug-in's alerts in automation: the bus-job flags decide whether
// an error alert is shown, and the job log receives every error text of an
// automated job.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "IShowAlertsSetting.h"
#include "LinkedCorvane.h"
#include "alerts/Alerts.h"
#include "engine/bus/out/BusJobFlags.h"
#include "records/settings/JobLog.h"
#include "strings/PStrCopy.h"

namespace {

using host::ui::UIEvent;
namespace fs = std::filesystem;

class MergeAlerts : public mergetest::WithCorvane {
protected:
    MergeAlerts() {
        // mkdtemp writes the folder name over the six X's, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/mergealerts-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~MergeAlerts() override {
        // The flags and the log path outlive the test object, so both are put back here; otherwise
        // the next test would start as an automated job.
        BusJobFlags = BusJobFlagBytes{};
        DisposeLogFilePath();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string LogText() const {
        std::ifstream in(folder_ / "job.log", std::ios::binary);
        std::ostringstream text;
        // When the log does not exist the stream has nothing to copy and the result is an empty
        // string, which is what the first case expects.
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder_;
};

TEST_F(MergeAlerts, TheFlagsDecideBetweenShowingAndLogging) {
    struct Case {
        uint8_t automation, showAlerts;
        bool shown, logged;
    } cases[] = {
        {0, 0, true, false},  // not automated: shown only
        {1, 0, false, true},  // automated: logged only
        {1, 1, true, true},   // automated, alerts asked for: both
    };
    const std::string line = "This name is too long. Please shorten it.\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.automation) + std::to_string(c.showAlerts));
        // The third case expects exactly one line although the second has already logged one to
        // the same path, so the check at the end relies on this call starting the log empty.
        ASSERT_EQ(SetLogFilePath((folder_ / "job.log").c_str()), 0);
        BusJobFlags.automation = c.automation;
        BusJobFlags.showAlerts = c.showAlerts;
        driver_->ClearEvents();
        // The answer for the error alert is scripted only where that alert appears, and ahead of
        // the question's, because ShowErrorAlert runs first.
        if (c.shown) Script(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
        Script(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
        ShowErrorAlert(nullptr, 87);
        PStr255 question;
        CopyCStrToPStr(question, "Go on?");
        EXPECT_TRUE(AskAbortOrContinue(question, false, 2));  // questions are always shown

        const auto alerts = Events(UIEvent::Kind::Alert);
        ASSERT_EQ(alerts.size(), c.shown ? 2u : 1u);
        if (c.shown) {
            // The alert text has no line end, while the logged line ends in CR LF.
            EXPECT_EQ(alerts[0].text, "This name is too long. Please shorten it.");
        }
        EXPECT_EQ(alerts.back().subject, "question alert");
        EXPECT_EQ(alerts.back().buttons, (std::vector<std::string>{"Continue", "Abort"}));
        EXPECT_EQ(LogText(), c.logged ? line : "");
        EXPECT_EQ(Unexpected(), "");
    }
}

TEST_F(MergeAlerts, AnAutomatedJobWithoutALogLosesNothingElse) {
    // No log path is set in this test, so the error text has nowhere to go.
    BusJobFlags.automation = 1;
    ShowErrorAlertCStr("0x1B9B00kVNCVErrStr86Key");  // no job log: nothing shown, nothing written
    EXPECT_TRUE(Events(UIEvent::Kind::Alert).empty());
    EXPECT_FALSE(fs::exists(folder_ / "job.log"));
}

}  // namespace
