// Tabulon's start-up and shutdown service. Start-up installs the idle task
// first (without it nothing else starts), registers with Tabulon's batch
// processor, resets the index engine and reads the preferences block
// (defaults when the file is missing or not of this version), writing it
// back at once; shutdown writes nothing.
#include "CPMUnknown.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TabulonIDs.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuildState.h"
#include "core/TabulonActions.h"
#include "core/TabulonIdleTask.h"
#include "core/TabulonStartup.h"
#include "prefs/TabulonPrefs.h"

namespace {

InterfacePtr<IIdleTask> QueryTabulonIdleTask() {
    return InterfacePtr<IIdleTask>(GetExecutionContextSession(), IID_ITABULONIDLETASK);
}

}  // namespace

void StartTabulon() {
    InterfacePtr<IIdleTask> idle = QueryTabulonIdleTask();
    if (!idle) return;
    idle->InstallTask(0);
    if (InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor())
        batch->SetClient(PluginID{kTabulonPrefix}, PMString("Tabulon", PMString::kNoTranslate));
    ResetIndexEngineState();
    ReadTabulonPrefs();
    InstallTabulonActions();
}

void StopTabulon() {
    if (InterfacePtr<IBNXBatchProcessor> batch = QueryTabulonBatchProcessor())
        batch->ClearClient(PluginID{kTabulonPrefix});
    if (InterfacePtr<IIdleTask> idle = QueryTabulonIdleTask()) idle->UninstallTask();
}

class TabulonStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { StartTabulon(); }
    void Shutdown() override { StopTabulon(); }
};

REGISTER_IMPLEMENTATION(TabulonStartupShutdown, 0x13C707);

DEFINE_PLUGIN("Tabulon", 0x13C700)
