// MergeModuleMode: the product mode the merge plug-in works in, 0 the merge
// mode ("Corvane"), 1 the price mode ("Vendora"). It picks the owner of
// every page-item store the plug-in reads or writes and the class of the
// data-tag text attribute it reads and writes. 0 until the plug-in enters
// the mode its preferences keep.
#pragma once

#include <cstdint>

#include "IDs.h"

extern int16_t MergeModuleMode;
// The price mode's value of MergeModuleMode.
inline constexpr int16_t kVendoraMode = 1;

// The class of the current mode's data-tag text attribute: 0xC3906 in the
// Corvane mode, 0xACE06 otherwise; also stored in `cls` when it is given.
ClassID GetModeOwnerClassID(ClassID* cls = nullptr);
// The product word of the current mode: "Corvane" (mode 0) or "Vendora".
const char* GetModeProductName();
