// CDialogObserver: the base of dialog observers that live in a dialog's boss.
//
// AutoAttach attaches to the dialog's OK and Cancel buttons (widget IDs
// kOKButtonWidgetID and kCancelButtonWidgetID, when the dialog has them) by
// their boolean data; Update turns their presses into IDialog::Confirm and
// IDialog::Cancel. A derived observer calls the base class first in each of
// the three and then attaches to and handles its own widgets, for which
// AttachToWidget and DetachFromWidget take the widget ID and the data
// interface (the protocol) to listen on.
#pragma once

#include "CObserver.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"

class CDialogObserver : public CObserver {
public:
    explicit CDialogObserver(IPMUnknown* boss, PMIID observerIID = IID_IOBSERVER) noexcept
        : CObserver(boss, observerIID) {}

    void AutoAttach() override {
        AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        AttachToWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
        DetachFromWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown*) override {
        if (change != kTrueStateMessage || protocol != ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) return;
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (!view || !dialog) return;
        if (view->GetWidgetID() == kOKButtonWidgetID) dialog->Confirm(kOKButtonWidgetID);
        else if (view->GetWidgetID() == kCancelButtonWidgetID) dialog->Cancel();
    }

protected:
    // Attaches to (detaches from) the widget `id` of this dialog, found at any
    // depth, for changes of its data interface `protocol`; nothing when the
    // widget is missing.
    void AttachToWidget(WidgetID id, PMIID protocol) {
        InterfacePtr<ISubject> subject(QueryWidget(id), IID_ISUBJECT);
        AttachTo(subject, ProtocolID{protocol.Get()});
    }
    void DetachFromWidget(WidgetID id, PMIID protocol) {
        InterfacePtr<ISubject> subject(QueryWidget(id), IID_ISUBJECT);
        DetachFrom(subject, ProtocolID{protocol.Get()});
    }

private:
    IControlView* QueryWidget(WidgetID id) const {
        InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
        return panel ? panel->FindWidget(id) : nullptr;
    }
};
