// Four-character codes as text ("BPsd"), for resources and messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline std::string FourCharText(uint32_t code) {
    return {char(code >> 24), char(code >> 16 & 0xFF), char(code >> 8 & 0xFF), char(code & 0xFF)};
}
// The code of a four-character text; false for any other length.
inline bool FourCharFromText(std::string_view text, uint32_t* code) {
    if (text.size() != 4 || !code) return false;
    *code = 0;
    for (char c : text) *code = *code << 8 | uint8_t(c);
    return true;
}
