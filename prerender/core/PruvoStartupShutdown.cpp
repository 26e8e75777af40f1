// Pruvo's start-up and shutdown service. Start-up, in order: the idle task
// installed through the session's idle-task service (without that service
// nothing else is done), the draw handler made and registered, the globals
// reset, the settings folder decided, the preferences file read and written
// back. Shutdown takes the handler and the task away; the preferences are
// not written.
#include "CPMUnknown.h"
#include "DrawEventDispatcher.h"
#include "IIdleTask.h"
#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "PruvoIDs.h"
#include "core/PruvoGlobals.h"
#include "core/PruvoPrefs.h"
#include "hooks/PruvoDrawHandler.h"
#include "ui/PruvoProgress.h"

class PruvoStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_IPRUVOIDLETASK);
        if (!tasks || !task) return;
        task->InstallTask(0);
        StartPruvoDrawHandler(&SessionDrawEventDispatcher());
        ResetPruvoGlobals();
        DecidePruvoSettingsBase();
        ReadAndWritePruvoPrefs();
    }
    void Shutdown() override {
        RunPruvoProgress(1, PMString(), -1, 1, 0, nullptr);
        StopPruvoDrawHandler();
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_IPRUVOIDLETASK);
        if (task) task->UninstallTask();
    }
};

REGISTER_IMPLEMENTATION(PruvoStartupShutdown, kPruvoPrefix + 0x02);

DEFINE_PLUGIN("Pruvo", 0x11B800)
