// The merge plug-in's idle task, on the session under interface 0x1B9B04.
#include "CIdleTask.h"
#include "PlugInRegistration.h"
#include "core/startup/Startup.h"

class VNCVIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t, IdleTimer*) override { return RunCorvaneIdle(); }
    const char* TaskName() const override { return "0x1B9B00kVNCVIdleTaskKey"; }
};

REGISTER_IMPLEMENTATION(VNCVIdleTask, 0x1B9B0E);
