// A bar-code frame's tag block as the bar-code plug-in's script property
// carries it, for tests that hand frames to the real plug-in: one chunk
// 'ZVQk' of version 4 with a definition of the symbology (0 QR Code, 1 Data
// Matrix) and size mode given, and its data (every other field zero, the
// same in either byte order), as hex.
#pragma once

#include <cstdint>
#include <string>

namespace mergetest {

inline std::string BarcodeTagBlockHex(const std::string& data, uint8_t symbology = 0, uint8_t sizeMode = 0) {
    constexpr std::size_t kChunk = 4 + 10328;
    std::string block;
    const auto big32 = [&block](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) block += static_cast<char>((v >> shift) & 0xFF);
    };
    big32(static_cast<uint32_t>(8 + kChunk));
    big32(1);
    big32(static_cast<uint32_t>(kChunk));
    block += "ZVQk";
    big32(4);
    std::string definition(10328, '\0');
    definition[3] = static_cast<char>(symbology);  // big-endian, as stored
    definition[7] = static_cast<char>(sizeMode);
    definition.replace(20, data.size(), data);  // the data field
    block += definition;
    static const char* const kDigits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : block) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

}  // namespace mergetest
