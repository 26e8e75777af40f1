// ITableAttrAccess: reading a table's attributes (interface 46613 on
// kTableModelBoss).
//
// Contract: attributes are answered as copies made for the caller; changing
// one never changes the table. A class whose plug-in is not loaded is
// counted but cannot be made.
#pragma once

#include <cstdint>

#include "AttributeBossList.h"
#include "HostConstants.h"
#include "IPMUnknown.h"

class ITableAttrAccess : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEATTRACCESS;

    // The attribute of class `cls` as `iid` with a reference added, or null
    // when the table has none (or it lacks `iid`).
    virtual IPMUnknown* QueryAttribute(ClassID cls, PMIID iid) const = 0;
    virtual bool HasAttribute(ClassID cls) const = 0;
    // The number of attributes the table holds.
    virtual int32_t CountAttributes() const = 0;
    // Copies of every attribute whose class is loaded, into `list` (emptied first).
    virtual void GetAttributes(AttributeBossList* list) const = 0;
};
