/*
 * Sorts a byte buffer into one of the encoding codes by a series of tests, where the first that
 * reaches a verdict wins. A byte order mark is tried first, then strict tests of the byte patterns
 * of UTF-8, then two guesses at UTF-16 without a mark: by line breaks and by where the zero bytes
 * fall. What none of them claims is 8-bit text or not text at all. The tests keep no state, and
 * the detector's settings are only read.
 */
#include "encoding/EncodingDetector.h"

#include <optional>

namespace {

std::optional<int16_t> ByteOrderMark(const unsigned char* b, int32_t n) {
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return kEncodingUTF16LEBOM;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return kEncodingUTF16BEBOM;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return kEncodingUTF8BOM;
    return std::nullopt;
}

// ASCII or UTF-8 when every byte fits; a sequence cut off by the end of the
// buffer is accepted.
std::optional<int16_t> UTF8(const EncodingDetector& d, const unsigned char* b, int32_t n) {
    bool multiByte = false;
    for (int32_t i = 0; i < n;) {
        const unsigned char c = b[i++];
        int more;
        if (c == 0) {
            if (d.nullsNotAllowed) return std::nullopt;
            more = 0;
        } else if (c <= 127) {
            // 128 to 193 and 245 to 255 cannot start a character in UTF-8 and end the test in the
            // last branch.
            more = 0;
        } else if (c >= 194 && c <= 223) {
            more = 1;
        } else if (c >= 224 && c <= 239) {
            more = 2;
        } else if (c >= 240 && c <= 244) {
            more = 3;
        } else {
            return std::nullopt;
        }
        // Stopping at n accepts a cut sequence: a buffer ending in E2 82 lacks one byte and still
        // counts as UTF-8.
        for (; more > 0 && i < n; --more) {
            if (b[i] < 128 || b[i] > 191) return std::nullopt;
            multiByte = true;
            ++i;
        }
    }
    return multiByte ? kEncodingUTF8 : kEncodingASCII;
}

bool IsLineBreak(unsigned char c) { return c == '\r' || c == '\n'; }

std::optional<int16_t> UTF16LineBreaks(const unsigned char* b, int32_t n) {
    if (n < 2) return std::nullopt;
    int32_t bigEndian = 0;
    int32_t littleEndian = 0;
    // Steps by whole 16-bit units, so a zero and a line break that belong to neighbouring units
    // are not paired; an odd last byte is ignored.
    for (int32_t i = 0; i + 1 < n; i += 2) {
        if (b[i] == 0 && IsLineBreak(b[i + 1])) ++bigEndian;
        if (IsLineBreak(b[i]) && b[i + 1] == 0) ++littleEndian;
        // Breaks in both byte orders contradict each other, so the decision is left to the
        // zero-byte count.
        if (bigEndian && littleEndian) return std::nullopt;
    }
    if (littleEndian) return kEncodingUTF16LE;
    if (bigEndian) return kEncodingUTF16BE;
    return std::nullopt;
}

std::optional<int16_t> UTF16ZeroBytes(const EncodingDetector& d, const unsigned char* b, int32_t n) {
    int64_t even = 0;
    int64_t odd = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (b[i] == 0) ++((i % 2 == 0) ? even : odd);
    }
    // 2E/n below the unexpected share and 2O/n above the expected one, in
    // per cent: 200E < unexpected * n.
    const auto below = [&](int64_t zeros) { return 200 * zeros < int64_t{d.unexpectedNullPercent} * n; };
    // With the defaults and n = 100, one half must have fewer than 5 zeros and the other more than
    // 35. The products are 64-bit because 200 times the count passes 32 bits at about 10.7 million
    // zeros.
    const auto above = [&](int64_t zeros) { return 200 * zeros > int64_t{d.expectedNullPercent} * n; };
    // Latin text has zero high bytes, which little-endian order puts at odd offsets.
    if (below(even) && above(odd)) return kEncodingUTF16LE;
    if (below(odd) && above(even)) return kEncodingUTF16BE;
    return std::nullopt;
}

}  // namespace

void InitEncodingDetector(EncodingDetector* detector) {
    if (!detector) return;
    detector->nullsNotAllowed = true;
    detector->expectedNullPercent = 70;
    detector->unexpectedNullPercent = 10;
}

int16_t DetectTextEncoding(const EncodingDetector* detector, const unsigned char* bytes, int32_t length) {
    EncodingDetector defaults;
    InitEncodingDetector(&defaults);
    const EncodingDetector& d = detector ? *detector : defaults;
    if (!bytes || length <= 0) return kEncodingASCII;
    const int32_t n = length;
    if (auto code = ByteOrderMark(bytes, n)) return *code;
    // Must precede the UTF-16 tests, which rely on zero bytes being refused here: by default 41 00
    // 0A 00 fails at its second byte, and the line-break test then finds 0A 00 and answers
    // UTF-16LE.
    if (auto code = UTF8(d, bytes, n)) return *code;
    if (auto code = UTF16LineBreaks(bytes, n)) return *code;
    if (auto code = UTF16ZeroBytes(d, bytes, n)) return *code;
    for (int32_t i = 0; i < n; ++i) {
        if (bytes[i] == 0) return d.nullsNotAllowed ? kEncodingNotText : kEncodingPlatform8Bit;
    }
    return kEncodingPlatform8Bit;
}
