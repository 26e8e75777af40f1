#include "core/startup/LaterStepsSeam.h"

#define LATER_STEP __attribute__((weak))

LATER_STEP void UpdatePanelControlsOnIdle() {}
LATER_STEP void ArrangePluginMenus() {}
LATER_STEP void AddPluginMenuItems() {}
