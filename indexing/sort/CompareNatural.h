// The natural order of index texts: runs of digits compare by their value,
// the rest with the host's text comparison, so that "Item 9" comes before
// "Item 10".
#pragma once

#include <cstdint>

#include "PMString.h"

// Negative, zero or positive. Zero only for texts the host's comparison
// finds equal under the same case switch; any two texts have one consistent
// answer, so the order is safe for a sort that need not be stable.
int32_t CompareNatural(const PMString& a, const PMString& b, bool caseSensitive);
