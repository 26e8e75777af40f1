// ISpreadUtils: the spread that holds an item (interface 0x2C3B, on the
// session): a page item's, a page's, a spread layer's, or a spread's own.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"
#include "UIDRef.h"

class ISpread;

class ISpreadUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADUTILS;

    // kInvalidUID / null when the item is on no spread.
    virtual UID GetSpreadUID(const UIDRef& item) const = 0;
    virtual ISpread* QuerySpread(const UIDRef& item) const = 0;
};
