/*
 * Makes the selected text frame a control box, or opens the PDF page dialog for the selected item.
 * CreateOrEditControlBox and its picker exchange data through the ControlBoxPicker globals, which
 * are filled before the modal dialog opens and read after it closes. Both functions pass a null
 * context, so the selection comes from the session's active context.
 */
#include "core/actions/ControlBoxAction.h"

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDialog.h"
#include "alerts/Alerts.h"
#include "core/actions/SelectedItems.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/marks/ControlBoxes.h"
#include "ui/links/ControlBoxTypePickerDialog.h"

void CreateOrEditControlBox() {
    const UIDRef frame = OneTextFrame(nullptr);
    if (!frame.GetDataBase()) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorControlBoxNoFrameSelected");
        return;
    }
    int32_t type = 0;
    const bool editing = GetControlBoxKind(frame, &type) == 1;
    ControlBoxPickerType = editing ? type : 0;
    ControlBoxPickerEditing = editing ? 1 : 0;
    // Starts as cancelled, so a dialog that closes without clearing this flag leaves the frame as
    // it was.
    ControlBoxPickerCancelled = 1;
    if (!OpenPluginDialogEx(kControlBoxTypePickerRsrcID, IDialog::kMovableModal, 0, -1, -1, 0)) return;
    if (ControlBoxPickerCancelled != 0) return;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence)
        sequence->SetName(PMString(editing ? "0x1B9D00kVNCVEditControlBoxCommandSequenceName"
                                           : "0x1B9D00kVNCVCreateControlBoxCommandSequenceName"));
    NameControlBoxes(frame, ControlBoxPickerType);
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}

void SetPdfPageOfSelection() {
    const UIDRef item = OneFrameSuiteItem(nullptr);
    if (item.GetDataBase()) OpenEditControlBoxDialog(item);
}
