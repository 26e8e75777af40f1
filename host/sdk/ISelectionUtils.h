// ISelectionUtils: the session's selection of table cells (interface
// 0x16103 on the session).
//
// The host has no selection manager or layout views yet: the session keeps
// one table selection, set through these calls and read through its table
// target.
#pragma once

#include <cstdint>

#include "GridArea.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ITableTarget.h"
#include "UIDRef.h"

class ISelectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTIONUTILS;

    enum SelectionMode : int32_t { kReplace = 0, kAdd = 1 };

    // The active table selection's target with a reference added; null when
    // no cells are selected (or their table is gone).
    virtual ITableTarget* QueryActiveTableTarget() const = 0;
    // Selects `area` of `table`, clipped to its grid and widened to whole
    // cells. kReplace replaces the selection; kAdd widens a selection of the
    // same table to the bounding area. The two further arguments are for
    // the callers' options and must be 0. False for no table or an area
    // without cells (the selection unchanged).
    virtual bool SelectTableArea(const UIDRef& table, const GridArea& area, SelectionMode mode, int32_t reserved1,
                                 int32_t reserved2) = 0;
    virtual void DeselectAll() = 0;
};
