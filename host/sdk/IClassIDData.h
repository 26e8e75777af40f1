// IClassIDData: one class ID, most often the data of a command (interface
// 0x16C; the adornment commands take the adornment's class through it).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IClassIDData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLASSIDDATA;

    virtual ClassID GetClassID() const = 0;
    virtual void Set(ClassID cls) = 0;
};
