/*
 * Holds the Utilities rows in one table, so that adding and removing them work from the same
 * actions and paths.
 */
#include "core/menus/UtilitiesMenu.h"

namespace {

#define UTILS kMainMenu kSub("Utils")
#define LINKUTILS UTILS kSub("LinkUtils")
#define DBUTILS UTILS kSub("DatabaseUtils")

// Position 8.0 in LINKUTILS is used by the Vendora item 0x1B9B2B, and 4.0 in DBUTILS by the
// Corvane separator 0x1B9D1F.
const MenuEntryRow kUtilities[] = {
    Head(UTILS, 14.0),
    Head(LINKUTILS, 1.0),
    Item(0x1B9B2A, LINKUTILS, 1.0),
    Item(0x1B9B25, LINKUTILS, 2.0),
    Sep(0x1B9D08, LINKUTILS, 3.0),
    Item(0x1B9C01, LINKUTILS, 9.0),
    Item(0x1B9C00, LINKUTILS, 10.0),
    Sep(0x1B9D09, LINKUTILS, 11.0),
    Item(0x1B9C04, LINKUTILS, 12.0),
    Head(DBUTILS, 2.0),
    Item(0x1B9D20, DBUTILS, 5.0),
    Item(0x1B9D28, DBUTILS, 6.0),
    Item(0x1B9D29, DBUTILS, 7.0),
    Item(0x1B9B34, UTILS, 7.0),
};

}  // namespace

void AddUtilitiesMenuItems() { AddMenuEntries(kUtilities); }
std::span<const MenuEntryRow> UtilitiesMenuEntries() { return kUtilities; }
