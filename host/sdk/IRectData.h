// IRectData: one rectangle, the data of a command (interface 0x7F0B19).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class IRectData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRECTDATA;

    virtual void Set(const PMRect& rect) = 0;
    virtual PMRect Get() const = 0;
};
