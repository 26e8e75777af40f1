// IPointData: one point, the data of a command (interface 0x7F0B18).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMPoint.h"

class IPointData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPOINTDATA;

    virtual void Set(const PMPoint& point) = 0;
    virtual PMPoint Get() const = 0;
};
