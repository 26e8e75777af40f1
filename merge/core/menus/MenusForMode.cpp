/*
 * Reads the current shortcut set, rebuilds the menus and selects the set again. Both modes' items
 * go before this mode's are added, so a repeated call for one mode rebuilds its items.
 */
#include "core/menus/MenusForMode.h"

#include "IApplication.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "InterfacePtr.h"
#include "core/menus/PluginMenus.h"

namespace {

InterfacePtr<IShortcutManager> Shortcuts() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<IShortcutManager>(app, IID_ISHORTCUTMANAGER);
}

}  // namespace

void RebuildMenusForMode(int16_t mode) {
    PMString setName;
    int32_t setNumber = 0;
    // Read before the menus change; without a shortcut manager the name stays empty and nothing is
    // selected at the end.
    if (InterfacePtr<IShortcutManager> keys = Shortcuts()) setNumber = keys->GetCurrentShortcutSet(&setName);

    AddCommonMenus();
    if (mode == 0) {
        RemoveVendoraModeMenus();
        RemoveCorvaneModeMenus();
        AddCorvaneModeMenus();
    } else if (mode == 1) {
        RemoveCorvaneModeMenus();
        RemoveVendoraModeMenus();
        AddVendoraModeMenus();
    }

    if (setName.IsEmpty()) return;
    if (InterfacePtr<IShortcutManager> keys = Shortcuts()) keys->SelectShortcutSet(setName, setNumber);
}
