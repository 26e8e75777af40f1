// Byte texts the merge report and the data export write: length-prefixed
// strings as bytes, and the a-z-only upper-casing both apply to keys.
#pragma once

#include <cstdint>
#include <string>

inline std::string ReportPStrBytes(const uint8_t* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

inline std::string ReportUpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}
