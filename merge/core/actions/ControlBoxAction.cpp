#include "core/actions/ControlBoxAction.h"

#include "CmdUtils.h"
#include "IActiveContext.h"
#include "ICommandSequence.h"
#include "IDialog.h"
#include "IPageItemTypeUtils.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "alerts/Alerts.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "ui/links/ControlBoxTypePickerDialog.h"

namespace {

// The one page item the frame suite has selected, or an empty reference.
UIDRef SelectedItem() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    if (!selection) return UIDRef();
    InterfacePtr<IVNCVSuiteFrame> suite(
        static_cast<IVNCVSuiteFrame*>(selection->QueryIntegratorSuite(IID_IVNCVSUITEFRAME)));
    if (!suite) return UIDRef();
    UIDList items;
    suite->GetSelectedItems(items, 0);
    return items.Length() == 1 ? items.GetRef(0) : UIDRef();
}

// The one selected text frame, or an empty reference.
UIDRef SelectedTextFrame() {
    const UIDRef frame = SelectedItem();
    if (!frame.GetDataBase()) return UIDRef();
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsTextFrame(frame) ? frame : UIDRef();
}

}  // namespace

void CreateOrEditControlBox() {
    const UIDRef frame = SelectedTextFrame();
    if (!frame.GetDataBase()) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorControlBoxNoFrameSelected");
        return;
    }
    int32_t type = 0;
    const bool editing = GetControlBoxKind(frame, &type) == 1;
    ControlBoxPickerType = editing ? type : 0;
    ControlBoxPickerEditing = editing ? 1 : 0;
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
    const UIDRef item = SelectedItem();
    if (item.GetDataBase()) OpenEditControlBoxDialog(item);
}
