// ISubject: an object that broadcasts its changes to attached observers
// (documents, page items, workspaces, the application, widgets, ...).
//
// Observers attach for one protocol at a time, under the interface ID they
// sit under on their boss; `observer` may be any interface of the
// observer's boss, the subject finds the observer through that ID.
//
// Contract:
// - The subject does not own its observers (no reference is kept), so an
//   observer must be detached before it goes; see IObserver.h.
// - Attaching an observer that is attached for that protocol already, or
//   detaching one that is not, does nothing. An observer that answers no
//   IObserver under `observerIID` is not attached.
// - Change broadcasts (change, protocol, changedBy) to the observers
//   attached for `protocol` when the broadcast starts, in the order they
//   attached. One that is detached during the broadcast before its turn is
//   not called; one attached during it is called from the next broadcast
//   on. Subject and observer stay alive for the whole broadcast.
// Main thread only.
#pragma once

#include "HostConstants.h"
#include "IObserver.h"
#include "IPMUnknown.h"

class ISubject : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISUBJECT;

    virtual void AttachObserver(IPMUnknown* observer, ProtocolID protocol, PMIID observerIID) = 0;
    virtual void DetachObserver(IPMUnknown* observer, ProtocolID protocol, PMIID observerIID) = 0;
    virtual bool IsAttached(IPMUnknown* observer, ProtocolID protocol, PMIID observerIID) const = 0;
    virtual void Change(MessageID change, ProtocolID protocol, IPMUnknown* changedBy = nullptr) = 0;
};
