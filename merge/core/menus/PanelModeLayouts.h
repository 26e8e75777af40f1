// The plug-in panel's two layouts: one panel resource holds the widgets of
// both product modes, and these show, hide and place them for a mode.
//
// UpdateModeTitles(mode) sets the layout of the mode (0 the merge mode, 1
// the price mode), the palette title (the translated dialog title and " Pro"
// or " Catalog"; the bare title for any other mode), the panel size (mode 1
// 362 x 294; mode 0 362 wide with an English user interface, else 461, and
// 142 high collapsed or 308 expanded; any other mode keeps its size), then
// has the panel reload its lists. Widgets the panel lacks are skipped.
// Main thread only.
#pragma once

#include <cstdint>

void UpdateModeTitles(int16_t mode);
void ApplyMergeModeLayout(int16_t show);
void ApplyPriceModeLayout(int16_t show);
// The seven buttons of the panel's button row, in the order the
// preferences' button-row byte picks.
void SetPanelWidgetFrames();
