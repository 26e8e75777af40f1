// The Utilities submenu of the main menu: its Link Utilities and Database
// Utilities submenus and their items, added with the common menus.
#pragma once

#include <span>

#include "core/menus/MenuEntries.h"

void AddUtilitiesMenuItems();
// The same entries, for their removal.
std::span<const MenuEntryRow> UtilitiesMenuEntries();
