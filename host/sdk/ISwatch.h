// ISwatch: a colour swatch of a document (interface 0x7F0B0A, on
// kSwatchBoss). Process swatches carry their CMYK values in percent; "None"
// paints nothing, "Registration" prints on every separation, "Paper" is the
// paper's colour.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"

class ISwatch : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCH;

    enum Kind : int32_t { kNone = 0, kProcess = 1, kRegistration = 2, kPaper = 3 };

    virtual PMString GetName() const = 0;
    virtual Kind GetKind() const = 0;
    // Cyan, magenta, yellow and black in percent (0 for a swatch that is no
    // process colour).
    virtual void GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const = 0;
    virtual PMReal GetTint() const = 0;
};
