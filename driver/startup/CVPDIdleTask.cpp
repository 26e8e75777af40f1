// The driver's idle task: registration on the first call, then one step of
// the output job per call.
#include "CIdleTask.h"
#include "DriverBuild.h"
#include "DriverDispatcher.h"
#include "DriverTexts.h"
#include "PlugInRegistration.h"

#include <string>

class CVPDIdleTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32_t RunTask(uint32_t, IdleTimer*) override { return RunDriverIdleTask(); }
    const char* TaskName() const override { return name_.c_str(); }

private:
    std::string name_ = DriverKey("IdleTask");
};

REGISTER_IMPLEMENTATION(CVPDIdleTask, kDriverBuild.prefix + 0x0A);
