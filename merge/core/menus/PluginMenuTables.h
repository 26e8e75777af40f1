// The menu items the plug-in adds in code, table by table, each in the order
// its items are added (and removed).
#pragma once

#include <span>

#include "core/menus/MenuEntries.h"

// Start-up: the View and Link Utilities heads with their two items.
std::span<const MenuEntryRow> StartupMenuEntries();
// The Help items, added with the start-up items and with the common menus.
std::span<const MenuEntryRow> HelpMenuEntries();
// The common menus but the Utilities items (UtilitiesMenu.h) and Help: View,
// Setup, Options.
std::span<const MenuEntryRow> CommonMenuEntries();
// The preferences item, after the Utilities items.
std::span<const MenuEntryRow> PrefsMenuEntries();
std::span<const MenuEntryRow> VendoraModeMenuEntries();
// The Corvane mode's main-menu items (added before the driver items) and
// its popup items (after them).
std::span<const MenuEntryRow> CorvaneModeMenuEntries();
std::span<const MenuEntryRow> CorvanePopupMenuEntries();
