// Four-character codes ("TEXT", "????", "TIFF"): file type and creator
// codes and clipboard flavours, packed big-end first into 32 bits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t MakeFourCharCode(const char (&code)[5]) noexcept {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// The four characters of a code, "BPsd".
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
