// IWidgetTextStyle: the text style of a label (a 16-bit value the resource
// or code chooses; the headless host keeps it).
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IWidgetTextStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWIDGETTEXTSTYLE;

    virtual int16_t GetStyle() const = 0;
    virtual void SetStyle(int16_t style) = 0;
};
