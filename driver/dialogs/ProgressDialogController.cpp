// The progress dialogs' controller and observer: the dialog is never
// accepted (the driver closes it), and Cancel only sets the job's byte.
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "DriverBuild.h"
#include "IControlView.h"
#include "PlugInRegistration.h"
#include "ProgressDialogs.h"

// Defined in ProgressDialogs.cpp and declared here by hand, since ProgressDialogs.h does not list
// it; both signatures must stay the same or the link fails.
void PressProgressCancel();

namespace {

class CVPDProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // Neither OK nor Enter closes a progress dialog.
    WidgetID ValidateDialogFields() override { return WidgetID{0x602}; }
    // Empty so that a cancel reaches the job by one path, the observer's PressProgressCancel; the
    // dialog stays open until the job closes its slot.
    void UserCancelled() override {}
};

class CVPDProgressDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(CancelWidget(), IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        // Must mirror AutoAttach, with the same widget and the same interface.
        DetachFromWidget(CancelWidget(), IID_IBOOLEANCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        // The base class has seen every message by now; only a button turning true goes on, so the
        // release of the button does not count as a second press.
        if (change != kTrueStateMessage || protocol != ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) return;
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        if (view && view->GetWidgetID() == CancelWidget()) PressProgressCancel();
    }

private:
    static WidgetID CancelWidget() { return WidgetID{kDriverBuild.prefix + kProgressCancelWidget}; }
};

}  // namespace

REGISTER_IMPLEMENTATION(CVPDProgressDialogController, kDriverBuild.prefix + 0x13);
REGISTER_IMPLEMENTATION(CVPDProgressDialogObserver, kDriverBuild.prefix + 0x114);
