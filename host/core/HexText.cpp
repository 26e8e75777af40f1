/*
 * Upper-case hexadecimal without padding: 255 becomes "0xFF", 0 becomes "0x0".
 */
#include "HexText.h"

#include <cstdio>

namespace host {
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}
}  // namespace host
