// The output driver's start-up and shutdown service. One object serves the
// three drivers; the plug-in's name and ID come from its format definition.
#include "CPMUnknown.h"
#include "DrawEventDispatcher.h"
#include "DriverBuild.h"
#include "DriverDrawHandler.h"
#include "DriverStartup.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "JobEngine.h"
#include "ProgressDialogs.h"
#include "PlugInRegistration.h"

class CVPDStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID{kDriverBuild.idleTaskInterface});
        if (!task) return;  // no task: no registration and no job can ever run
        task->InstallTask(0);
        InstallDriverJobEngine();
        DriverStartup(&SessionDrawEventDispatcher());
    }
    void Shutdown() override {
        CloseProgressDialogs();
        DriverShutdown();
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID{kDriverBuild.idleTaskInterface});
        if (task) task->UninstallTask();
    }
};

REGISTER_IMPLEMENTATION(CVPDStartupShutdown, kDriverBuild.prefix + 0xFE);

DEFINE_PLUGIN(kDriverBuild.productWord, kDriverBuild.prefix)
