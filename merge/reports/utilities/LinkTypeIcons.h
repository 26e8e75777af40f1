// The picture resource that lists of links show for a link's type.
#pragma once

#include <cstdint>

// Type 0 (text): 20737 with `flag`, else 20730; 1 picture 20729; 2 article
// 20731; 3 item group 20732; 4 no field 20736; any other type 0 (no icon).
int32_t GetLinkTypeIconID(int16_t type, int16_t flag);
