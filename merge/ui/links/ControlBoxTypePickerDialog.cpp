/*
 * Passes the choice between opener and dialog through three globals: opening turns them into the
 * title and the selected popup entry, and OK writes the entry back.
 */
#include "ui/links/ControlBoxTypePickerDialog.h"

#include "IDialog.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "dialogs/DropDowns.h"

int32_t ControlBoxPickerType = 0;
int16_t ControlBoxPickerEditing = 0;
int16_t ControlBoxPickerCancelled = 0;

void VNCVControlBoxTypePickerDialogController::SetDialogTitle(const PMString& title) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    PMString shown = title;
    shown.Translate();
    // The text is already translated here, so the mark keeps it from being looked up again as a
    // key.
    shown.SetTranslatable(false);
    dialog->SetTitle(shown);
}

void VNCVControlBoxTypePickerDialogController::InitializeDialogFields() {
    SetDialogTitle(PMString(ControlBoxPickerEditing != 0 ? "0x1B9E00kVNCVControlBoxTypePickerDialogEditTitleKey"
                                                         : "0x1B9E00kVNCVControlBoxTypePickerDialogCreateTitleKey"));
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The type is the popup's entry index with no offset, so reordering the entries would change
    // what stored types mean.
    SelectDropDownItem(panel, kControlBoxTypePopup, ControlBoxPickerType);
}

void VNCVControlBoxTypePickerDialogController::ApplyDialogFields(WidgetID /*button*/) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    ControlBoxPickerType = GetDropDownSelection(panel, kControlBoxTypePopup);
    ControlBoxPickerCancelled = 0;
}

void VNCVControlBoxTypePickerDialogController::UserCancelled() { ControlBoxPickerCancelled = 1; }
