#include "core/PlainFileName.h"

#include <cstring>

bool IsPlainFileName(const uint8_t* name) {
    const int32_t length = name ? name[0] : 0;
    if (length == 0) return false;
    const uint8_t* bytes = name + 1;
    if (std::memchr(bytes, 0, length) || std::memchr(bytes, '/', length) || std::memchr(bytes, '\\', length))
        return false;
    if (length == 1 && bytes[0] == '.') return false;
    if (length == 2 && bytes[0] == '.' && bytes[1] == '.') return false;
    return true;
}
