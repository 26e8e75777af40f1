// The about-the-maker dialog and the command that shows it ("About
// Brenmoor..." under the maker's menu). The dialog's whole content comes
// from the plug-in's resources; its one button closes it.
#pragma once

#include <cstdint>

inline constexpr uint32_t kAboutBrenmoorAction = 0xFA420;
inline constexpr int32_t kAboutBrenmoorView = 1700;
inline constexpr uint32_t kAboutBrenmoorCloseButton = 0xFA452;

// Opens the dialog modally; false when it could not be made.
bool OpenAboutBrenmoorDialog();
// Adds the command and its menu item (once).
void InstallAboutBrenmoorCommand();
