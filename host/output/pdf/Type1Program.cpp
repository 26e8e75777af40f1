/*
 * Splits a Type 1 font file into its clear text, its encrypted part in binary and its trailer,
 * joined in one string with the three lengths beside it. The first byte picks the route: segmented
 * files are gathered segment by segment, while text files are cut by searching for the words
 * around the encrypted part, whose hex digits, if it is in hex, become bytes. Either way the three
 * lengths add up to the size of the joined program.
 */
#include "Type1Program.h"

#include <cctype>
#include <cstdint>

namespace host::pdf {

namespace {

bool FromSegments(const std::string& data, Type1Parts* parts, std::string* error) {
    std::string clear, binary, trailer;
    std::size_t at = 0;
    for (;;) {
        if (at + 2 > data.size() || uint8_t(data[at]) != 0x80) {
            *error = "is a damaged Type 1 font file";
            return false;
        }
        const uint8_t type = uint8_t(data[at + 1]);
        if (type == 3) break;
        if (at + 6 > data.size()) {
            *error = "is a damaged Type 1 font file";
            return false;
        }
        // The length is little-endian and is checked against the bytes left, so the append stays
        // inside the data.
        const uint32_t length = uint32_t(uint8_t(data[at + 2])) | uint32_t(uint8_t(data[at + 3])) << 8 |
                                uint32_t(uint8_t(data[at + 4])) << 16 | uint32_t(uint8_t(data[at + 5])) << 24;
        at += 6;
        if (length > data.size() - at || (type != 1 && type != 2)) {
            *error = "is a damaged Type 1 font file";
            return false;
        }
        // Text belongs to the opening part until binary bytes have been seen and to the trailer
        // from then on; binary split over several segments is joined.
        std::string& into = type == 2 ? binary : binary.empty() ? clear : trailer;
        into.append(data, at, length);
        at += length;
    }
    if (clear.empty() || binary.empty()) {
        *error = "is a damaged Type 1 font file";
        return false;
    }
    parts->length1 = clear.size();
    parts->length2 = binary.size();
    parts->length3 = trailer.size();
    parts->program = clear + binary + trailer;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

constexpr int kTrailerZeros = 512;

bool FromText(const std::string& data, Type1Parts* parts, std::string* error) {
    std::size_t eexec = data.find("eexec");
    if (eexec == std::string::npos) {
        *error = "is no Type 1 font file";
        return false;
    }
    std::size_t start = eexec + 5;
    while (start < data.size() && IsBlank(data[start])) ++start;
    const std::size_t mark = data.rfind("cleartomark");
    if (mark == std::string::npos || mark <= start) {
        *error = "is a damaged Type 1 font file";
        return false;
    }
    // The trailer: the 512 zero digits before "cleartomark" (line ends and
    // blanks between them), counted back and no further, since the
    // encrypted part may end in zeros and blanks of its own; it ends where
    // they begin.
    std::size_t end = mark;
    int zeros = 0;
    for (std::size_t at = mark; at > start && zeros < kTrailerZeros; --at) {
        const char c = data[at - 1];
        if (c == '0') {
            ++zeros;
            end = at - 1;
        } else if (!IsBlank(c)) {
            break;
        }
    }
    // A binary encrypted part has to hold a character that is no hex digit among its first four,
    // so four hex digits there mean hex.
    bool hex = end - start >= 4;
    for (std::size_t i = start; i < start + 4 && i < end; ++i) hex = hex && HexValue(data[i]) >= 0;
    if (hex && zeros < kTrailerZeros && end < mark) {
        // A short trailer may have taken a digit of the last byte.
        std::size_t digits = 0;
        // With fewer than 512 zeros, counting back cannot tell a data zero from a trailer zero: if
        // the data ends in A0, its 0 is taken too, an odd number of digits is left, and moving
        // `end` on by one gives it back.
        for (std::size_t i = start; i < end; ++i) digits += HexValue(data[i]) >= 0;
        if (digits % 2) ++end;
    }
    std::string encrypted = data.substr(start, end - start);
    if (hex) {
        std::string binary;
        int high = -1;
        for (char c : encrypted) {
            const int v = HexValue(c);
            if (v < 0) continue;
            if (high < 0) {
                high = v;
            } else {
                binary.push_back(char(high << 4 | v));
                high = -1;
            }
        }
        encrypted = std::move(binary);
    }
    parts->program = data.substr(0, start) + encrypted + data.substr(end);
    // Blanks after eexec count towards the clear part; the third part runs from the trailer's
    // zeros to the end of the file.
    parts->length1 = start;
    parts->length2 = encrypted.size();
    parts->length3 = data.size() - end;
    return !encrypted.empty() || (*error = "is a damaged Type 1 font file", false);
}

}  // namespace

// The helpers write their reason without checking the pointer, so they get a local string, and
// `error` may be null. `parts` is meaningful only after true.
bool SplitType1Program(const std::string& data, Type1Parts* parts, std::string* error) {
    std::string why;
    const bool ok = !data.empty() && uint8_t(data[0]) == 0x80 ? FromSegments(data, parts, &why)
                    : data.rfind("%!", 0) == 0                ? FromText(data, parts, &why)
                                                              : (why = "is no Type 1 font file", false);
    if (!ok && error) *error = why;
    return ok;
}

}  // namespace host::pdf
