// ILayoutTarget: the page items a layout selection targets (interface 0x17F
// on the layout selection).
//
// GetItemList answers the selected items in the order they were selected.
// kStandardFilters leaves out items deleted since they were selected;
// kNoFilters answers the list as it was set. Empty (of no database) when
// nothing is selected.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "UIActionConstants.h"
#include "UIDList.h"

class ILayoutTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYOUTTARGET;

    enum Filter : int32_t { kNoFilters = 0, kStandardFilters = 1 };

    virtual UIDList GetItemList(Filter filter = kStandardFilters) const = 0;
};
