// IRangeData: a text range [start, end), most often the data of a command
// (interface 0x1015). Both ends are story indexes; a caret has start ==
// end.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IRangeData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRANGEDATA;

    virtual void Set(int32_t start, int32_t end) = 0;
    virtual int32_t GetStart() const = 0;
    virtual int32_t GetEnd() const = 0;
};
