// The idle task's panel step, every call: retitles the plug-in panel for the
// current mode once it is shown after a switch made while it was hidden,
// presses the panel's hidden refresh button, and refreshes the data preview
// window (PanelWindow.h). Main thread only.
#pragma once

void UpdatePanelControlsOnIdle();
