/*
 * Turns a merge command into a pending request or a dialog. StartMerge saves the preferences, lets
 * the pre-processing script veto, settles the mode and then dispatches on it. A plain merge is
 * only marked in MergeState here; the idle task's RunPendingMergeJob picks it up later.
 */
#include "core/prefs/AppPrefs.h"
#include "engine/run/MergeRun.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "records/settings/MergeModuleMode.h"
#include "reports/utilities/MergeKinds.h"
#include "ui/merge/ProcessDocumentDialog.h"

namespace {

void MakePending(uint8_t mergeData, uint8_t report, uint8_t batch) {
    MergeState.mergeDataFlag = mergeData;
    MergeState.reportFlag = report;
    MergeState.batchFlag = batch;
    AppPrefs().batchModeFlag = batch;
    MergeState.mergePending = 1;
}

}  // namespace

int16_t StartMerge(int16_t status, int16_t mode) {
    if (status != 0) return status;
    WriteAppPrefs();
    MergeState.recordMode = 1;
    ClearMergeJobProblems(false);

    // Mode 2 skips the script here because the batch callback runs it for each document.
    if (mode != 2 && ReportHooks().runPreprocessingScript(MergeModuleMode == 1 ? "Catalog" : "VDP") != 0) return 0;

    VNCVAppPrefsRec& prefs = AppPrefs();
    if (mode == -1 && prefs.showMergeDialog) {
        // The dialog sets the page range and the merge choice.
        if (RunProcessDocumentDialog() != 0) return 0;
        mode = prefs.mergeDialogChoice;
    } else {
        // Without the dialog, a page range left from an earlier merge must not apply. Mode -1 then
        // becomes 0, the plain merge.
        MergeState.firstPage = MergeState.lastPage = 0;
        if (mode == -1) mode = 0;
    }

    switch (mode) {
    case 0:
        MakePending(1, 0, 0);
        break;
    case 1:
        RunReportSetupDialog();
        break;
    case 2:
        RunBatchSetupDialog();
        break;
    case 3:
        RunVarLinkReport();
        break;
    default:
        break;
    }
    return 0;
}
