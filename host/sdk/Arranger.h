// Arranger: stacking order of page items. Items of one spread are ordered
// back to front by their layers (the layer list's order) and, on one layer,
// by their places among their parents' children; items of different spreads
// by their spreads' order (document spreads before master spreads).
#pragma once

#include "HostExport.h"
#include "UIDList.h"
#include "UIDRef.h"

class HOST_API Arranger {
public:
    // Sorts the list from the backmost item to the frontmost (stable).
    static void SortItemsBackToFront(UIDList* items);
    // True when `item` lies behind `other` (both of one document).
    static bool IsBehind(const UIDRef& item, const UIDRef& other);
};
