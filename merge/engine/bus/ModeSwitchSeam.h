// SwitchProductMode: puts the whole merge plug-in into a product mode (0
// Corvane, 1 Vendora). With `keepIfCurrent` it answers 0 at once when the
// plug-in is in that mode already.
//
// Temporary seam, owned by [menus and modes], which builds the real switch
// (mode state exchange, preferences, menus) and removes this file: until
// then it only sets MergeModuleMode and answers 0. A weak definition, so a
// test may stand in for the owner.
#pragma once

#include <cstdint>

int16_t SwitchProductMode(int16_t mode, bool keepIfCurrent);
