// IClipSettings: the clipping-path settings of a placed item (34818), kept
// through re-placing and saved with the document; kClipSettingsCmdBoss sets
// them (one undo step).
//
// Contract, the getters in this order (the placed-graphic readers count
// them so):
//  1 GetType: 0 none, 1 and 2 generated (2 from a channel: GetIndex),
//    3 a path of the file by GetIndex, 4 keep the path, apply inset and edge
//  2 GetIndex  3 GetThreshold  4 GetInset  5 GetTolerance  6 GetInvert
//  7 GetOptions (flags 1, 2, 4, 8)  8 GetMainValue  9 GetBytes
//  10 GetOptional(i), i 0..8: values read before re-placing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "IPMUnknown.h"
#include "PlaceIDs.h"

struct ClipValues {
    int32_t type = 0;
    int32_t index = -1;
    double threshold = 25;
    double inset = 0;
    double tolerance = 2;
    bool invert = false;
    uint32_t options = 0;
    int32_t mainValue = 0;
    std::vector<uint8_t> bytes;
    std::array<int32_t, 9> optional{};
    bool operator==(const ClipValues&) const = default;
};

class IClipSettings : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPSETTINGS;

    virtual int32_t GetType() const = 0;
    virtual int32_t GetIndex() const = 0;
    virtual double GetThreshold() const = 0;
    virtual double GetInset() const = 0;
    virtual double GetTolerance() const = 0;
    virtual bool GetInvert() const = 0;
    virtual uint32_t GetOptions() const = 0;
    virtual int32_t GetMainValue() const = 0;
    virtual const std::vector<uint8_t>& GetBytes() const = 0;
    virtual int32_t GetOptional(int32_t i) const = 0;
    virtual const ClipValues& GetValues() const = 0;
};
