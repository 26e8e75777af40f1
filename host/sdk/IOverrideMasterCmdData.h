// IOverrideMasterCmdData: what kOverrideMasterItemsCmdBoss overrides on the
// pages of its item list (interface 0x7F0B16); see
// IMasterSpreadUtils::CreateOverrideCommand, which fills it.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IOverrideMasterCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IOVERRIDEMASTERCMDDATA;

    virtual void Set(bool onlyDirect, int32_t options) = 0;
    virtual bool GetOnlyDirect() const = 0;
    virtual int32_t GetOptions() const = 0;
};
