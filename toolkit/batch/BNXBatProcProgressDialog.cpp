/*
 * Shows the batch's progress and brings a Cancel press back to the run. UpdateBatchProgress
 * decides from the percentage whether to open, refresh or close the window, while the observer
 * only raises a flag in the service. That flag reaches the run's status word at the next update,
 * so a run notices Cancel only if it keeps calling. The stored window pointer is checked against
 * the host's open dialogs before use.
 */
#include "batch/BNXBatProcProgressDialog.h"

#include "FileUtils.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "ResourceLocator.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"

namespace {

InterfacePtr<IDialogMgr> DialogManager() {
    return InterfacePtr<IDialogMgr>(GetExecutionContextSession(), IID_IDIALOGMGR);
}

// The window the service opened, while the host still has it open; a
// window closed behind the service's back is forgotten.
IDialog* OpenWindow(BatchService& service) {
    BatchProgressState& progress = service.progress;
    // With no window on record the host is not asked, so a dialog of this view that was not
    // recorded here is not taken over.
    if (!progress.progressDialog) return nullptr;
    InterfacePtr<IDialogMgr> mgr = DialogManager();
    IDialog* open = mgr ? mgr->FindOpenDialog(PluginID{service.ids.pluginID}, service.ids.progressDialogView) : nullptr;
    // The stored pointer is only compared, not followed, so it may already be stale at this point.
    // If the host finds no such dialog, or a different one, the record is cleared and null is
    // returned.
    if (open != progress.progressDialog) progress.progressDialog = nullptr;
    return progress.progressDialog;
}

// On failure nothing is recorded, and the caller sees that by asking OpenWindow again.
void CreateWindow(BatchService& service) {
    InterfacePtr<IDialogMgr> mgr = DialogManager();
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!mgr) return;
    const ResourceLocator spec(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{service.ids.pluginID}, kViewRsrcType, service.ids.progressDialogView);
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(spec, IDialog::kMovableModal));
    if (!dialog) return;
    dialog->Open();
    int32_t x = 0, y = 0;
    dialog->GetPosition(&x, &y);
    // Raises the window by 200 from where the host placed it: a top at 500 becomes 300.
    dialog->Move(x, y - 200);
    // Recorded from the same lookup that OpenWindow uses, so its later comparison is between like
    // pointers.
    service.progress.progressDialog = mgr->FindOpenDialog(PluginID{service.ids.pluginID}, service.ids.progressDialogView);
    // A press left over from an earlier run must not cancel the new one. This is the only place
    // that lowers the flag.
    service.progress.cancelRequested = 0;
}

// The range is set on each call, so the percentage can be given to the bar directly.
void Show(BatchService& service, IDialog* dialog, const PMString& text, int32_t percent) {
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, WidgetID{service.ids.progressText}, text, false);
    if (auto bar = QueryWidgetData<IProgressBarControlData>(panel, WidgetID{service.ids.progressBar})) {
        bar->SetRange(0, 100);
        bar->SetValue(percent, true, true);
    }
    // The batch keeps the main thread between idle ticks: show it now.
    dialog->ForceRedraw();
}

}  // namespace

// Always returns 0; a cancel is reported only through `status`. When no cancel is pending the
// status word keeps its value, so the caller must clear it when a run starts.
int16_t UpdateBatchProgress(BatchService& service, PMString text, int32_t percent, int16_t showProgress,
                            int16_t* status) {
    if (showProgress == 0) return 0;
    IDialog* window = OpenWindow(service);
    // Closing also clears the record, so the next update at 0 opens a new window.
    if (percent < 0) {
        if (window) window->Close();
        service.progress.progressDialog = nullptr;
    } else {
        // Only exactly 0 opens a window. If it is closed at 40, an update at 50 shows nothing and
        // does not bring it back.
        if (percent == 0 && !window) {
            CreateWindow(service);
            window = OpenWindow(service);
        }
        if (window) Show(service, window, text, percent);
    }
    // Runs after closing as well, so a late Cancel still reaches the final status. The flag stays
    // raised, and further updates write it again.
    if (service.progress.cancelRequested != 0 && status) *status = service.progress.cancelRequested;
    return 0;
}

// While percentDone is still 0 this call can open the window. The run's own status word is passed
// on, so a text change also picks up a pending cancel.
void SetProgressStatusText(BatchService& service, const char* key) {
    BatchState& state = service.state;
    // The key is translated here, before the file name is added; the joined text matches no key
    // and is therefore marked as not translatable below.
    PMString text(key, PMString::kTranslateDuringCall);
    PMString name = PMString::FromUTF8(FileUtils::GetFileName(state.currentFile), nullptr, PMString::kNoTranslate);
    text.Append(name);
    text.SetTranslatable(false);
    UpdateBatchProgress(service, text, state.percentDone, state.showProgress, &state.status);
}

void BNXBatProcProgressDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(WidgetID{service_.ids.progressCancel}, IID_IBOOLEANCONTROLDATA);
}

void BNXBatProcProgressDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(WidgetID{service_.ids.progressCancel}, IID_IBOOLEANCONTROLDATA);
}

// Does not close the window or stop the run; it leaves both to the code that drives the batch.
void BNXBatProcProgressDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                              IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (change == kTrueStateMessage && view && view->GetWidgetID() == WidgetID{service_.ids.progressCancel})
        service_.progress.cancelRequested = 1;
}
