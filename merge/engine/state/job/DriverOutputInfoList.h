// The output information drivers deposit per range of a job (six texts an
// entry) for an automation client to read back (DriverOutputInfo.h in the
// bus stage serves it). The list grows by half its room (8 entries first)
// and is emptied when a merge session opens or a job run is reset. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>

#include "PMString.h"

using DriverOutputInfoEntry = std::array<PMString, 6>;

// Appends one entry; false when the list cannot grow.
bool AppendDriverOutputInfo(DriverOutputInfoEntry entry);
// The entry at `index`, or null when the index is not below the count.
const DriverOutputInfoEntry* DriverOutputInfoAt(int32_t index);

void ClearDriverOutputInfo();
int32_t DriverOutputInfoCount();
int32_t DriverOutputInfoCapacity();
