// Steps of start-up, shutdown and the idle task whose owners come later.
// Each does nothing (and passes its status through) until its owner builds
// it and removes it from here:
// - UpdatePanelControlsOnIdle, ArrangePluginMenus, AddPluginMenuItems:
//   [menus and modes].
// They are weak definitions, so a test may stand in for a later owner.
#pragma once

#include <cstdint>

void UpdatePanelControlsOnIdle();
void ArrangePluginMenus();
void AddPluginMenuItems();
