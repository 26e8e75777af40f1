// IClippingPathGenerator: makes a clipping path from a placed picture
// (kClippingPathGeneratorBoss, interface 5905; one per use, made with
// CreateObject2).
//
// Contract:
// - SetSettings keeps every value as given; GetSettings answers them. The
//   settings are checked by Generate: channel >= 0, value 72 or 96, mode
//   0..3, threshold and tolerance finite and not negative.
// - Generate replaces every subpath of `into` with the path for `target` (a
//   placed item, or a frame with one), in the target's inner coordinates.
//   This host makes one closed rectangle through the picture's bounds for
//   every setting (left-top, right-top, right-bottom, left-bottom), and
//   says so in both generation flags (IPathGeometry). kFailure and `into`
//   unchanged for bad settings or a target that is no placed item.
#pragma once

#include <cstdint>

#include "GlobalErrorCode.h"
#include "IPMUnknown.h"
#include "PlaceIDs.h"
#include "UIDRef.h"

class IPathGeometry;

struct ClippingPathGenSettings {
    int32_t channel = 0;   // 0 the picture's own; n the channel index + 1
    int32_t value = 72;    // 72 or 96
    int32_t mode = 0;      // 0..3
    bool invert = false;
    double threshold = 0;
    double tolerance = 0;
    bool operator==(const ClippingPathGenSettings&) const = default;
};

class IClippingPathGenerator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICLIPPINGPATHGENERATOR;

    virtual void SetSettings(const ClippingPathGenSettings& settings) = 0;
    virtual const ClippingPathGenSettings& GetSettings() const = 0;
    virtual ErrorCode Generate(const UIDRef& target, IPathGeometry* into) = 0;
};
