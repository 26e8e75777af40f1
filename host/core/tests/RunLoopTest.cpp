// The host's run loop: idle tasks until the job is done or the time limit
// passes, in process on the virtual clock and through layouthost.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "RunLoop.h"
#include "TestCommand.h"
#include "ServiceTestHost.h"
#include "TestHost.h"
#include "TestInterfaces.h"
#include "TestServiceInterfaces.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// The virtual clock starts at 0 ms UTC, and time passes on it without real waiting.
host::HostOptions IdleHost() { return servicetest::IdleHost(0); }

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// Says the job is done on its third call.
class JobTask : public Implements<IIdleTask> {
public:
    int calls = 0;
    // The returned 100 is the wait in milliseconds until the next call, so calls fall at 0, 100
    // and 200.
    uint32_t RunTask(uint32_t, IdleTimer*) override {
        if (++calls == 3) host::HostSession::Current()->RequestQuit();
        return 100;
    }
    void InstallTask(uint32_t) override {}
    void UninstallTask() override {}
    const char* TaskName() const override { return "job"; }
};

TEST(RunLoop, RunsIdleTasksUntilTheTimeLimit) {
    TestHost host(IdleHost());
    EXPECT_EQ(host::RunHostLoop(*host, 2000), host::RunLoopEnd::TimeLimit);
    // The clock stops exactly on the limit, not on the next task time after it.
    EXPECT_EQ(host->Clock().MonotonicMilliseconds(), 2000u);
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTIDLELOG);
    // Both ends count: 2000 / 50 + 1 = 41.
    EXPECT_EQ(Count(log->Text(), "fast"), 41u);  // 0, 50, ..., 2000
    // Likewise 2000 / 500 + 1 = 5.
    EXPECT_EQ(Count(log->Text(), "slow"), 5u);   // 0, 500, ..., 2000
}

TEST(RunLoop, EndsWhenTheJobIsDone) {
    TestHost host(IdleHost());
    // This pointer keeps the task alive past the loop, so that its call count can be read below.
    InterfacePtr<JobTask> job(new JobTask);
    InterfacePtr<IIdleTaskMgr>(GetExecutionContextSession(), IID_IIDLETASKMGR)->AddTask(job, 0);
    // The limit lies far beyond the third call, so only the quit request can end the loop this
    // early.
    EXPECT_EQ(host::RunHostLoop(*host, 60000), host::RunLoopEnd::Done);
    EXPECT_EQ(job->calls, 3);
    // The third call comes at 200 ms; the loop ends there and does not wait out the 100 ms that
    // call returned.
    EXPECT_EQ(host->Clock().MonotonicMilliseconds(), 200u);
}

TEST(RunLoop, WithoutALimitEndsWhenNothingIsLeftToRun) {
    TestHost host(Only(TestPlugInFolder("services"), {}));
    // No plug-in is named, so none adds a repeating task; with one, a loop without a limit would
    // have no reason to stop.
    EXPECT_EQ(host::RunHostLoop(*host, std::nullopt), host::RunLoopEnd::NothingToRun);
}

TEST(RunLoop, LayouthostRunsForTheTimeGivenAndRefusesABadTime) {
    const std::string layouthost = std::string(CORVANE_BIN_DIR) + "/layouthost";
    auto ran = hosttest::RunCommand(layouthost + " --plugins " + TestPlugInFolder("services").string() +
                                    " --only TestIdle --run-for 0.2");
    // A wait status of 0 means both a normal exit and exit code 0.
    EXPECT_EQ(ran.status, 0) << ran.output;
    EXPECT_NE(ran.output.find("Loaded 1 plug-ins"), std::string::npos) << ran.output;
    // In turn: no number, a negative one, an exponent, nothing at all, and a number that is too
    // large.
    for (const char* bad : {"x", "-1", "1e3", "", "999999999"}) {
        // The quotes keep the empty value as an argument of its own; without them the option would
        // have no value at all.
        auto refused = hosttest::RunCommand(layouthost + " --run-for '" + bad + "'");
        // The exit code has to be taken out of the wait status, which is not the code itself.
        EXPECT_EQ(WEXITSTATUS(refused.status), 2) << bad;
        EXPECT_NE(refused.output.find("--run-for needs a number of seconds"), std::string::npos) << refused.output;
    }
}

}  // namespace
