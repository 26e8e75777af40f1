/*
 * Maps an output driver type to its one popup item: adding picks a row by type, while removal
 * walks the whole table.
 */
#include "core/menus/PopupDriverItems.h"

#include "core/menus/MenuEntries.h"

namespace {

struct DriverItem {
    int32_t driverType;
    MenuEntryRow entry;
};

// Positions 8.0 to 11.0 keep these items ahead of the Corvane popup's first separator at 12.0.
const DriverItem kDriverItems[] = {
    {11011, Item(0x1B9D30, kPopupMenu, 8.0)},
    {11007, Item(0x1B9D31, kPopupMenu, 9.0)},
    {11001, Item(0x1B9D32, kPopupMenu, 10.0)},
    {11003, Item(0x1B9D33, kPopupMenu, 11.0)},
};

}  // namespace

void AddInternalPopupMenu(int32_t driverType) {
    for (const DriverItem& item : kDriverItems)
        if (item.driverType == driverType) AddMenuEntries({&item.entry, 1});
}

void RemovePopupDriverItems() {
    for (const DriverItem& item : kDriverItems) RemoveMenuEntries({&item.entry, 1});
}
