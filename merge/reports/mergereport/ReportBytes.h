// Texts of the report files: length-prefixed strings as bytes, the rule for
// characters that would break a column, and the a-z-only upper-casing that
// the merge report and the data export apply to keys.
#pragma once

#include <cstdint>
#include <string>

inline std::string ReportPStrBytes(const uint8_t* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// TAB, CR and LF inside a value would break a report's columns or rows;
// each is written as a space.
inline bool BreaksReportColumn(char32_t c) { return c == U'\t' || c == U'\r' || c == U'\n'; }

inline std::string ReportUpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}
