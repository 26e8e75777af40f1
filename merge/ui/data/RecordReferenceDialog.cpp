/*
 * Runs the modal record-reference dialog and passes its outcome through two globals, the answer
 * and the chosen item, which the controller sets on OK and RunRecordReferenceDialog folds into one
 * number.
 */
#include "ui/data/RecordReferenceDialog.h"

#include "IPanelControlData.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "ui/data/DataDialogIDs.h"

int16_t RecordReferenceChoice = 1;
int16_t RecordReferenceAnswer = 0;

int16_t RunRecordReferenceDialog() {
    RecordReferenceAnswer = -1;  // a dialog that cannot open answers as cancelled
    IDialog* dialog = OpenPluginDialogAt(kRecordReferenceDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    if (!dialog) return -1;
    dialog->Release();
    return RecordReferenceAnswer == 0 ? RecordReferenceChoice : -1;
}

void VNCVGetRecordReferenceDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Each opening starts at item 1; the choice of the last run is not brought back.
    SelectDropDownItem(panel, kRecordReferencePopup, 1);
}

void VNCVGetRecordReferenceDialogController::ApplyDialogFields(WidgetID /*button*/) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordReferenceChoice = static_cast<int16_t>(GetDropDownSelection(panel, kRecordReferencePopup));
    // Only OK turns the preset -1 into 0.
    RecordReferenceAnswer = 0;
}

void VNCVGetRecordReferenceDialogController::UserCancelled() { RecordReferenceAnswer = -1; }
