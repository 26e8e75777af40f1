// Creating host objects by class.
//
// CreateObject makes a new object of boss class `cls` and answers its
// interface `iid` with one reference, or null when the class is unknown or
// has no such interface (nothing is left behind then).
#pragma once

#include "HostExport.h"
#include "IDs.h"
#include "IPMUnknown.h"

HOST_API IPMUnknown* CreateObject(ClassID cls, PMIID iid);

template <class T>
T* CreateObject2(ClassID cls, PMIID iid = T::kDefaultIID) {
    return static_cast<T*>(CreateObject(cls, iid));
}

// The boss class of the object behind `object`, or kInvalidClass.
HOST_API ClassID GetClass(const IPMUnknown* object);
