// ActiveSelectionObserver: the base of observers that follow the session's
// selection (a panel that shows what is selected).
//
// AutoAttach attaches to the abstract selection's subject for
// kSelectionProtocol, AutoDetach detaches. Update calls
// HandleSelectionChanged for kSelectionChangedMessage and
// HandleSelectionAttributeChanged (with the broadcast's message) for
// kSelectionAttributeChangedMessage. Main thread only.
#pragma once

#include "CObserver.h"
#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "ISelectionMessage.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"

class ActiveSelectionObserver : public CObserver {
public:
    explicit ActiveSelectionObserver(IPMUnknown* boss, PMIID observerIID = IID_IOBSERVER) noexcept
        : CObserver(boss, observerIID) {}

    void AutoAttach() override { AttachTo(Subject().get(), kSelectionProtocol); }
    void AutoDetach() override { DetachFrom(Subject().get(), kSelectionProtocol); }

    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        if (protocol != kSelectionProtocol) return;
        if (change == kSelectionChangedMessage) {
            HandleSelectionChanged();
        } else if (change == kSelectionAttributeChangedMessage) {
            InterfacePtr<ISelectionMessage> message(changedBy, IID_ISELECTIONMESSAGE);
            if (message) HandleSelectionAttributeChanged(message);
        }
    }

protected:
    virtual void HandleSelectionChanged() {}
    virtual void HandleSelectionAttributeChanged(ISelectionMessage*) {}

private:
    static InterfacePtr<ISubject> Subject() {
        InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
        InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
        return InterfacePtr<ISubject>(selection, IID_ISUBJECT);
    }
};
