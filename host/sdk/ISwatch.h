// ISwatch: a colour swatch of a document (interface 0x7F0B0A, on
// kSwatchBoss). Process swatches carry their CMYK values in percent, RGB
// swatches their red, green and blue (0..255); a spot colour prints on a
// separation of its own (its name) and carries the CMYK values that stand
// for it where it cannot (its alternate). "None" paints nothing,
// "Registration" prints on every separation, "Paper" is the paper's colour.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"

class ISwatch : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCH;

    enum Kind : int32_t { kNone = 0, kProcess = 1, kRegistration = 2, kPaper = 3, kRGB = 4, kSpot = 5 };

    virtual PMString GetName() const = 0;
    virtual Kind GetKind() const = 0;
    // Cyan, magenta, yellow and black in percent: a process colour's, a spot
    // colour's alternate (0 for other swatches).
    virtual void GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const = 0;
    // Red, green and blue, 0..255, of an RGB swatch (0 for other swatches).
    virtual void GetRGB(PMReal* r, PMReal* g, PMReal* b) const = 0;
    virtual PMReal GetTint() const = 0;
};
