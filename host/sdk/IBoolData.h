// IBoolData: one boolean, most often the data of a command (interface 0x1003).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IBoolData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBOOLDATA;

    virtual bool Get() const = 0;
    virtual void Set(bool value) = 0;
};
