/*
 * Runs an alert whose contents and answer both travel through one static request.
 * RunModalAlertDialog presets the cancel answer and opens the dialog, the controller fills the
 * title, message and buttons, and the observer turns a button press into an answer and closes the
 * dialog. The answer is read as soon as the open call returns, so this works only while the dialog
 * is modal.
 */
#include "dialogs/ModalAlertDialog.h"

#include "IDialog.h"
#include "IPanelControlData.h"
#include "SDKFileOpenChooser.h"
#include "ScopedAlertsShown.h"
#include "alerts/MessageKeys.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetValues.h"

namespace {

// A button's place here is its number less one and also its index in the request's labels.
// Filling, attaching and ButtonNumber all rely on this order.
constexpr WidgetID kButtons[4] = {kModalAlertButton1WidgetID, kModalAlertButton2WidgetID, kModalAlertButton3WidgetID,
                                  kModalAlertButton4WidgetID};

// The button's number (1..4), or 0 for another widget.
int16_t ButtonNumber(WidgetID id) {
    for (int16_t i = 0; i < 4; ++i)
        if (kButtons[i] == id) return static_cast<int16_t>(i + 1);
    return 0;
}

// Labels and the message are shown as the caller made them.
PMString Plain(PMString text) {
    // The text is a by-value copy, so the request's own string keeps its translatable state.
    text.SetTranslatable(false);
    return text;
}

}  // namespace

ModalAlertDialogRequest& ModalAlertRequest() {
    static ModalAlertDialogRequest request;
    return request;
}

int16_t RunModalAlertDialog() {
    ModalAlertDialogRequest& request = ModalAlertRequest();
    // A run that ends without a button press (Escape, a host that cancels,
    // no dialog at all) must not hand back an earlier run's answer or file.
    request.answer = kModalAlertCancelAnswer;
    request.chosenFile.Clear();
    // The returned flag can be ignored: if no dialog is made, the cancel answer set above is still
    // in place.
    OpenPluginDialogEx(kModalAlertDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    return request.answer;
}

bool ChooseFileForModalAlert() {
    ScopedAlertsShown alertsOn;
    SDKFileOpenChooser chooser;
    chooser.SetTitle(PMString(GetMessageKey(89)));
    chooser.ShowDialog();
    // A dismissed chooser leaves chosenFile as it was.
    if (!chooser.IsChosen()) return false;
    ModalAlertRequest().chosenFile = chooser.GetPath();
    return true;
}

// Also replaces a 4 that stayed in the request after the file button's chooser was dismissed.
void VNCVModalAlertDialogController::UserCancelled() { ModalAlertRequest().answer = kModalAlertCancelAnswer; }

void VNCVModalAlertDialogController::InitializeDialogFields() {
    const ModalAlertDialogRequest& request = ModalAlertRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetTitle(request.title);
    // Labels count from 0 and defaultButton from 1: a defaultButton of 2 matches at i == 1. A
    // number outside 1..4 makes no button the default.
    for (int16_t i = 0; i < 4; ++i) SetButton(panel, kButtons[i], request.labels[i], request.defaultButton == i + 1);
    SetWidgetText(panel, kModalAlertMessageWidgetID, Plain(request.message));
}

void VNCVModalAlertDialogController::ApplyDialogFields(WidgetID) {
    ModalAlertDialogRequest& request = ModalAlertRequest();
    // Answers the default button's number whichever widget is passed in.
    request.answer = request.defaultButton;
}

void VNCVModalAlertDialogController::SetButton(const IPanelControlData* panel, WidgetID id, PMString label,
                                               bool isDefault) {
    if (label.IsEmpty()) {
        ShowWidget(panel, id, 0);
        EnableWidget(panel, id, 0);
    } else {
        SetWidgetText(panel, id, Plain(label));
        // Shown and enabled explicitly, so the result does not depend on the state the button was
        // in before.
        ShowWidget(panel, id, 1);
        EnableWidget(panel, id, 1);
    }
    if (isDefault) SetDefaultButton(id);
}

void VNCVModalAlertDialogController::SetDefaultButton(WidgetID id) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (dialog) dialog->SetDefaultButton(id);
}

void VNCVModalAlertDialogController::SetTitle(const PMString& title) {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (dialog && !title.IsEmpty()) dialog->SetTitle(title);
}

void VNCVModalAlertDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    // AutoDetach walks the same table with the same protocol; the two have to stay matched, or a
    // button would keep a stale observer.
    for (WidgetID id : kButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVModalAlertDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVModalAlertDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                          IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    // Only a button turning on counts as a press; other changes to the widget end here.
    if (change != kTrueStateMessage || protocol != ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // A subject without a view, or a widget outside the table, gives 0 and leaves the answer
    // untouched.
    const int16_t number = view ? ButtonNumber(view->GetWidgetID()) : 0;
    if (!dialog || number == 0) return;
    // Stored before Close, because the caller reads it once the dialog has ended. If the chooser
    // for button 4 is dismissed, the 4 stays only until a later press, confirmation or cancel
    // overwrites it.
    ModalAlertRequest().answer = number;
    // The file button closes only when a file was chosen; otherwise the user
    // may press another button.
    if (number == 4 && !ChooseFileForModalAlert()) return;
    dialog->Close();
}
