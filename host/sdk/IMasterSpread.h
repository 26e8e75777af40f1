// IMasterSpread: the naming of a master spread (interface 0x7F0B02, on
// kMasterSpreadBoss, beside ISpread). A master is named by a prefix and a
// base name; its full name joins them with a hyphen ("A-Master"). A master
// may be based on another master: it then also shows that master's items.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UID.h"

class IMasterSpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMASTERSPREAD;

    virtual PMString GetName() const = 0;
    virtual PMString GetPrefix() const = 0;
    virtual PMString GetFullName() const = 0;
    // The master this one is based on, or kInvalidUID.
    virtual UID GetBasedOnUID() const = 0;
};
