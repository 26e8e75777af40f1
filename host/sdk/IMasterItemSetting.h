// IMasterItemSetting: whether an item of a master spread may be overridden
// on the pages that show it (interface 5125, on page items; true for new
// items). The override command of IMasterSpreadUtils honours it when asked
// to. Setting it directly changes the document outside undo (inside a
// command it is undone with the command).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IMasterItemSetting : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERITEMSETTING;

    virtual bool GetAllowOverride() const = 0;
    virtual void SetAllowOverride(bool allow) = 0;
};
