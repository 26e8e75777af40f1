#include "core/startup/LaterStepsSeam.h"

#define LATER_STEP __attribute__((weak))

LATER_STEP void UpdatePanelControlsOnIdle() {}
LATER_STEP void ArrangePluginMenus() {}
LATER_STEP void AddPluginMenuItems() {}
LATER_STEP void RedrawAllDocumentViews() {}
LATER_STEP int16_t EndAssetUseList(int16_t status) { return status; }
