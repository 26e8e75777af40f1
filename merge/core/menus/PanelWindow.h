// The plug-in panel (widget 0x1B9B00) as a window: shown or not, its size
// and title, and the refresh of the data preview window. Each does nothing
// when the host's application or panel manager is missing.
// Main thread only.
#pragma once

#include <cstdint>

#include "PMReal.h"
#include "PMString.h"

class IControlView;

// Whether the panel is shown; false without the panel manager.
bool IsPanelPaletteVisible();
// Shows the panel, or hides it when it is shown.
void SetPluginPanelVisible(int16_t show);
// Keeps the panel view's top-left corner and gives it this width and height,
// then invalidates it. 0, or 1 when the panel or its view is missing.
int16_t SetPanelSize(PMReal width, PMReal height);
// The title of the palette that holds the panel. 0, or 1 when the panel is
// missing.
int16_t SetPanelTitle(const PMString& text);
// When the data preview window is open and shown and no range merge runs,
// presses its refresh button 0x1B9DC5 so that it reloads.
void RefreshDataPreviewWindow();

// Presses a button the way a click does: selected, then deselected, both
// telling its observers. Nothing for a null widget or one that is no button.
void PressWidgetButton(IControlView* widget);
