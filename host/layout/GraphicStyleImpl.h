// A page item's fill and stroke.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IGraphicStyle.h"
#include "IPMStream.h"

namespace host::layout {

// The heaviest stroke a style takes, in points: heavier weights are clamped
// by the commands and refused in a layout description.
inline constexpr double kMaxStrokeWeight = 1000;

// The values of a graphic style, as one value type.
struct GraphicValues {
    UID fill;
    UID stroke;
    PMReal fillTint = 100;
    PMReal strokeTint = 100;
    PMReal weight = 0;
    ClassID strokeType = ClassID{23081};
    int32_t alignment = IGraphicStyle::kCentre;
    bool nonPrinting = false;
};

class HOST_API GraphicStyleImpl : public CPMUnknown<IGraphicStyle> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetFillSwatchUID() const override { return v_.fill; }
    UID GetStrokeSwatchUID() const override { return v_.stroke; }
    PMReal GetFillTint() const override { return v_.fillTint; }
    PMReal GetStrokeTint() const override { return v_.strokeTint; }
    PMReal GetStrokeWeight() const override { return v_.weight; }
    ClassID GetStrokeType() const override { return v_.strokeType; }
    StrokeAlignment GetStrokeAlignment() const override { return StrokeAlignment(v_.alignment); }
    bool IsNonPrinting() const override { return v_.nonPrinting; }

    const GraphicValues& Values() const { return v_; }
    void SetValues(const GraphicValues& values);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    GraphicValues v_;
};

}  // namespace host::layout
