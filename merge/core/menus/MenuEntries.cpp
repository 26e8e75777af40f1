/*
 * Turns table rows into calls on the host's action and menu managers, which each operation fetches
 * anew through App. Actions and menu items are handled separately and meet only in the action id
 * that a row of either table carries. Adding and removing an item both derive its path with
 * EntryPath, so a row has to keep its kind, menu and action for as long as its item stands.
 */
#include "core/menus/MenuEntries.h"

#include <string>

#include "IActionManager.h"
#include "IApplication.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "InterfacePtr.h"

namespace {

constexpr ClassID kActionComponent{0x1B9B00};
// The plug-in's text-selection suite: the one action that needs it.
constexpr uint32_t kClearSelectedRangeAction = 0x1B9B2A;
constexpr PMIID kTextSelectionSuite{0x1B9B02};

// Null without a session; the callers then get null managers and return early.
InterfacePtr<IApplication> App() {
    ISession* session = GetExecutionContextSession();
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

// Every action is registered final except these two.
bool IsFinalAction(uint32_t action) { return action != 0x1B9B22 && action != 0x1B9B37; }

// Derives the host's path from the row's kind. For the menu "Main:&Setup" an item keeps the path
// as it is, a head gives "Main:&Setup:" and a separator "Main:&Setup:-".
PMString EntryPath(const MenuEntryRow& entry) {
    std::string path = entry.menu;
    if (entry.kind == MenuEntryKind::kHead) path += ":";
    if (entry.kind == MenuEntryKind::kSeparator) path += ":-";
    return PMString::FromUTF8(path, nullptr, PMString::kNoTranslate);
}

}  // namespace

void RegisterPluginActions(std::span<const PluginActionRow> actions) {
    InterfacePtr<IApplication> app = App();
    InterfacePtr<IActionManager> manager(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    if (!manager || !menus) return;
    for (const PluginActionRow& row : actions) {
        const ActionID id{row.action};
        // Because the first row with an id wins, the area and flags of a later row with that id
        // have no effect.
        if (manager->IsValidAction(id)) continue;
        const PMIID selection = row.action == kClearSelectedRangeAction ? kTextSelectionSuite : PMIID{0};
        manager->AddAction(kActionComponent, id, PMString(row.nameKey), PMString(row.area), 0, row.flags,
                           selection, IsFinalAction(row.action));
    }
}

void RemovePluginAction(uint32_t action) {
    InterfacePtr<IApplication> app = App();
    InterfacePtr<IActionManager> manager(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    if (!manager || !menus) return;
    const ActionID id{action};
    // The shortcut manager is optional: without it the action is still removed.
    if (InterfacePtr<IShortcutManager> keys{app, IID_ISHORTCUTMANAGER}) keys->RemoveShortcutsForAction(id);
    if (manager->IsValidAction(id)) manager->RemoveAction(id);
}

void RemovePluginActions(std::span<const PluginActionRow> actions, uint32_t keep) {
    // A `keep` of 0 has to be tested by itself, as it means no exception and not an action
    // numbered 0.
    for (const PluginActionRow& row : actions)
        if (row.action != keep || keep == 0) RemovePluginAction(row.action);
}

void AddMenuEntries(std::span<const MenuEntryRow> entries) {
    InterfacePtr<IApplication> app = App();
    InterfacePtr<IActionManager> manager(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    if (!manager || !menus) return;
    // An item that is there already is skipped, not refused: a refusal
    // would leave the host's global error code set for the next command.
    for (const MenuEntryRow& entry : entries) {
        const PMString path = EntryPath(entry);
        // An item already there keeps the position it was added with; to move it, remove it first.
        if (!menus->HasMenuItem(path, ActionID{entry.action}))
            menus->AddMenuItem(ActionID{entry.action}, path, entry.position, entry.dynamic);
    }
}

void RemoveMenuEntries(std::span<const MenuEntryRow> entries) {
    InterfacePtr<IApplication> app = App();
    InterfacePtr<IActionManager> manager(app, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    if (!manager || !menus) return;
    // Position and the dynamic mark play no part in removal.
    for (const MenuEntryRow& entry : entries) menus->RemoveMenuItem(EntryPath(entry), ActionID{entry.action});
}
