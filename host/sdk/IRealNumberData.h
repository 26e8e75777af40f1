// IRealNumberData: one real number kept on an object (a colour swatch's
// border width, for example).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"

class IRealNumberData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IREALNUMBERDATA;

    virtual double Get() const = 0;
    virtual void Set(double value) = 0;
};
