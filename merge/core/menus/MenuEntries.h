// The plug-in's code-built menus as tables: the actions it registers with
// the host's action manager and the items it adds with the menu manager,
// and the four operations over such tables.
//
// Every operation does nothing when the host's application, its action
// manager or its menu manager is missing. Registering skips an action the
// action manager knows already; removing an action first removes its
// shortcuts, then the action when the manager holds it. Items are added and
// removed in table order; the menu manager refuses an item that is there
// already, so a table added twice still leaves each item once.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The main menu, the panel's popup menu and a submenu component: a path is
// a menu followed by submenu components, e.g. kMainMenu kSub("Setup").
#define kMainMenu "Main:&0x1B9B00kVNCVMainMenuKey"
#define kPopupMenu "0x1B9B00kVNCVInternalPopupMenuNameKey"
#define kSub(name) ":&0x1B9B00kVNCV" name "MenuKey"

struct PluginActionRow {
    uint32_t action;
    const char* nameKey;
    const char* area;   // the shortcut area the host's shortcut editor groups it in
    uint32_t flags;     // enabling flags (IActionManager.h)
};

enum class MenuEntryKind : uint8_t { kItem, kHead, kSeparator };

struct MenuEntryRow {
    MenuEntryKind kind;
    uint32_t action;    // 0 for a submenu head
    const char* menu;   // the menu the entry stands in (for a head: the submenu it opens)
    double position;
    bool dynamic = false;
};

inline constexpr MenuEntryRow Item(uint32_t action, const char* menu, double position) {
    return {MenuEntryKind::kItem, action, menu, position};
}
inline constexpr MenuEntryRow Head(const char* submenu, double position) {
    return {MenuEntryKind::kHead, 0, submenu, position};
}
inline constexpr MenuEntryRow Sep(uint32_t action, const char* menu, double position) {
    return {MenuEntryKind::kSeparator, action, menu, position};
}

void RegisterPluginActions(std::span<const PluginActionRow> actions);
// Removes the actions of the table except `keep` (0: none kept).
void RemovePluginActions(std::span<const PluginActionRow> actions, uint32_t keep = 0);
void RemovePluginAction(uint32_t action);
void AddMenuEntries(std::span<const MenuEntryRow> entries);
void RemoveMenuEntries(std::span<const MenuEntryRow> entries);
