// A test plug-in with two idle tasks on the session, installed by its
// start-up service with a first delay of 0 and uninstalled at shutdown.
// Each call logs the task's name and the clock's milliseconds.
#include <string>

#include "CIdleTask.h"
#include "CPMUnknown.h"
#include "IHostClock.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestInterfaces.h"
#include "TestLog.h"
#include "TestServiceInterfaces.h"

namespace {

void Write(const std::string& what) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<ITestLog> log(session, IID_ITESTIDLELOG);
    InterfacePtr<IHostClock> clock(session, IID_IHOSTCLOCK);
    if (log && clock) log->Append((what + " " + std::to_string(clock->Milliseconds())).c_str());
}

// Logs "<word> <ms>" on each call and asks to run again after kDelay.
template <const char* kWord, const char* kKey, uint32_t kDelay>
class LoggingTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t, IdleTimer*) override {
        Write(kWord);
        return kDelay;
    }
    const char* TaskName() const override { return kKey; }
};

constexpr char kFast[] = "fast";
constexpr char kFastKey[] = "0x7e0500kTestFastIdleTaskKey";
constexpr char kSlow[] = "slow";
constexpr char kSlowKey[] = "0x7e0500kTestSlowIdleTaskKey";
using FastTask = LoggingTask<kFast, kFastKey, 50>;
using SlowTask = LoggingTask<kSlow, kSlowKey, 500>;

class StartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        for (PMIID iid : {IID_ITESTFASTTASK, IID_ITESTSLOWTASK}) {
            InterfacePtr<IIdleTask> task(GetExecutionContextSession(), iid);
            if (task) task->InstallTask(0);
        }
    }
    void Shutdown() override {
        for (PMIID iid : {IID_ITESTFASTTASK, IID_ITESTSLOWTASK}) {
            InterfacePtr<IIdleTask> task(GetExecutionContextSession(), iid);
            if (task) task->UninstallTask();
        }
    }
};

REGISTER_IMPLEMENTATION(TestLog, 0x7E0501);
REGISTER_IMPLEMENTATION(FastTask, 0x7E0502);
REGISTER_IMPLEMENTATION(SlowTask, 0x7E0503);
REGISTER_IMPLEMENTATION(StartupShutdown, 0x7E0504);

}  // namespace

DEFINE_PLUGIN("TestIdle", 0x7E0500)
