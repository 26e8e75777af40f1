// ILockPosition: whether a page item's position is locked (interface 11289,
// on page items). A locked item is not moved, transformed or deleted by the
// item commands, which fail on it. Lock and unlock with
// kSetLockPositionCmdBoss (its IBoolData, or its IIntData: 0 unlocks).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class ILockPosition : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILOCKPOSITION;

    virtual bool IsLocked() const = 0;
};
