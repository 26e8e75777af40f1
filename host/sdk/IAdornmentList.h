// IAdornmentList: the adornments of a page item, by adornment class, kept
// with the document. Change it through the add-adornment (class 0x2C3B) and
// remove-adornment (0x2C3C) commands, which take the adornment's class in
// their IClassIDData and the page items in their item list.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IAdornmentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IADORNMENTLIST;

    virtual int32_t GetCount() const = 0;
    // The class at `index`, or kInvalidClass outside the list.
    virtual ClassID GetAdornment(int32_t index) const = 0;
    virtual bool HasAdornment(ClassID cls) const = 0;
    // Used by the commands: false when nothing changed.
    virtual bool AddAdornment(ClassID cls) = 0;
    virtual bool RemoveAdornment(ClassID cls) = 0;
};
