#include "ui/data/RecordReferenceDialog.h"

#include "IPanelControlData.h"
#include "dialogs/DropDowns.h"
#include "ui/data/DataDialogIDs.h"

int16_t RecordReferenceChoice = 1;
int16_t RecordReferenceAnswer = 0;

void VNCVGetRecordReferenceDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SelectDropDownItem(panel, kRecordReferencePopup, 1);
}

void VNCVGetRecordReferenceDialogController::ApplyDialogFields(WidgetID /*button*/) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    RecordReferenceChoice = static_cast<int16_t>(GetDropDownSelection(panel, kRecordReferencePopup));
    RecordReferenceAnswer = 0;
}

void VNCVGetRecordReferenceDialogController::UserCancelled() { RecordReferenceAnswer = -1; }
