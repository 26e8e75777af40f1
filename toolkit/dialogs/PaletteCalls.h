// The plug-in's palettes and windows through the host's panel manager and
// window list: show the plug-in's panel, fix or free its size, find a
// widget in it, set a value in a window's widget. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"

class IControlView;

// The merge plug-in's panel (its palette's panel widget ID).
inline constexpr WidgetID kVNCVPanelWidgetID{0x1B9B00};

// Shows the plug-in's panel. 0, or -1 when the application, its panel
// manager or the panel is missing.
int32_t ShowPluginPanel();
// Lets the panel be resized (flag set) or fixes its size (flag clear); the
// panel stays shown or hidden as it was.
void SetPanelResizableByID(WidgetID panel, int16_t flag);
// The widget `widget` anywhere inside the palette panel `panel`, with one
// reference for the caller; null when the panel or the widget is missing.
IControlView* FindPaletteWidget(WidgetID panel, WidgetID widget);
// Finds the open window `window`, the panel `widget` in it and the widget
// `valueWidget` in that panel, stores `value` in its integer data (IIntData)
// telling the widget's observers, and, when `redraw` is non-zero, redraws
// the window. 1, or 0 when anything is missing.
int16_t SetWindowWidgetValue(WidgetID window, WidgetID widget, WidgetID valueWidget, int32_t value, int16_t redraw);
