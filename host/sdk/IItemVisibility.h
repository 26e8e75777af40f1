// IItemVisibility: whether a page item is hidden (interface 0x7F0B06, on page
// items). A hidden item is not drawn, printed or exported. Show and hide
// with kSetItemHiddenCmdBoss (IBoolData: true hides).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IItemVisibility : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IITEMVISIBILITY;

    virtual bool IsHidden() const = 0;
};
