// Quadrix's menu actions and their menu, "Quadrix" in the main menu.
#pragma once

#include <cstdint>

inline constexpr uint32_t kQDXMAssignAction = 0x169B01;
inline constexpr uint32_t kQDXMPrefsAction = 0x169B04;
inline constexpr uint32_t kQDXMRemoveAction = 0x169B05;

inline constexpr char kQDXMAssignMenuKey[] = "0x169b00kQDXMAssignMenuKey";
inline constexpr char kQDXMEditMenuKey[] = "0x169b00kQDXMEditMenuKey";
inline constexpr char kQDXMTextFrameNotSelectedKey[] = "0x169b00kQDXMTextFrameNotSelectedErrorStringKey";
inline constexpr char kQDXMTextFrameContainsTableKey[] = "0x169b00kQDXMTextFrameContainsTableWarningStringKey";

// Adds the actions and their menu items once; called at start-up.
void InstallQuadrixMenu();
