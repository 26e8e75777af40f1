#include "core/menus/PluginMenus.h"

#include <string_view>

#include "core/menus/PluginActions.h"
#include "core/menus/PluginMenuTables.h"
#include "core/menus/PopupDriverItems.h"
#include "core/menus/UtilitiesMenu.h"
#include "engine/bus/out/DriverRegistry.h"

int16_t commonMenusAdded = 0;

namespace {

// Actions the Corvane mode's removal takes as well: a Vendora-mode action
// and an item of the Utilities menu that no table here adds.
constexpr uint32_t kAssignPlaceholderAction = 0x1B9B11;
constexpr uint32_t kUtilitiesExtraAction = 0x1B9D3F;
const MenuEntryRow kUtilitiesExtra[] = {Item(kUtilitiesExtraAction, kMainMenu kSub("Utils"), 0.0)};

void AddRegisteredDriverItems() {
    const VNCVDriverSlot* slots = DriverRegistry();
    for (int i = 0; i < kDriverSlotCount && slots[i].driverType != 0; ++i)
        if (slots[i].driverOptions == 0) AddInternalPopupMenu(slots[i].driverType);
}

}  // namespace

void ArrangePluginMenus() {
    RemovePluginMenuItems();
    RemoveCommonMenus();
    RemoveVendoraModeMenus();
    RemoveCorvaneModeMenus();
}

void AddPluginMenuItems() {
    AddMenuEntries(StartupMenuEntries());
    AddMenuEntries(HelpMenuEntries());
}

void RemovePluginMenuItems() {
    // The Link Utilities head stays: the common menus add it again.
    const std::string_view linkUtils = kMainMenu kSub("Utils") kSub("LinkUtils");
    for (const MenuEntryRow& entry : StartupMenuEntries())
        if (entry.kind != MenuEntryKind::kHead || entry.menu != linkUtils) RemoveMenuEntries({&entry, 1});
    RemoveMenuEntries(HelpMenuEntries());
}

void AddCommonMenus() {
    if (commonMenusAdded) return;
    RemovePluginMenuItems();
    RegisterPluginActions(CommonActions());
    AddMenuEntries(CommonMenuEntries());
    AddUtilitiesMenuItems();
    AddMenuEntries(PrefsMenuEntries());
    AddMenuEntries(HelpMenuEntries());
    commonMenusAdded = 1;
}

void RemoveCommonMenus() {
    RemoveMenuEntries(CommonMenuEntries());
    RemoveMenuEntries(UtilitiesMenuEntries());
    RemoveMenuEntries(PrefsMenuEntries());
    RemoveMenuEntries(HelpMenuEntries());
    RemovePluginActions(CommonActions(), kClearSelRangeAction);
}

void AddVendoraModeMenus() {
    RegisterPluginActions(VendoraModeActions());
    AddMenuEntries(VendoraModeMenuEntries());
}

void RemoveVendoraModeMenus() {
    RemoveMenuEntries(VendoraModeMenuEntries());
    RemovePluginActions(VendoraModeActions());
}

void AddCorvaneModeMenus() {
    RegisterPluginActions(CorvaneModeActions());
    AddMenuEntries(CorvaneModeMenuEntries());
    AddRegisteredDriverItems();
    AddMenuEntries(CorvanePopupMenuEntries());
}

// The popup's separators go with the rest, so that the next build adds
// each of them once and the Vendora mode's popup does not keep them.
void RemoveCorvaneModeMenus() {
    RemoveMenuEntries(CorvaneModeMenuEntries());
    RemoveMenuEntries(CorvanePopupMenuEntries());
    RemovePopupDriverItems();
    RemoveMenuEntries(kUtilitiesExtra);
    RemovePluginActions(CorvaneModeActions());
    RemovePluginAction(kAssignPlaceholderAction);
    RemovePluginAction(kUtilitiesExtraAction);
}
