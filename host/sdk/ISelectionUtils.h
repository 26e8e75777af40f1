// ISelectionUtils: setting the session's selection from code (interface
// 0x16103 on the session), for the plug-ins' operations, automation and
// tests. Each call changes one part of the abstract selection (see
// ISelectionManager.h) and leaves the others alone.
#pragma once

#include <cstdint>

#include "GridArea.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ILayoutControlData.h"
#include "ITableTarget.h"
#include "UIDList.h"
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
    // Selects page items: kReplace replaces the selected items, kAdd adds
    // those not selected yet (of the same database; another database
    // replaces). The two further arguments must be 0. False for an empty
    // list, an item that does not exist, or non-zero further arguments.
    virtual bool SelectPageItems(const UIDList& items, SelectionMode mode, int32_t reserved1, int32_t reserved2) = 0;
    // Selects start..start + length of `story` (a caret for length 0).
    // False for a story that does not exist or a range outside its text.
    virtual bool SelectTextRange(const UIDRef& story, int32_t start, int32_t length) = 0;
    // Empties every part of the selection.
    virtual void DeselectAll() = 0;
    // The front document's layout view (one reference), or null when it has
    // none; and asking it to redraw (nothing without one).
    virtual ILayoutControlData* QueryFrontLayoutView() const = 0;
    virtual void InvalidateFrontLayoutView() = 0;
};
