// The variable-link panel's default split position in points (16 bits, 256
// when the plug-in loads), which the preferences' defaults store as 16.16
// fixed point. Held here until [variable-link panel] owns it.
#pragma once

#include <cstdint>

extern int16_t LinkPanelDefaultSplitPosition;

// The panel's heights that the mode layouts choose (collapsed, expanded and
// the one in use), read by the panel's resize code; 0 until a layout is set.
extern double LinkPanelCollapsedHeight;
extern double LinkPanelExpandedHeight;
extern double LinkPanelCurrentHeight;
// Set before the panel's hidden refresh button is pressed; the panel clears
// it when it has reloaded its lists.
extern int16_t LinkPanelRefreshFlag;
