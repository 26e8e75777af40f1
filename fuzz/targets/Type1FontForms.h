// The three forms of one Type 1 font: a PFA with its encrypted part in hex,
// a PFA with it in binary, and a PFB; each splits into the same parts.
#pragma once

#include <cstdint>
#include <string>

namespace type1forms {

// The clear part ends with "eexec" and its line end; the trailer is the
// 512 zeros in 8 lines and "cleartomark".
inline std::string Clear() { return "%!PS-AdobeFont-1.0: Sample 001\n/FontName /Sample def\ncurrentfile eexec\n"; }

inline std::string Trailer() {
    std::string t;
    for (int i = 0; i < 8; ++i) t += std::string(64, '0') + "\n";
    return t + "cleartomark\n";
}

inline std::string HexPfa(const std::string& encrypted) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < encrypted.size(); ++i) {
        hex += digits[uint8_t(encrypted[i]) >> 4];
        hex += digits[uint8_t(encrypted[i]) & 15];
        if (i % 32 == 31 || i + 1 == encrypted.size()) hex += '\n';
    }
    return Clear() + hex + Trailer();
}

inline std::string BinaryPfa(const std::string& encrypted) { return Clear() + encrypted + Trailer(); }

inline std::string Pfb(const std::string& encrypted) {
    auto segment = [](uint8_t type, const std::string& body) {
        const auto n = uint32_t(body.size());
        return std::string{char(0x80), char(type), char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF),
                           char(n >> 24 & 0xFF)} +
               body;
    };
    return segment(1, Clear()) + segment(2, encrypted) + segment(1, Trailer()) + std::string{char(0x80), char(3)};
}

}  // namespace type1forms
