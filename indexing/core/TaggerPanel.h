// The index tagger panel (widget 0x13C721) in the application's panel
// manager: whether it is shown, and showing or hiding it.
#pragma once

#include <cstdint>

inline constexpr uint32_t kIndexTaggerPanelWidget = 0x13C721;

bool IsTaggerPanelVisible();
// Shows and activates the panel (flag set) or hides it.
void ShowTaggerPanel(bool show);
