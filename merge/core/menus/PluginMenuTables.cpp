/*
 * Keeps the menu rows the plug-in adds in code as constant tables: an item's action, its menu path
 * and its position. PluginMenus.cpp passes the same table to the add and the remove operation, so
 * what was added can be found again. The mode tables also put rows under submenus whose heads come
 * from the common and Utilities tables.
 */
#include "core/menus/PluginMenuTables.h"

namespace {

// The shorthands join adjacent string literals into one constant path, so LINKUTILS is kMainMenu,
// Utils and LinkUtils in a row. UtilitiesMenu.cpp spells the same paths itself, and the two must
// stay equal.
#define M kMainMenu
#define P kPopupMenu
#define VIEW M kSub("View")
#define SETUP M kSub("Setup")
#define OPTIONS M kSub("Options")
#define UTILS M kSub("Utils")
#define LINKUTILS UTILS kSub("LinkUtils")
#define HELP M kSub("Help")
#define IMPOSITION kSub("LayoutAndImpositionOptions")

// RemovePluginMenuItems leaves the LINKUTILS head in place by comparing its path, so a change to
// that path must be made there too.
const MenuEntryRow kStartup[] = {
    Head(VIEW, 1.0),
    Item(0x1B9B0C, VIEW, 5.0),
    Sep(0x1B9B0F, M, 2.0),
    Head(UTILS, 14.0),
    Head(LINKUTILS, 1.0),
    Item(0x1B9B2A, LINKUTILS, 1.0),
};

const MenuEntryRow kHelp[] = {
    Sep(0x1B9B9E, M, 16.0),
    Head(HELP, 17.0),
    Item(0x1B9BA1, HELP, 1.0),
    Item(0x1B9BA0, HELP, 2.0),
};

constexpr MenuEntryRow Dynamic(MenuEntryRow entry) {
    entry.dynamic = true;
    return entry;
}

// The last row's action 0x1B9B37 is the one VNCVDynOptMnuDynamicMenu looks for; it then fills
// Options from position 11, after the fixed rows at 1.0 to 6.0.
const MenuEntryRow kCommonMenu[] = {
    // View
    Head(VIEW, 1.0),
    Item(0x1B9D10, VIEW, 1.0),
    Item(0x1B9D11, VIEW, 2.0),
    Item(0x1B9D12, VIEW, 3.0),
    // Setup
    Sep(0x1B9B0F, M, 2.0),
    Head(SETUP, 3.0),
    Sep(0x1B9B10, M, 4.0),
    Item(0x1B9B19, SETUP, 1.0),
    Sep(0x1B9B1A, SETUP, 2.0),
    Item(0x1B9B1B, SETUP, 3.0),
    Item(0x1B9B1C, SETUP, 4.0),
    Item(0x1B9D04, SETUP, 5.5),
    Item(0x1B9B1E, SETUP, 6.0),
    Item(0x1B9B32, SETUP, 8.0),
    Item(0x1B9BA6, SETUP, 8.5),
    Sep(0x1B9B20, SETUP, 9.0),
    Item(0x1B9D05, SETUP, 9.0),
    Item(0x1B9D06, SETUP, 10.5),
    Item(0x1B9B22, SETUP, 11.0),
    Sep(0x1B9B23, SETUP, 12.0),
    Item(0x1B9B03, SETUP, 13.0),
    // Options
    Head(OPTIONS, 12.0),
    Sep(0x1B9B17, M, 11.0),
    Sep(0x1B9C02, M, 13.0),
    Head(OPTIONS kSub("Linear"), 1.0),
    Item(0x1B9D14, OPTIONS kSub("Linear"), 1.0),
    Head(OPTIONS kSub("QuadrixOptions"), 2.0),
    Item(0x1B9D22, OPTIONS kSub("QuadrixOptions"), 1.0),
    Item(0x1B9D23, OPTIONS kSub("QuadrixOptions"), 2.0),
    Sep(0x1B9D46, OPTIONS kSub("QuadrixOptions"), 3.0),
    Item(0x1B9D47, OPTIONS kSub("QuadrixOptions"), 4.0),
    Head(OPTIONS kSub("TessaryOptions"), 3.0),
    Item(0x1B9D15, OPTIONS kSub("TessaryOptions"), 1.0),
    Item(0x1B9D16, OPTIONS kSub("TessaryOptions"), 2.0),
    Sep(0x1B9D17, OPTIONS kSub("TessaryOptions"), 3.0),
    Item(0x1B9D18, OPTIONS kSub("TessaryOptions"), 4.0),
    Item(0x1B9D19, OPTIONS kSub("TessaryOptions"), 5.0),
    Sep(0x1B9D1A, OPTIONS kSub("TessaryOptions"), 6.0),
    Item(0x1B9D1B, OPTIONS kSub("TessaryOptions"), 7.0),
    Sep(0x1B9D4C, OPTIONS, 4.5),
    Head(OPTIONS IMPOSITION, 6.0),
    Item(0x1B9D49, OPTIONS IMPOSITION, 1.0),
    Item(0x1B9D4A, OPTIONS IMPOSITION, 2.0),
    Item(0x1B9D4B, OPTIONS IMPOSITION, 3.0),
    // The Options menu's own entries are filled in when it is shown.
    Dynamic(Item(0x1B9B37, OPTIONS, 0.0)),
};

// A table of its own because it is added after the Utilities items; 15.0 lies between the Utils
// head at 14.0 and the Help separator at 16.0.
const MenuEntryRow kPrefs[] = {Item(0x1B9B18, M, 15.0)};

// Position, not row order, gives the place: the last two popup rows, 7.1 and 7.2, land between the
// item at 7.0 and the separator at 7.5. In this mode the dynamic menu starts its popup entries at
// 7.2.
const MenuEntryRow kVendoraMenu[] = {
    Item(0x1B9B11, M, 5.0),
    Item(0x1B9B12, M, 6.0),
    Sep(0x1B9B13, M, 7.0),
    Item(0x1B9B14, M, 8.0),
    Item(0x1B9B1D, SETUP, 5.0),
    Head(OPTIONS kSub("TabulonOptions"), 4.0),
    Item(0x1B9D2A, OPTIONS kSub("TabulonOptions"), 1.0),
    Item(0x1B9D2B, OPTIONS kSub("TabulonOptions"), 2.0),
    Item(0x1B9D2C, OPTIONS kSub("TabulonOptions"), 3.0),
    Item(0x1B9D2D, OPTIONS kSub("TabulonOptions"), 4.0),
    Sep(0x1B9D2E, OPTIONS kSub("TabulonOptions"), 5.0),
    Item(0x1B9D2F, OPTIONS kSub("TabulonOptions"), 6.0),
    Item(0x1B9D24, UTILS, 20.0),
    Item(0x1B9B2B, LINKUTILS, 8.0),
    Item(0x1B9B14, P, 7.0),
    Sep(0x1B9BAC, P, 7.5),
    Item(0x1B9BA8, P, 8.0),
    Item(0x1B9BA9, P, 9.0),
    Item(0x1B9BAA, P, 10.0),
    Item(0x1B9BAB, P, 11.0),
    Sep(0x1B9BB1, P, 7.1),
    Head(P kSub("Options"), 7.2),
};

#define PRINTDRIVER UTILS kSub("PrintDriverUtils")
#define CONTROLBOX PRINTDRIVER kSub("ControlBox")

// Uses main-menu positions 5.0 and 6.0 and separator 0x1B9B13 just as the Vendora table does, so
// with both tables added the two modes' items would mix.
const MenuEntryRow kCorvaneMenu[] = {
    Item(0x1B9D00, M, 5.0),
    Item(0x1B9D01, M, 6.0),
    Sep(0x1B9B13, M, 7.0),
    Item(0x1B9D03, M, 10.0),
    Item(0x1B9D48, OPTIONS, 5.0),
    Head(OPTIONS IMPOSITION, 6.0),
    Item(0x1B9D49, OPTIONS IMPOSITION, 1.0),
    Item(0x1B9D4A, OPTIONS IMPOSITION, 2.0),
    Item(0x1B9D4B, OPTIONS IMPOSITION, 3.0),
    Item(0x1B9D1E, UTILS, 6.0),
    Item(0x1B9D1C, UTILS, 6.3),
    Item(0x1B9D3E, UTILS, 6.6),
    Head(PRINTDRIVER, 3.0),
    Head(CONTROLBOX, 1.0),
    Item(0x1B9D0F, PRINTDRIVER, 3.0),
    Item(0x1B9D27, PRINTDRIVER, 4.0),
    Item(0x1B9D0D, CONTROLBOX, 1.0),
    Item(0x1B9D0E, CONTROLBOX, 2.0),
    Sep(0x1B9D1F, UTILS kSub("DatabaseUtils"), 4.0),
};

// Starts at 12.0, after the driver items at 8.0 to 11.0. Separator 0x1B9BB1 is shared with the
// Vendora popup but sits at 12.2 here, just before the Options head at 12.3, where the dynamic
// menu begins too.
const MenuEntryRow kCorvanePopup[] = {
    Sep(0x1B9B07, P, 12.0),
    Item(0x1B9D03, P, 12.1),
    Sep(0x1B9BA7, P, 12.6),
    Item(0x1B9D34, P, 13.0),
    Item(0x1B9D35, P, 14.0),
    Sep(0x1B9B0A, P, 15.0),
    Item(0x1B9D36, P, 16.0),
    Item(0x1B9D37, P, 17.0),
    Item(0x1B9D38, P, 18.0),
    Item(0x1B9D39, P, 19.0),
    Item(0x1B9D3A, P, 20.0),
    Item(0x1B9D3B, P, 21.0),
    Item(0x1B9D3C, P, 22.0),
    Sep(0x1B9BB1, P, 12.2),
    Head(P kSub("Options"), 12.3),
    Item(0x1B9D48, P kSub("Options"), 5.0),
    Head(P kSub("Options") IMPOSITION, 6.0),
    Item(0x1B9D49, P kSub("Options") IMPOSITION, 1.0),
    Item(0x1B9D4A, P kSub("Options") IMPOSITION, 2.0),
    Item(0x1B9D4B, P kSub("Options") IMPOSITION, 3.0),
};

}  // namespace

// The spans own nothing; they view static arrays that last the whole run.
std::span<const MenuEntryRow> StartupMenuEntries() { return kStartup; }
std::span<const MenuEntryRow> HelpMenuEntries() { return kHelp; }
std::span<const MenuEntryRow> CommonMenuEntries() { return kCommonMenu; }
std::span<const MenuEntryRow> PrefsMenuEntries() { return kPrefs; }
std::span<const MenuEntryRow> VendoraModeMenuEntries() { return kVendoraMenu; }
std::span<const MenuEntryRow> CorvaneModeMenuEntries() { return kCorvaneMenu; }
std::span<const MenuEntryRow> CorvanePopupMenuEntries() { return kCorvanePopup; }
