// layouthost as an automated run: a modal dialog nobody answers is cancelled
// and reported while the job goes on to its end; a UI script answers it
// instead; a broken script stops the run before it starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TestCommand.h"
#include "TestHost.h"

namespace {

// Starts layouthost through a shell as a separate process and judges it by its exit status and its
// printed text. The helpers build the command line and write a script into the temporary home;
// standard error is folded into standard output, so one string holds both the reports and the job
// log. The order of the log's lines shows that the job went on after the dialog had closed.
std::string Layouthost(const std::string& arguments) {
    return std::string(CORVANE_BIN_DIR) + "/layouthost --plugins " + hosttest::TestPlugInFolder("ui").string() +
           " --only TestDialogs,TestAutomation --run-for 1 " + arguments + " 2>&1";
}

std::string WriteScript(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::path(std::getenv("HOME")) / name;  // the test's own temporary home
    // The unnamed stream is destroyed at the end of this statement, so the file is written out and
    // closed before the path reaches the new process.
    std::ofstream(path) << text;
    return path.string();
}

TEST(Automation, AnUnansweredModalDialogIsCancelledAndReportedAndTheRunGoesOn) {
    const auto ran = hosttest::RunCommand(Layouthost(""));
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ran.output.find("layouthost: unexpected dialog 0x7E5000/300 \"Name\": no scripted answer; cancelled"),
              std::string::npos)
        << ran.output;
    EXPECT_NE(ran.output.find("job log:\nwindow open\ninitialize\ncancelled\nclosing\nasked halfway\ndone\n"),
              std::string::npos)
        << ran.output;
}

TEST(Automation, AScriptAnswersTheDialogOfTheRun) {
    const std::string script = WriteScript("ui-automation.json", R"([
      { "dialog": 300, "do": [ { "set": "0x7E5011", "text": "batch" }, { "key": "return" } ] },
      { "alert": {}, "press": 1 } ])");
    const auto ran = hosttest::RunCommand(Layouthost("--ui-script " + script));
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_EQ(ran.output.find("unexpected"), std::string::npos) << ran.output;
    EXPECT_NE(ran.output.find("apply 1538 name=batch box=0 choice=0 number=10 value=0\nclosing\nasked halfway\ndone\n"),
              std::string::npos)
        << ran.output;
    // The dialog uses the first step, but no alert comes up, so the second is left over. That is
    // reported, yet the exit status stays 0.
    EXPECT_NE(ran.output.find("layouthost: 1 step of the UI script was not used"), std::string::npos) << ran.output;
}

TEST(Automation, ABrokenScriptStopsTheRunBeforeItStarts) {
    const std::string script = WriteScript("ui-broken.json", R"([ { "dialog": 300, "do": [ { "press": 1, "x": 2 } ] } ])");
    const auto ran = hosttest::RunCommand(Layouthost("--ui-script " + script));
    // The status is in the form that wait gives, so the exit code has to be taken out of it before
    // it is compared with 2.
    EXPECT_EQ(WEXITSTATUS(ran.status), 2) << ran.output;
    EXPECT_NE(ran.output.find("step 1: action 1: unknown key \"x\""), std::string::npos) << ran.output;
    // Without a job log in the output, the job did not run.
    EXPECT_EQ(ran.output.find("job log"), std::string::npos) << ran.output;
}

}  // namespace
