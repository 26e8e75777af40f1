// ISwatchList: the colour swatches of a document (interface 0x7F0B09, on the
// document's workspace). Every document has "None", "Registration", "Paper",
// "Black", "Cyan", "Magenta" and "Yellow", in that order; more are made with
// ISwatchUtils::CreateProcessSwatch. Names are unique.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class ISwatchList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHLIST;

    virtual int32_t GetSwatchCount() const = 0;
    virtual UID GetNthSwatchUID(int32_t index) const = 0;
    // The swatch of that exact name, or kInvalidUID.
    virtual UID FindSwatch(const PMString& name) const = 0;
};
