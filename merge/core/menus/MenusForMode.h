// The menus of a product mode: the common menus (once per run), then the
// other mode's and this mode's items removed and this mode's added. Mode 0
// builds the Corvane mode's menus, mode 1 the Vendora mode's; any other
// value removes and adds no mode item. The current shortcut set (name and
// number) is remembered first and selected again at the end when its name
// is not empty, so a rebuild never loses the user's set. Main thread only.
#pragma once

#include <cstdint>

void RebuildMenusForMode(int16_t mode);
