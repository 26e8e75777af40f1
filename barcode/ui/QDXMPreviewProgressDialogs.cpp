// The preview dialog, whose three buttons do nothing, and the progress
// dialog, whose cancel button sets the plug-in's cancel flag.
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IControlView.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "ui/QDXMAuxDialogs.h"

namespace {

constexpr WidgetID kProgressCancelButton{0x169B74};

class QDXMPreviewDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};

class QDXMPreviewDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};

class QDXMProgressDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    // Setting up the fields puts the flag back to 0, so a cancel from an earlier run does not
    // carry over; nothing else in these classes clears it.
    void InitializeDialogFields() override { QDXMProgressCancelled = 0; }
};

class QDXMProgressDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        // The button's presses arrive on its boolean data protocol. AutoDetach has to name the
        // same widget and protocol, or this attachment would stay in place.
        AttachToWidget(kProgressCancelButton, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kProgressCancelButton, IID_IBOOLEANCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override {
        CDialogObserver::Update(change, subject, protocol, data);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        // The view is tested first, because a subject without IControlView leaves a null pointer
        // here. Only the true state counts, and the widget ID keeps other controls' messages out.
        // The flag is only raised here, so a second press changes nothing.
        if (view && change == kTrueStateMessage && view->GetWidgetID() == kProgressCancelButton)
            QDXMProgressCancelled = 1;
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(QDXMPreviewDialogController, 0x169B0F);
REGISTER_IMPLEMENTATION(QDXMPreviewDialogObserver, 0x169B10);
REGISTER_IMPLEMENTATION(QDXMProgressDialogController, 0x169B17);
REGISTER_IMPLEMENTATION(QDXMProgressDialogObserver, 0x169B18);
