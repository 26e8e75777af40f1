// The menu items the plug-in adds in code, table by table, each in the order
// its items are added (and removed).
#pragma once

#include <span>

#include "core/menus/MenuEntries.h"

// Start-up: the View and Link Utilities heads with their two items.
std::span<const MenuEntrySpec> StartupMenuEntries();
// The Help items, added with the start-up items and with the common menus.
std::span<const MenuEntrySpec> HelpMenuEntries();
// The common menus but the Utilities items (UtilitiesMenu.h) and Help: View,
// Setup, Options.
std::span<const MenuEntrySpec> CommonMenuEntries();
// The preferences item, after the Utilities items.
std::span<const MenuEntrySpec> PrefsMenuEntries();
std::span<const MenuEntrySpec> VendoraModeMenuEntries();
// The Corvane mode's main-menu items (added before the driver items) and
// its popup items (after them).
std::span<const MenuEntrySpec> CorvaneModeMenuEntries();
std::span<const MenuEntrySpec> CorvanePopupMenuEntries();
