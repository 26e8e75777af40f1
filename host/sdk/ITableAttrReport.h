// ITableAttrReport: what a table attribute class tells about itself
// (interface on the attribute's class, beside its value interfaces).
//
// Contract: the host asks nothing of a table attribute through this
// interface to store, copy or clear it; it is there for a plug-in's own
// attribute classes to describe themselves. Scope bits: kTableScope and
// kCellScope.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ITableAttrReport : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLEATTRREPORT;
    static constexpr int32_t kTableScope = 1;
    static constexpr int32_t kCellScope = 2;

    // Appends a readable description of the attribute to `out`.
    virtual void AppendDescription(PMString* out) const = 0;
    // The parts of a table the attribute may be set on (scope bits).
    virtual int32_t GetScope() const = 0;
    // Non-zero when rows and cells inherit the attribute from the table.
    virtual int32_t GetInheritance() const = 0;
};
