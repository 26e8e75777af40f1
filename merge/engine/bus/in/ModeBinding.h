// The mode a selector binds: before its work, a Corvane-bound selector puts
// the plug-in into the Corvane mode and a Vendora-bound one into the
// Vendora mode, where it stays after the call.
#pragma once

#include <cstdint>

#include "engine/bus/in/SelectorTable.h"

// The mode switch's status (0 when the plug-in is in that mode already);
// 0 for a selector that binds none.
int16_t BindSelectorMode(SelectorMode mode);
