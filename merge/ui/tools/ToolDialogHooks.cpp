/*
 * Adapts the tool dialogs to the signatures of the engine's and the import's hooks and stores them
 * there. InstallToolDialogHooks has to run before an output or import can reach these functions
 * through the hooks, and it replaces whatever the pointers held.
 */
#include "ui/tools/ToolDialogHooks.h"

#include "docops/import/RangeImport.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "ui/tools/LabelSortDialog.h"
#include "ui/tools/NumberingDialogs.h"
#include "ui/tools/OversetReportDialog.h"
#include "ui/tools/RecordDuplicationDialog.h"
#include "ui/tools/TagsPreviewDialog.h"

// The preparation gathered the document's link keys just before: their
// count is the record positions per page.
bool LabelSortForOutput() {
    int32_t count = 0;
    CheckSequenceTable(&count);
    // Stored before the dialog opens, so that the count is already in place while the dialog runs.
    LabelSortRecordsPerPage = count;
    return RunLabelSortDialog(nullptr);
}

bool DuplicationForOutput(PMString* fieldName) {
    const RecordDuplicationChoice choice = RunRecordDuplicationDialog();
    // Leaves before fieldName is written, so after a cancel the caller's string is unchanged.
    if (choice.cancelled) return false;
    if (fieldName) *fieldName = choice.linkName;
    return true;
}

bool ConsecutiveNumberingForOutput() { return OpenPreflightDialog() != 0; }

void InstallToolDialogHooks() {
    OutputPreparationHooks& preparation = PreparationHooks();
    preparation.sheetLayout = &LabelSortForOutput;
    preparation.duplicationField = &DuplicationForOutput;
    preparation.preflight = &ConsecutiveNumberingForOutput;
    TaggedTextPreviewHook = &PreviewTaggedText;
    OutputRunHooks& run = RunHooks();
    run.oversetWalk = &RunOversetWalk;
    run.oversetReport = &RunOversetReport;
}
