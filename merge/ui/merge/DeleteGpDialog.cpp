/*
 * Puts a keep-or-remove question and hands the result back through globals: 1 for keep, 2 for
 * remove, and the state of the box if the asker supplied a place for it. Messages from other
 * widgets leave the globals alone.
 */
#include "ui/merge/DeleteGpDialog.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "dialogs/WidgetValues.h"
#include "engine/walk/VNCVDeleteTessaryCallback.h"

void VNCVDeleteGpDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The box starts off at each opening, so remembering has to be chosen anew.
    SetWidgetOn(panel.get(), kDeleteGpDontAskBox, false);
}

void VNCVDeleteGpDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kDeleteGpKeepButton, IID_IBOOLEANCONTROLDATA);
    AttachToWidget(kDeleteGpRemoveButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVDeleteGpDialogObserver::AutoDetach() {
    DetachFromWidget(kDeleteGpKeepButton, IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(kDeleteGpRemoveButton, IID_IBOOLEANCONTROLDATA);
    CDialogObserver::AutoDetach();
}

void VNCVDeleteGpDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view || change != kTrueStateMessage) return;
    const WidgetID id = view->GetWidgetID();
    if (id != kDeleteGpKeepButton && id != kDeleteGpRemoveButton) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Both results are stored before Close, while the box can still be read. Closing in another
    // way leaves the previous answer standing.
    ItemGroupQuestionAnswer = id == kDeleteGpKeepButton ? 1 : 2;
    // A null pointer means there is nowhere to store the box, and its state is dropped.
    if (ItemGroupQuestionRemember) *ItemGroupQuestionRemember = IsWidgetOn(panel.get(), kDeleteGpDontAskBox) ? 1 : 0;
    if (InterfacePtr<IDialog> dialog{this, IID_IDIALOG}) dialog->Close();
}
