// The idle task's step: the only place where deferred work runs.
#include <memory>

#include "IDocument.h"
#include "core/CoreGlobals.h"
#include "core/prefs/AppPrefs.h"
#include "core/menus/PanelControlsIdle.h"
#include "core/startup/Startup.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/bus/in/DispatchEpilogue.h"
#include "engine/run/MergeRun.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "reports/utilities/DocumentViews.h"

namespace {

constexpr uint32_t kIdlePeriodMs = 500;

// Clears the flag when the scope ends, whichever way the pass is left.
struct BusyGuard {
    BusyGuard() { idleTaskBusy = 1; }
    ~BusyGuard() { idleTaskBusy = 0; }
};

void RedrawWhenAsked() {
    if (viewsNeedRedraw != 1) return;
    IDocument* front = GetFrontDocument();
    if (front) {
        front->Release();
        QueryFrontLayoutControl();
    }
    // Cleared without a front document too, so a request is dropped rather than kept for a
    // document opened later.
    viewsNeedRedraw = 0;
}

// Whether the copy-fit module is there is asked once per run of the host.
void ProbeCopyFitOnce() {
    if (copyFitProbeDone) return;
    uint8_t name[256] = {0};
    // An answer of 0 means the module was found, which is stored as 1.
    AppPrefs().copyFitAvailable = GetCopyFitEntryName(name, 1) == 0 ? 1 : 0;
    copyFitProbeDone = 1;
    WriteAppPrefs();
}

}  // namespace

uint32_t RunCorvaneIdle() {
    // Returns before the guard exists, so a nested call cannot clear the outer pass's flag.
    if (idleTaskBusy) return kIdlePeriodMs;
    BusyGuard busy;
    UpdatePanelControlsOnIdle();
    RedrawWhenAsked();
    EngineStatus = SaveRecordDefinitionsIfDirty(EngineStatus);
    EngineStatus = RunDataSourceIdle(EngineStatus);
    ReportPendingEngineStatus();
    // The chain starts from 0 and overwrites EngineStatus, so earlier errors must be reported
    // first.
    EngineStatus = RunPendingMergeStep(RunPendingMergeJob(0));
    ProbeCopyFitOnce();
    return kIdlePeriodMs;
}
