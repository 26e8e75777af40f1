// IProgressBarControlData: the range and value of a progress bar.
//
// Contract: SetRange with maximum below minimum swaps them; SetValue clamps
// the value into the range; with `notify` observers get kValueChangedMessage
// on the protocol IID_IPROGRESSBARCONTROLDATA. The values set are recorded
// (the latest ones, so that a bar shown for a long job does not grow with
// it), so a headless run (and its tests) can see what the bar showed.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"

inline constexpr std::size_t kProgressValuesKept = 256;

class IProgressBarControlData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPROGRESSBARCONTROLDATA;

    virtual void SetRange(int32_t minimum, int32_t maximum, bool invalidate = true) = 0;
    virtual int32_t GetMinimum() const = 0;
    virtual int32_t GetMaximum() const = 0;
    virtual void SetValue(int32_t value, bool invalidate = true, bool notify = true) = 0;
    virtual int32_t GetValue() const = 0;
    // The values set so far, in order (clamped as shown): at least the
    // latest kProgressValuesKept of them, the earlier ones let go.
    virtual const std::vector<int32_t>& GetValueHistory() const = 0;
};
