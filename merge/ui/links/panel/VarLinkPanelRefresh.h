// What the rest of the plug-in shares with the variable links panel: its
// refresh word and request, its default split position and its heights.
//
// One 16-bit word tells the panel to reload: every part that changes what
// the panel lists (definitions, rules, the mode, the main preferences) sets
// it and presses the panel's hidden button +0xE4; the panel reloads only on
// that press while the word is non-zero, then clears it. The word is the
// one the menu actions already hand to the definition dialogs as their
// changed flag. Main thread only.
#pragma once

#include <cstdint>

#include "core/actions/ActionDispatch.h"

inline int16_t& PanelRefreshFlag = RecordDefinitionsChangedFlag;

// Sets the refresh word and presses the panel's refresh button; the word
// stays set when the panel is not open, so the next press still reloads.
void RequestLinkPanelRefresh();
// Makes RequestLinkPanelRefresh the records' refresh hook (a definition
// loaded for the front document, a change of the panel layout in the main
// preferences).
void InstallLinkPanelRefreshHook();

// The default split position in points (256 when the plug-in loads), which
// the preferences' defaults store as 16.16 fixed point.
extern int16_t LinkPanelDefaultSplitPosition;
// The heights that the mode layouts choose (collapsed, expanded and the one
// in use); 0 until a layout is set.
extern double LinkPanelCollapsedHeight;
extern double LinkPanelExpandedHeight;
extern double LinkPanelCurrentHeight;
