// IGraphicStyle: the graphic attributes of a spline item (interface 28162):
// fill and stroke swatches (UIDs in the document's swatch list; the swatch
// "None" paints nothing), their tints (percent), the stroke weight (points),
// the stroke type (a stroke-type class), the stroke alignment and whether the
// item prints. New frames have fill "None", stroke "None", weight 0, tints
// 100, a solid, centred stroke and print. Change the attributes with
// kApplyAttributesCmdBoss (IGraphicAttributeUtils makes its values).
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "UID.h"

class IGraphicStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICSTYLE;

    enum StrokeAlignment : int32_t { kCentre = 0, kInside = 1, kOutside = 2 };

    virtual UID GetFillSwatchUID() const = 0;
    virtual UID GetStrokeSwatchUID() const = 0;
    virtual PMReal GetFillTint() const = 0;
    virtual PMReal GetStrokeTint() const = 0;
    virtual PMReal GetStrokeWeight() const = 0;
    virtual ClassID GetStrokeType() const = 0;
    virtual StrokeAlignment GetStrokeAlignment() const = 0;
    virtual bool IsNonPrinting() const = 0;
};
