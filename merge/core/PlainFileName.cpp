/*
 * Checks length-prefixed names byte by byte, so an embedded NUL is found and does not end the text
 * early.
 */
#include "core/PlainFileName.h"

#include <cstring>

bool IsPlainFileName(const uint8_t* name) {
    const int32_t length = name ? name[0] : 0;
    if (length == 0) return false;
    const uint8_t* bytes = name + 1;
    if (std::memchr(bytes, 0, length) || std::memchr(bytes, '/', length) || std::memchr(bytes, '\\', length))
        return false;
    if (length == 1 && bytes[0] == '.') return false;
    // Only the exact names are refused: "..a" has length 3 and passes.
    if (length == 2 && bytes[0] == '.' && bytes[1] == '.') return false;
    return true;
}

bool IsFileNameFragment(const uint8_t* text) {
    if (!text) return false;
    const int32_t length = text[0];
    const uint8_t* bytes = text + 1;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        // The control test comes first, since strchr would match a NUL with its terminator.
        if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c)) return false;
        if (c == '.' && i + 1 < length && bytes[i + 1] == '.') return false;
    }
    return true;
}
