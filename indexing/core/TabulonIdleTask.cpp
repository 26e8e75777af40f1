#include "core/TabulonIdleTask.h"

#include "CIdleTask.h"
#include "PlugInRegistration.h"
#include "build/IndexBuild.h"

class TabulonIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t flags, IdleTimer*) override {
        // A modal alert or dialog of a step lets the host call the task
        // again; that call waits for the step to end.
        if ((flags & kIdleTaskReentered) == 0) RunIndexBuildIdleStep();
        return kTabulonIdleIntervalMs;
    }
    const char* TaskName() const override { return "0x13c700kTabulonIdleTaskKey"; }
};

REGISTER_IMPLEMENTATION(TabulonIdleTask, 0x13C73E);
