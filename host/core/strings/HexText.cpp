/*
 * Writes numbers and byte arrays as upper-case hexadecimal and parses such text back into bytes.
 * Parsing takes digits of either case and skips blanks and NUL characters, even between the two
 * digits of one byte. A foreign character or an unpaired last digit makes it return false with the
 * output emptied.
 */
#include "HexText.h"

#include <cstdio>

namespace host {
std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

std::string HexFromBytes(const uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

namespace {

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool BytesFromHex(std::string_view text, std::vector<uint8_t>* bytes) {
    if (!bytes) return false;
    bytes->clear();
    bytes->reserve(text.size() / 2);
    // The first digit of a pair waits here; -1 means none is waiting. For "4A", 4 waits, then 4 <<
    // 4 | 10 gives 74.
    int high = -1;
    for (char c : text) {
        if (c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ') continue;
        const int digit = DigitValue(c);
        if (digit < 0) {
            bytes->clear();
            return false;
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes->push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0) {
        bytes->clear();
        return false;
    }
    return true;
}
}  // namespace host
