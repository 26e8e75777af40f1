// ITransform: the inner-to-parent transformation of a page item read as
// scale, skew and rotation (interface 0x2C07), in the reading of PMMatrix:
// scale, then skew, then rotation. Angles are degrees; a positive rotation
// turns the item clockwise as seen on the page (y grows downward), so an item
// turned a quarter to the right answers 90. A mirrored item shows a negative
// y scale. Change it with kTransformPageItemsCmdBoss (ITransformUtils).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"

class ITransform : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITRANSFORM;

    virtual PMReal GetXScale() const = 0;
    virtual PMReal GetYScale() const = 0;
    // In (-90, 90).
    virtual PMReal GetSkewAngle() const = 0;
    // In (-180, 180].
    virtual PMReal GetRotationAngle() const = 0;
};
