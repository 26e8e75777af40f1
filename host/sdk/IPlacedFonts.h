// IPlacedFonts: the fonts a placed EPS or PDF page uses and does not carry
// (0x2502 on the placed item), by PostScript name, in the file's order,
// each once; what the resource checks ask the font manager about.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "PlaceIDs.h"

class IPlacedFonts : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPLACEDFONTS;

    virtual int32_t GetFontCount() const = 0;
    // Empty outside 0..GetFontCount()-1.
    virtual PMString GetNthFontName(int32_t n) const = 0;
};
