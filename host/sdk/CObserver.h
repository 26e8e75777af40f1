// CObserver: the base of observers that live in a boss.
//
// Constructed with the interface ID the observer sits under on its boss
// (IID_IOBSERVER unless a boss holds several observers). Update,
// AutoAttach and AutoDetach do nothing here; a derived class replaces what
// it needs. AttachTo/DetachFrom attach this observer under its own ID. The
// destructor detaches the observer from every subject it is still attached
// to, so a forgotten detach never leaves a subject with a dangling pointer.
#pragma once

#include "CPMUnknown.h"
#include "IObserver.h"
#include "ISubject.h"

class CObserver : public CPMUnknown<IObserver> {
public:
    explicit CObserver(IPMUnknown* boss, PMIID observerIID = IID_IOBSERVER) noexcept
        : CPMUnknown(boss), observerIID_(observerIID) {}

    void Update(MessageID, ISubject*, ProtocolID, IPMUnknown*) override {}
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return observerIID_; }

protected:
    ~CObserver() override { DetachObserverEverywhere(this); }

    void AttachTo(ISubject* subject, ProtocolID protocol) {
        if (subject && !subject->IsAttached(this, protocol, observerIID_))
            subject->AttachObserver(this, protocol, observerIID_);
    }
    void DetachFrom(ISubject* subject, ProtocolID protocol) {
        if (subject && subject->IsAttached(this, protocol, observerIID_))
            subject->DetachObserver(this, protocol, observerIID_);
    }

private:
    PMIID observerIID_;
};
