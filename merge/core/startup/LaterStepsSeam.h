// Steps of start-up, shutdown and the idle task whose owners come later.
// Each does nothing (and passes its status through) until its owner builds
// it and removes it from here:
// - UpdatePanelControlsOnIdle, ArrangePluginMenus, AddPluginMenuItems:
//   [menus and modes].
// - RedrawAllDocumentViews, EndAssetUseList: [preflight, collection, reports].
// They are weak definitions, so a test may stand in for a later owner.
#pragma once

#include <cstdint>

void UpdatePanelControlsOnIdle();
void ArrangePluginMenus();
void AddPluginMenuItems();

void RedrawAllDocumentViews();
int16_t EndAssetUseList(int16_t status);
