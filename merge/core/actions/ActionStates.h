// Which of the plug-in's menu actions are enabled or checked, asked by the
// host before it shows a menu: 0 disabled, 1 enabled, 3 enabled with a
// check mark; an action no rule covers keeps the state the host gave it.
// Main thread only.
#pragma once

#include "IActionStateList.h"
#include "IActiveContext.h"
#include "IPMUnknown.h"

void UpdateMenuActionStates(IActiveContext* context, IActionStateList* list, IPMUnknown* component);
