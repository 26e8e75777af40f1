// ISystemBeep: the operating system's alert sound (on the session).
//
// Contract: Beep never fails and never blocks. A headless host plays no
// sound; it counts the beeps so that tests and the driver can see them.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class ISystemBeep : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISYSTEMBEEP;

    virtual void Beep() = 0;
    virtual int32_t GetBeepCount() const = 0;
};
