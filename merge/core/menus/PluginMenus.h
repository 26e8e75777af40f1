// The plug-in's menu operations: what start-up builds, the common menus
// (added once per run of the host), and the menus of each product mode.
//
// Start-up runs ArrangePluginMenus, then AddPluginMenuItems; every mode
// switch runs RebuildMenusForMode (MenusForMode.h), which calls the others.
// Each remove operation removes what its add operation added, item by item,
// then the actions it registered. Main thread only; without the host's
// application, action manager or menu manager nothing happens.
#pragma once

#include <cstdint>

// Removes every item and action the code may have added.
void ArrangePluginMenus();
// The start-up items and the Help items.
void AddPluginMenuItems();
// Once per run: removes the start-up items, registers the common actions
// and adds the common menus.
void AddCommonMenus();
void AddVendoraModeMenus();
// Also adds the popup item of each registered driver, in slot order up to
// the first free slot.
void AddCorvaneModeMenus();

void RemovePluginMenuItems();
// Leaves the action of the start-up items (0x1B9B2A) registered.
void RemoveCommonMenus();
void RemoveVendoraModeMenus();
void RemoveCorvaneModeMenus();

// 1 once the common menus were added in this run of the host.
extern int16_t commonMenusAdded;
