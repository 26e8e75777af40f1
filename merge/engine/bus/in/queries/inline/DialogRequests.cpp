/*
 * Opens two modal dialogs for bus clients, passing their data through shared variables that must
 * be set before the dialog opens.
 */
#include "engine/bus/in/queries/inline/DialogRequests.h"

#include "IDialog.h"
#include "PMString.h"
#include "core/actions/ActionDispatch.h"
#include "dialogs/PlugInDialogs.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DbDefsDialog.h"
#include "ui/links/EditDataStringDialog.h"
#include "ui/links/LinkDialogIDs.h"

int16_t OpenMergeDialog(const MergeBusCall& /*call*/) {
    // During a data preview the warning has already been shown, so the request ends with 0.
    if (WarnCannotChangeDefinitionDuringPreview(1) != 0) return 0;
    DbDefsOpenerFlags = &RecordDefinitionsChangedFlag;
    OpenPluginDialogEx(kDbDefsDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    return 0;
}

int16_t ShowPromptDialog(const MergeBusCall& call) {
    auto* text = call.ArgAs<PMString>(1);
    if (!text) return 0;
    const auto* title = call.ArgAs<const PMString>(2);
    EditDataStringTitle() = title ? *title : PMString();
    EditDataStringText() = *text;
    // Starts as cancelled, so `text` is replaced only if the dialog has reset this to 0 by the
    // time it closes.
    EditDataStringCancelled = 1;
    if (!OpenPluginDialogEx(kEditDataStringDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0)) return -1;
    if (EditDataStringCancelled == 0) *text = EditDataStringText();
    return 0;
}
