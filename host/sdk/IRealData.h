// IRealData: one real number: the value of a real-valued text attribute
// (point size, leading, tracking, ...) or the data of a command.
//
// The host offers a plain implementation and a persistent one; the
// persistent one marks its object changed before every change of value.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"

class IRealData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IREALDATA;

    virtual PMReal Get() const = 0;
    virtual void Set(PMReal value) = 0;
};
