// SetDuplicationMode: the duplication code an automation client passes
// (0 to 4) turned into the duplication mode setting and the cut-and-stack
// switch, in memory only. Null changes nothing and answers 0; a code
// outside 0 to 4 answers -6081 and changes nothing.
#pragma once

#include <cstdint>

inline constexpr int16_t kBusBadDuplicationCode = -6081;

int16_t SetDuplicationMode(const int32_t* code);
