// What the headless driver does with menus and actions: perform an action,
// read the states UpdateActionStates gave, rebuild the dynamic menus and
// dump the menu tree and the action table as text. Host-private; tests and
// session scripts reach it through these functions.
#pragma once

#include <string>
#include <vector>

#include "HostExport.h"
#include "IDs.h"

namespace host::ui {

struct ActionStateResult {
    ActionID action;
    int16_t state = 0;
    std::string text;  // the item text the component set (translated), empty when none
};

// Performs `action` in the active context, as choosing its menu item would.
HOST_API bool PerformMenuAction(ActionID action);
// Asks for the states of `actions`, as showing their menu would.
HOST_API std::vector<ActionStateResult> ReadActionStates(const std::vector<ActionID>& actions);
// Asks every dynamic item's component to rebuild its menu.
HOST_API void RebuildDynamicMenus();

// The menu tree, one item a line, each menu's items by position:
//   Main > Corvane > Utilities | 14 | submenu
//   Main > Corvane > Utilities | 3 | separator 0x1B9D08 | state 1
//   Main > Corvane | 7 | item 0x1B9B34 | state 1 | text "..."
// (menu names translated; "dynamic" marks a dynamic item).
HOST_API std::string DumpMenuTree();
// The action table, by action ID, one a line:
//   0x1B9B2A | component 0x1B9B00 | name "key" | area "..." | type 0 | flags 137 | selection 0x1B9B02 | final 1
//   (followed by "| shortcuts a, b" when it has any)
HOST_API std::string DumpActionTable();
// Every shortcut set selected so far in the session, in order, each as
// "<name> <number>" (a real host's shortcut editor would show the change).
HOST_API std::vector<std::string> ShortcutSetSelections();

}  // namespace host::ui
