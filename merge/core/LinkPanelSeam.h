// The variable-link panel's default split position in points (16 bits, 256
// when the plug-in loads), which the preferences' defaults store as 16.16
// fixed point. Held here until [variable-link panel] owns it.
#pragma once

#include <cstdint>

extern int16_t LinkPanelDefaultSplitPosition;
