// CSelectableDialogObserver: the base of observers of selectable dialogs
// (dialogs with panels). Besides what CDialogObserver does, it attaches to
// the dialog's panel switch, so that a derived observer's Update hears
// kPanelSwitchedMessage (protocol IID_IPANELSWITCHER) after the switch.
#pragma once

#include "CDialogObserver.h"
#include "IPanelSwitcher.h"

class CSelectableDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        InterfacePtr<ISubject> subject(QuerySwitcherSubject());
        AttachTo(subject, ProtocolID{IID_IPANELSWITCHER.Get()});
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        InterfacePtr<ISubject> subject(QuerySwitcherSubject());
        DetachFrom(subject, ProtocolID{IID_IPANELSWITCHER.Get()});
    }

private:
    ISubject* QuerySwitcherSubject() const {
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (!dialog) return nullptr;
        InterfacePtr<IPanelSwitcher> switcher(dialog->QueryPanelSwitcher());
        return switcher ? static_cast<ISubject*>(switcher->QueryInterface(IID_ISUBJECT)) : nullptr;
    }
};
