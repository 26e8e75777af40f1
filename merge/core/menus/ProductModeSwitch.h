// The switch between the merge plug-in's two product modes: 0 the merge mode
// ("Corvane"), 1 the price mode ("Vendora").
//
// SwitchProductMode stores the new mode in the preferences (the persisted
// mode and the four option bytes that belong to the mode in force, each mode
// keeping its own copy of them), writes the preferences file, rebuilds the
// menus for the new mode, retitles the plug-in panel (now when it is shown,
// else on the idle step once it is) and tells the rules module.
//
// `onlyIfChanged` non-zero: a request for the mode already in force does
// nothing at all. Callers on the bus pass 1; start-up and the preferences
// dialog pass 0. Always returns 0. Main thread only.
#pragma once

#include <cstdint>

int16_t SwitchProductMode(int16_t newMode, int16_t onlyIfChanged);

// 1 while the plug-in panel carries the titles of the current mode; the
// switch clears it when the panel is hidden, the idle step sets it again.
extern int16_t panelTitlesDone;
