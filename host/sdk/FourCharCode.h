// Four-character codes ("TEXT", "????", "TIFF"): file type and creator
// codes and clipboard flavours, packed big-end first into 32 bits.
#pragma once

#include <cstdint>

constexpr uint32_t MakeFourCharCode(const char (&code)[5]) noexcept {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}
