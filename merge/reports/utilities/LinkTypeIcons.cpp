/*
 * Maps a link type to its icon number through a fixed table; the flag matters for type 0 alone.
 */
#include "reports/utilities/LinkTypeIcons.h"

int32_t GetLinkTypeIconID(int16_t type, int16_t flag) {
    switch (type) {
        case 0: return flag ? 20737 : 20730;
        case 1: return 20729;
        case 2: return 20731;
        case 3: return 20732;
        case 4: return 20736;
        default: return 0;
    }
}
