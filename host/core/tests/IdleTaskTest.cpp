// Idle tasks on the virtual clock: interleaving of tasks with different
// delays, nested passes and re-entry, direct calls, suspension, and
// installing and uninstalling from inside a task.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "ServiceTestHost.h"
#include "TestHost.h"
#include "TestInterfaces.h"
#include "TestServiceInterfaces.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// 7 March 2026 00:00 UTC
host::HostOptions IdleHost() { return servicetest::IdleHost(1772841600000); }

std::string IdleLog() {
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTIDLELOG);
    return log ? log->Text() : "(no log)";
}

InterfacePtr<IIdleTaskMgr> Manager() { return InterfacePtr<IIdleTaskMgr>(GetExecutionContextSession(), IID_IIDLETASKMGR); }

// A task of the test itself; `body` decides what each call does.
class ScriptedTask : public Implements<IIdleTask> {
public:
    std::function<uint32_t(ScriptedTask&, uint32_t flags)> body;
    std::vector<uint32_t> flagsSeen;

    uint32_t RunTask(uint32_t flags, IdleTimer* timer) override {
        flagsSeen.push_back(flags);
        timerSeen = timer != nullptr;
        return body ? body(*this, flags) : 100;
    }
    void InstallTask(uint32_t delay) override { Manager()->AddTask(this, delay); }
    void UninstallTask() override { Manager()->RemoveTask(this); }
    const char* TaskName() const override { return "scripted"; }
    bool timerSeen = false;
};

TEST(IdleTasks, TasksOf50And500MillisecondsInterleaveOnTheVirtualClock) {
    TestHost host(IdleHost());
    EXPECT_EQ(IdleLog(), "");  // installed by start-up, not run yet
    host->Idle().RunUntil(1000);

    std::string expected;
    for (int t = 0; t <= 1000; t += 50) {
        expected += "fast " + std::to_string(t) + "\n";
        // Due at the same moment: the task installed first runs first.
        if (t % 500 == 0) expected += "slow " + std::to_string(t) + "\n";
    }
    EXPECT_EQ(IdleLog(), expected);
    EXPECT_EQ(host->Clock().MonotonicMilliseconds(), 1000u);

    InterfacePtr<IIdleTask> fast(GetExecutionContextSession(), IID_ITESTFASTTASK);
    InterfacePtr<IIdleTask> slow(GetExecutionContextSession(), IID_ITESTSLOWTASK);
    EXPECT_EQ(host->Idle().DueAt(fast), std::optional<uint64_t>(1050));
    EXPECT_EQ(host->Idle().DueAt(slow), std::optional<uint64_t>(1500));

    host->RunShutdown();  // the start-up service uninstalls both
    EXPECT_EQ(host->Idle().TaskCount(), 0u);
}

// A host made without the idle-task manager: the session lacks that one
// service and keeps every other, and a plug-in's start-up that installs its
// tasks through it finds nothing to install them with.
TEST(IdleTasks, ASessionMadeWithoutTheIdleTaskManagerRunsNoTasks) {
    host::HostOptions options = IdleHost();
    options.withoutSessionInterfaces = {IID_IIDLETASKMGR};
    {
        TestHost host(options);
        EXPECT_FALSE(Manager());
        EXPECT_TRUE(InterfacePtr<IIdleTask>(GetExecutionContextSession(), IID_ITESTFASTTASK));
        EXPECT_TRUE(InterfacePtr<IPMUnknown>(GetExecutionContextSession(), IID_IHOSTCLOCK));
        EXPECT_EQ(host->Idle().TaskCount(), 0u);
        EXPECT_EQ(host->Idle().RunUntil(1000), 0);
        EXPECT_EQ(IdleLog(), "");
        EXPECT_FALSE(host->Model().RemoveInterface(kSessionBoss, IID_IIDLETASKMGR));  // already gone
    }
    // The next session has it again.
    TestHost host(IdleHost());
    EXPECT_TRUE(Manager());
    EXPECT_EQ(host->Idle().TaskCount(), 2u);
}

TEST(IdleTasks, ATaskSeesThatItIsReentered) {
    TestHost host(IdleHost());
    InterfacePtr<ScriptedTask> task(new ScriptedTask);
    int done = 0;
    int nestedCalls = -1;
    task->body = [&](ScriptedTask&, uint32_t flags) -> uint32_t {
        if (flags & IIdleTask::kIdleTaskReentered) return 50;  // the task's own guard
        // A step that shows a modal dialog for a while: the host runs idle
        // tasks meanwhile.
        host->Clock().Advance(50);
        nestedCalls = host->Idle().RunDue();
        ++done;
        return 500;
    };
    task->InstallTask(0);
    EXPECT_TRUE(Manager()->IsInstalled(task));

    // TestIdle's two tasks and the outer call; inside it the fast task again
    // and the nested call.
    EXPECT_EQ(host->Idle().RunDue(), 3);
    EXPECT_EQ(nestedCalls, 2);
    ASSERT_EQ(task->flagsSeen.size(), 2u);
    EXPECT_EQ(task->flagsSeen[0], IIdleTask::kIdleTaskNormal);
    EXPECT_EQ(task->flagsSeen[1], IIdleTask::kIdleTaskReentered);
    EXPECT_TRUE(task->timerSeen);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(IdleLog(), "fast 0\nslow 0\nfast 50\n");
    // The outer call's answer, given last, sets the next call.
    EXPECT_EQ(host->Idle().DueAt(task), std::optional<uint64_t>(550));
}

TEST(IdleTasks, APlugInMayCallItsOwnTaskDirectlyWithoutMovingTheSchedule) {
    TestHost host(IdleHost());
    host->Idle().RunDue();
    InterfacePtr<IIdleTask> fast(GetExecutionContextSession(), IID_ITESTFASTTASK);
    ASSERT_TRUE(fast);
    EXPECT_STREQ(fast->TaskName(), "0x7e0500kTestFastIdleTaskKey");
    host->Clock().Advance(20);
    EXPECT_EQ(fast->RunTask(IIdleTask::kIdleTaskNormal, nullptr), 50u);
    EXPECT_EQ(IdleLog(), "fast 0\nslow 0\nfast 20\n");
    EXPECT_EQ(host->Idle().DueAt(fast), std::optional<uint64_t>(50));
}

TEST(IdleTasks, NothingRunsWhileSuspendedAndDueTasksRunOnceAfter) {
    TestHost host(IdleHost());
    {
        host::IdleSuspension exporting(host->Idle());
        EXPECT_EQ(host->Idle().RunUntil(700), 0);
        EXPECT_FALSE(host->Idle().NextPassAt());
        EXPECT_EQ(IdleLog(), "");
    }
    EXPECT_EQ(host->Clock().MonotonicMilliseconds(), 700u);
    EXPECT_EQ(host->Idle().RunDue(), 2);  // overdue tasks run once, not once per missed period
    EXPECT_EQ(IdleLog(), "fast 700\nslow 700\n");
}

TEST(IdleTasks, TasksInstallAndUninstallFromInsideAPass) {
    TestHost host(Only(TestPlugInFolder("services"), {}));
    host->Clock().MakeVirtual(0);
    InterfacePtr<ScriptedTask> first(new ScriptedTask), second(new ScriptedTask), late(new ScriptedTask);
    // The first uninstalls the second (due in the same pass) and itself, and
    // installs a third at once.
    first->body = [&](ScriptedTask& self, uint32_t) -> uint32_t {
        second->UninstallTask();
        late->InstallTask(0);
        self.UninstallTask();
        return 10;
    };
    first->InstallTask(0);
    second->InstallTask(0);
    EXPECT_EQ(host->Idle().RunDue(), 1);
    EXPECT_TRUE(second->flagsSeen.empty());
    EXPECT_FALSE(Manager()->IsInstalled(first));
    EXPECT_TRUE(late->flagsSeen.empty());  // installed during the pass: runs from the next one
    // A task that asks for no delay runs once per pass, a millisecond apart.
    late->body = [](ScriptedTask&, uint32_t) -> uint32_t { return 0; };
    EXPECT_EQ(host->Idle().Step(), 1);
    EXPECT_EQ(late->flagsSeen.size(), 1u);
    EXPECT_EQ(host->Clock().MonotonicMilliseconds(), 1u);  // two passes never share a moment
    EXPECT_EQ(host->Idle().RunUntil(11), 10);
    // Re-installing moves the next call; installing twice keeps one entry.
    late->InstallTask(100);
    late->InstallTask(30);
    EXPECT_EQ(host->Idle().TaskCount(), 1u);
    EXPECT_EQ(host->Idle().DueAt(late), std::optional<uint64_t>(41));
}

}  // namespace
