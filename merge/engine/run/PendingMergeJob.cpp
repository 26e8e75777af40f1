// The idle task's merge steps: a pending merge starts here, a running batch
// advances one document per call, and the output run's steps follow.
#include <memory>

#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "batch/IBNXBatchProcessor.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/run/MergeRun.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/run/VNCVProcessDocCallback.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/WalkServices.h"
#include "records/sources/DataSources.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/HostQueries.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"

namespace {

constexpr PluginID kMergePrefix{0x1B9B00};

InterfacePtr<IBNXBatchProcessor> BatchProcessor() {
    return InterfacePtr<IBNXBatchProcessor>(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
}

// StartMerge sets batchModeFlag together with batchFlag, so both are cleared together here. EndRun
// comes through here, and so does a merge whose report never opened.
void ClearRunFlags() {
    AppPrefs().batchModeFlag = 0;
    MergeState.batchFlag = 0;
    MergeState.reportFlag = 0;
    MergeState.mergeDataFlag = 0;
    MergeState.mergeRunning = 0;
}

// Common end of batch and single merges. The status passes through ResetDataSourceRegistry, and
// that answer is what the caller gets. The failed-lookup flag is cleared once its alert has been
// shown, so the next run does not repeat it.
int16_t EndRun(int16_t status, int32_t lookupAlert) {
    const int16_t result = ResetDataSourceRegistry(status);
    ReportHooks().closeReportFile();
    if (MergeState.vendoraLookupFailed) {
        ShowErrorAlert(nullptr, lookupAlert);
        MergeState.vendoraLookupFailed = 0;
    }
    ClearRunFlags();
    MergeState.keepPromptingFiles = MergeState.keepPromptingArticles = 1;
    MergeState.percentDone = 100;
    return result;
}

// Answers 0 while the batch still has work, so the idle task simply calls again. With batchFlag
// clear there is nothing to advance: a single merge finishes inside the call that started it. Once
// RunBatchStep leaves running at 0, the batch is closed and the run ends with status 0.
int16_t PollBatch() {
    if (!MergeState.batchFlag) return 0;
    InterfacePtr<IBNXBatchProcessor> processor = BatchProcessor();
    if (!processor) return 0;
    int16_t running = 0;
    processor->RunBatchStep(kMergePrefix, &running);
    if (running != 0) return 0;
    int16_t word = 0;
    processor->EndBatch(0, 1, &word);
    return EndRun(0, 358);
}

// Each failing script tells its own failure; the merge goes on.
void RunExternalScripts() { ReportHooks().runExternalScripts(); }

// Merges one document in a single call, as the last document of its run. A document set in
// pendingMergeDocument goes before the front one. EndRun is reached even when selectDocumentReport
// refuses, because the run flags must be cleared on that path too.
int16_t MergeFrontDocument() {
    const uint8_t* frontName = GetFrontDocumentName();
    int16_t status = ReportHooks().selectDocumentReport(frontName);
    if (status == 0) {
        InterfacePtr<IDocument> document(MergeState.pendingMergeDocument.GetDataBase()
                                             ? InstantiateAs<IDocument>(MergeState.pendingMergeDocument)
                                             : GetFrontDocument());
        const int16_t noStop = 0;
        int16_t mergedOk = 0;
        status = MergeDocument(document.get(), frontName, 1, &noStop, &mergedOk, 0);
        ReportHooks().freeAllReports();
    }
    const int16_t result = EndRun(status, 357);
    BusJobFlags.automation = 0;
    // An empty reference makes the next merge fall back to the front document.
    MergeState.pendingMergeDocument = UIDRef();
    MergeState.priceJobState = 0;
    return result;
}

}  // namespace

// A running merge is polled before a pending one is looked at, so a second request waits until the
// first has ended.
__attribute__((weak)) int16_t RunPendingMergeJob(int16_t status) {
    if (status != 0) return status;
    if (MergeState.mergeRunning) return PollBatch();
    if (!MergeState.mergePending) return 0;
    // Taken down before any work starts, so a later idle call cannot start the same request twice.
    MergeState.mergePending = 0;
    MergeState.mergeRunning = 1;
    MergeState.percentDone = 0;

    RunExternalScripts();

    int16_t cancelled = 0;
    const int16_t opened = ReportHooks().openMergeReport(&cancelled);
    // This path does not reach EndRun, so it clears the run flags itself. A cancelled dialog
    // answers 0 and a failed open answers its own code.
    if (opened != 0 || cancelled) {
        ClearSarnetSortNames();
        ClearRunFlags();
        MergeState.priceJobState = 0;
        return cancelled ? 0 : opened;
    }

    if (MergeState.batchFlag) {
        InterfacePtr<IBNXBatchProcessor> processor = BatchProcessor();
        if (!processor) return 0;
        processor->BeginBatch(kMergePrefix, AppPrefs().processWithoutWindows ? 0 : 1, 1, new VNCVProcessDocCallback);
        return 0;
    }
    return MergeFrontDocument();
}

// The calls nest, so Start runs first, then Step, then Finish, and Finish is called even when an
// earlier step answers a failure.
__attribute__((weak)) int16_t RunPendingMergeStep(int16_t status) {
    if (status != 0) return status;
    return FinishOutputRun(StepOutputRun(StartOutputRun(0)));
}

// Looks at outputState alone; a merge that is pending or running does not count here.
bool IsMergeIdle() { return MergeState.outputState == 0; }
