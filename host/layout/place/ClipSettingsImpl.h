// The stored clip settings of a placed item (IClipSettings); SetValues is
// for the clip-settings and place commands, and marks the object changed
// first.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IClipSettings.h"
#include "IPMStream.h"

namespace host::place {

class HOST_API ClipSettingsImpl : public CPMUnknown<IClipSettings> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetType() const override { return v_.type; }
    int32_t GetIndex() const override { return v_.index; }
    double GetThreshold() const override { return v_.threshold; }
    double GetInset() const override { return v_.inset; }
    double GetTolerance() const override { return v_.tolerance; }
    bool GetInvert() const override { return v_.invert; }
    uint32_t GetOptions() const override { return v_.options; }
    int32_t GetMainValue() const override { return v_.mainValue; }
    const std::vector<uint8_t>& GetBytes() const override { return v_.bytes; }
    int32_t GetOptional(int32_t i) const override { return i >= 0 && i < 9 ? v_.optional[std::size_t(i)] : 0; }
    const ClipValues& GetValues() const override { return v_; }

    void SetValues(const ClipValues& values);
    void ReadWrite(IPMStream* s, ImplementationID);

    // The checks of the clip-settings command.
    static bool Valid(const ClipValues& values);

private:
    ClipValues v_;
};

}  // namespace host::place
