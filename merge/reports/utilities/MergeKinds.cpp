/*
 * Opens the dialogs behind three menu-like merge kinds. The two set-ups leave their choices in the
 * shared MergeState and the preferences and set mergePending last, while a cancelled dialog
 * changes none of these fields here. The link report works on the front document at once.
 */
#include "reports/utilities/MergeKinds.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/linkreport/VarLinkReport.h"
#include "ui/merge/BatchProcessDialog.h"
#include "ui/merge/ReportSetupDialog.h"
#include "ui/reports/VarLinkReportDialog.h"

void RunReportSetupDialog() {
    if (!OpenReportSetupDialog(nullptr)) return;
    VNCVAppPrefsRec& prefs = AppPrefs();
    MergeState.mergeDataFlag = prefs.mergeDocuments;
    MergeState.reportFlag = 1;
    // The batch flag is held in the preferences and in MergeState, and both must change together;
    // a 1 left by an earlier batch set-up would otherwise remain.
    prefs.batchModeFlag = 0;
    MergeState.batchFlag = 0;
    MergeState.mergePending = 1;
}

void RunBatchSetupDialog() {
    if (!OpenBatchProcessDialog()) return;
    VNCVAppPrefsRec& prefs = AppPrefs();
    MergeState.mergeDataFlag = prefs.mergeDocuments;
    MergeState.reportFlag = prefs.proofOption;      // batchReportsOn
    prefs.batchModeFlag = 1;
    MergeState.batchFlag = 1;
    MergeState.mergePending = 1;
}

void RunVarLinkReport() {
    InterfacePtr<IDocument> front(GetFrontDocument());
    if (!front) return;
    IDataBase* db = front->GetDocumentDataBase();
    if (!db) return;
    // The report is emptied first so that results of an earlier check do not mix with the new
    // ones.
    ClearVarLinkReport();
    CheckDocumentLinks(UIDRef(db, db->GetRootUID()), AppPrefs().mergePassOrder);
    OpenVarLinkReportDialog();
}
