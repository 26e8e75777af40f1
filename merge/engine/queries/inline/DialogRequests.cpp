/*
 * Opens the record-definitions dialog for a bus client, first pointing DbDefsOpenerFlags at the
 * shared change flag.
 */
#include "engine/queries/inline/DialogRequests.h"

#include "IDialog.h"
#include "core/actions/ActionDispatch.h"
#include "dialogs/PlugInDialogs.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DbDefsDialog.h"

int16_t OpenMergeDialog(const MergeBusCall& /*call*/) {
    // Status 0 here too: the client cannot tell a refused dialog from an opened one.
    if (WarnCannotChangeDefinitionDuringPreview(1) != 0) return 0;
    DbDefsOpenerFlags = &RecordDefinitionsChangedFlag;
    OpenPluginDialogEx(kDbDefsDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    return 0;
}
