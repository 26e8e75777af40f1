// The root of every host object interface.
//
// Contract:
// - QueryInterface answers the object's interface registered under `iid` with
//   one reference added, or null when the object has none. Callers test for
//   null: every lookup can fail.
// - AddRef/Release count references on the whole object (a boss shares one
//   count across all its implementations); the last Release destroys it.
// - Objects are never deleted through this interface; the destructor is
//   protected and non-virtual so that the first three slots stay the only
//   ones every interface shares.
#pragma once

#include "IDs.h"

class IPMUnknown {
public:
    virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
    virtual void AddRef() const = 0;
    virtual void Release() const = 0;

protected:
    ~IPMUnknown() = default;
};
