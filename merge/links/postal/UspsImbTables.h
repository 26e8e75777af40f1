// The tables of the USPS Intelligent Mail barcode (USPS-B-3200): the
// bar-to-character map. The 5-of-13 and 2-of-13 character tables are built
// at first use by the standard's own construction (UspsImb.cpp).
#pragma once

#include <cstdint>

namespace usps {

// Entry 13 * c + b: the extender (1-based) that bit b of character c
// (A = 0 .. J = 9) drives; 1..65 are the descenders of bars 1..65, 66..130
// their ascenders.
inline constexpr uint8_t kBarMap[130] = {
    67, 6,   78, 16,  86, 95,  34,  40,  45,  113, 117, 121, 62,  87,  18,  104, 41,  76,  57,  119, 115, 72,
    97, 2,   127, 26, 105, 35, 122, 52,  114, 7,   24,  82,  68,  63,  94,  44,  77,  112, 70,  100, 39,  30,
    107, 15, 125, 85,  10, 65,  54,  88,  20,  106, 46,  66,  8,   116, 29,  61,  99,  80,  90,  37,  123, 51,
    25, 84,  129, 56,  4,  109, 96,  28,  36,  47,  11,  71,  33,  102, 21,  9,   17,  49,  124, 79,  64,  91,
    42, 69,  53,  60,  14, 1,   27,  103, 126, 75,  89,  50,  120, 19,  32,  110, 92,  111, 130, 59,  31,  12,
    81, 43,  55,  5,   74, 22,  101, 128, 58,  118, 48,  108, 38,  98,  93,  23,  83,  13,  73,  3,
};

}  // namespace usps
