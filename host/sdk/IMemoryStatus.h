// IMemoryStatus: the machine's available physical memory (on the session).
//
// Contract: the answer is in bytes, clamped to 0..2,147,483,647, so that
// callers that size buffers from it in 32 bits never overflow. When the
// system cannot tell, the answer is 0 and the caller takes its minimum.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IMemoryStatus : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMEMORYSTATUS;

    virtual int32_t GetAvailablePhysicalMemory() const = 0;
};
