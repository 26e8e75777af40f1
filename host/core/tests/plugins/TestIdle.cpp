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
#include "TestServiceInterfaces.h"

namespace {

class Log : public CPMUnknown<ITestLog> {
public:
    using CPMUnknown::CPMUnknown;
    void Append(const char* line) override { text_ += std::string(line) + "\n"; }
    std::string Text() const override { return text_; }

private:
    std::string text_;
};

void Write(const std::string& what) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<ITestLog> log(session, IID_ITESTIDLELOG);
    InterfacePtr<IHostClock> clock(session, IID_IHOSTCLOCK);
    if (log && clock) log->Append((what + " " + std::to_string(clock->Milliseconds())).c_str());
}

class FastTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t, IdleTimer*) override {
        Write("fast");
        return 50;
    }
    const char* TaskName() const override { return "0x7e0500kTestFastIdleTaskKey"; }
};

class SlowTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t, IdleTimer*) override {
        Write("slow");
        return 500;
    }
    const char* TaskName() const override { return "0x7e0500kTestSlowIdleTaskKey"; }
};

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

REGISTER_IMPLEMENTATION(Log, 0x7E0501);
REGISTER_IMPLEMENTATION(FastTask, 0x7E0502);
REGISTER_IMPLEMENTATION(SlowTask, 0x7E0503);
REGISTER_IMPLEMENTATION(StartupShutdown, 0x7E0504);

}  // namespace

DEFINE_PLUGIN("TestIdle", 0x7E0500)
