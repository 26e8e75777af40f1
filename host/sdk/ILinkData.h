// ILinkData: the link data of a placed item's content (35871): the first
// two import values of the import that placed it, which a re-place uses in
// place of its caller's. An update or relink keeps them.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PlaceIDs.h"

class ILinkData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKDATA;

    // Import value 0 or 1 (0 outside).
    virtual int32_t GetImportValue(int32_t n) const = 0;
};
