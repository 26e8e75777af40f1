// The actions the plug-in registers in code, one list per menu operation:
// the common actions (kept for the whole run once added), and those of each
// product mode. Their menu items are in PluginMenuTables.h.
#pragma once

#include <span>

#include "core/menus/MenuEntries.h"

std::span<const PluginActionRow> CommonActions();
std::span<const PluginActionRow> VendoraModeActions();
std::span<const PluginActionRow> CorvaneModeActions();

// The common action the start-up items use: it stays registered when the
// common actions are removed.
inline constexpr uint32_t kClearSelRangeAction = 0x1B9B2A;
