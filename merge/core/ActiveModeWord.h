// ActiveModeWord: the merge plug-in's product mode, 0 the merge mode
// ("Corvane"), 1 the price mode ("Vendora"). It is the record engine's
// MergeModuleMode under the name the plug-in core, menus and panels use: one
// word, so the two can never disagree. Main thread only.
#pragma once

#include <cstdint>

#include "records/settings/MergeModuleMode.h"

inline int16_t& ActiveModeWord = MergeModuleMode;
