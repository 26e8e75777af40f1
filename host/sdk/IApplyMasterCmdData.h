// IApplyMasterCmdData: the master kApplyMasterCmdBoss applies to the pages
// of its item list (interface 1331): a master spread of the pages' document,
// or the invalid reference for none. Each page shows the master page at its
// position on its spread (modulo the master's page count).
//
// policy: what happens to the overrides the pages hold of their old master's
// items: kKeepOverrides leaves the copies as ordinary items of the page (the
// usual choice); kRemoveOverrides deletes them.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IApplyMasterCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IAPPLYMASTERCMDDATA;

    enum Policy : int32_t { kRemoveOverrides = 0, kKeepOverrides = 1 };

    virtual void Set(const UIDRef& master, int32_t policy) = 0;
    virtual const UIDRef& GetMaster() const = 0;
    virtual int32_t GetPolicy() const = 0;
};
