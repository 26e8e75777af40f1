// IItemLockUtils: locked items (interface 14132, on the session). An item is
// locked when its position is locked (ILockPosition) or it lies on a locked
// layer. SetLocked locks or unlocks the items' positions through
// kSetLockPositionCmdBoss and answers its result.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDList.h"
#include "UIDRef.h"

class IItemLockUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IITEMLOCKUTILS;

    virtual bool IsLocked(const UIDRef& item) const = 0;
    // Hidden itself, or on a hidden layer.
    virtual bool IsHidden(const UIDRef& item) const = 0;
    virtual int32_t SetLocked(const UIDList& items, bool locked) = 0;
};
