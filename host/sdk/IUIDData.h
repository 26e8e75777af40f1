// IUIDData: a reference to one persistent object, most often the data of a
// command (interface 0x1004). It holds the UIDRef only; the object may be
// gone by the time it is read, so callers test GetRef().ExistsInDB().
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IUIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IUIDDATA;

    virtual void Set(const UIDRef& ref) = 0;
    virtual const UIDRef& GetRef() const = 0;
    virtual UID GetUID() const = 0;
    virtual IDataBase* GetItemDataBase() const = 0;
};
