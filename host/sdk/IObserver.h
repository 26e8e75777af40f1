// IObserver: receives the changes a subject broadcasts for the protocols
// the observer is attached to (see ISubject.h).
//
// Contract:
// - Update(change, subject, protocol, changedBy) is called on the main
//   thread once per broadcast of `protocol` by `subject`; `changedBy` is
//   what caused the change (usually the command), or null. The pointers
//   are valid only during the call. An observer may attach or detach
//   itself and others from inside Update.
// - AutoAttach/AutoDetach attach and detach the observer to the subjects
//   it follows; what they attach to is the observer's own choice.
// - An observer must be detached from every subject before it is
//   destroyed; DetachObserverEverywhere does that, and CObserver calls it
//   when it is destroyed.
#pragma once

#include "HostConstants.h"
#include "HostExport.h"
#include "IPMUnknown.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOBSERVER;

    virtual void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) = 0;
    virtual void AutoAttach() = 0;
    virtual void AutoDetach() = 0;
    // The interface ID the observer sits under on its boss.
    virtual PMIID GetObserverIID() const = 0;
};

// Detaches `observer` from every subject it is attached to.
HOST_API void DetachObserverEverywhere(const IObserver* observer);
