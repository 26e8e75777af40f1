// Hexadecimal text: IDs in messages ("0x1B9B07"), and byte blocks as text
// (two upper-case digits per byte, no separators), as scripts read and write
// the data blocks plug-ins keep on page items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"

namespace host {
HOST_API std::string Hex(uint32_t value);

// "00FF0A" for the bytes 0x00 0xFF 0x0A; empty for none.
HOST_API std::string HexFromBytes(const uint8_t* bytes, std::size_t count);
inline std::string HexFromBytes(const std::vector<uint8_t>& bytes) { return HexFromBytes(bytes.data(), bytes.size()); }

// The bytes a hexadecimal text spells, high digit first. Digits of either
// case; NUL, tab, line feed, carriage return and space between them are
// skipped. False (and `bytes` emptied) for any other character or an odd
// number of digits. An empty text is an empty block.
HOST_API bool BytesFromHex(std::string_view text, std::vector<uint8_t>* bytes);
}  // namespace host
