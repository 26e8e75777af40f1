// IIntData: one signed 32-bit integer, most often the data of a command or a
// widget (interface 0x1002).
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IIntData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IINTDATA;

    virtual int32_t Get() const = 0;
    virtual void Set(int32_t value) = 0;
};
