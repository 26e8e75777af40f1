// IGraphicAttribute: one graphic attribute value (interface 0x7F0B0B, on
// kGraphicAttrBoss objects that IGraphicAttributeUtils makes). It is the
// data of kApplyAttributesCmdBoss, never stored in a document.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "UID.h"

class IGraphicAttribute : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRIBUTE;

    enum Kind : int32_t {
        kNoAttribute = 0,
        kFillColor = 1,      // GetSwatch
        kStrokeColor = 2,    // GetSwatch
        kFillTint = 3,       // GetReal, percent
        kStrokeTint = 4,     // GetReal, percent
        kStrokeWeight = 5,   // GetReal, points
        kStrokeType = 6,     // GetClass
        kStrokeAlignment = 7,  // GetInteger (IGraphicStyle::StrokeAlignment)
    };
    virtual Kind GetKind() const = 0;
    virtual UID GetSwatch() const = 0;
    virtual PMReal GetReal() const = 0;
    virtual ClassID GetClass() const = 0;
    virtual int32_t GetInteger() const = 0;
    // Used by IGraphicAttributeUtils when it makes the value.
    virtual void SetValue(Kind kind, UID swatch, PMReal real, ClassID cls, int32_t integer) = 0;
};
