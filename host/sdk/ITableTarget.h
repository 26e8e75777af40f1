// ITableTarget: what a table selection targets (interface 0xB617 on a table
// selection): the table and the selected cell area.
#pragma once

#include "GridArea.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "ITableModel.h"

class ITableTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABLETARGET;

    // The table model with a reference added, or null when the table is gone.
    virtual ITableModel* QueryModel() const = 0;
    // The selected cells; the empty area when nothing is selected.
    virtual GridArea GetRange() const = 0;
};
