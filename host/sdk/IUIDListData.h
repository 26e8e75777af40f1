// IUIDListData: a list of objects, the data of a command (interface 0x401;
// the group command takes the items to group through it).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDList.h"

class IUIDListData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUIDLISTDATA;

    virtual void Set(const UIDList& list) = 0;
    virtual const UIDList& GetList() const = 0;
};
