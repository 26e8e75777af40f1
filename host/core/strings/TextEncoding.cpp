/*
 * Converts between UTF-16 and UTF-8, Mac Roman and Windows-1252. The decoders append to the
 * caller's string, while the encoders return a new one and can report whether anything was lost.
 * CodePointAt and AppendCodePoint handle surrogate pairs for the rest. Both 8-bit encoders share
 * EncodeEightBit, which searches a reverse table derived from the decoding table, so the two
 * directions cannot drift apart. Bad input does not stop a conversion: a replacement character or
 * "?" takes its place.
 */
#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace host::text {
namespace {

// Mac Roman bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The reverse of a table of the characters of bytes 0x80 on, sorted by
// character.
using ReverseEntry = std::pair<char16_t, unsigned char>;
// Pairs each character with its byte, 0x80 plus its position, and sorts by character so that the
// encoder can use a binary search. The first Mac Roman entry becomes {0x00C4, 0x80}.
template <std::size_t N>
std::array<ReverseEntry, N> SortedReverse(const char16_t (&high)[N]) {
    std::array<ReverseEntry, N> t{};
    for (std::size_t i = 0; i < N; ++i) t[i] = {high[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(t.begin(), t.end());
    return t;
}

const std::array<ReverseEntry, 128>& MacRomanReverse() {
    // Built at the first call and kept; the language guarantees a single initialization even when
    // threads arrive together.
    static const std::array<ReverseEntry, 128> table = SortedReverse(kMacRomanHigh);
    return table;
}

// Windows-1252 0x80..0x9F; 0xA0..0xFF are Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const std::array<ReverseEntry, 32>& Windows1252Reverse() {
    static const std::array<ReverseEntry, 32> table = SortedReverse(kWindows1252High);
    return table;
}

// The 8-bit form of `in` through a sorted reverse table for the bytes from
// 0x80 on; `latin1` passes U+00A0..U+00FF through as themselves.
template <std::size_t N>
std::string EncodeEightBit(std::u16string_view in, const std::array<ReverseEntry, N>& reverse, bool latin1,
                           bool* lossless) {
    std::string out;
    out.reserve(in.size());
    bool clean = true;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t units = 1;
        const char32_t cp = CodePointAt(in, i, &units);
        i += units;
        if (cp < 0x80 || (latin1 && cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // Byte 0 makes the probe sort before the real entry of the same character, so lower_bound
        // lands on that entry if there is one.
        auto it = std::lower_bound(reverse.begin(), reverse.end(), ReverseEntry{static_cast<char16_t>(cp), 0});
        if (cp <= 0xFFFF && it != reverse.end() && it->first == cp) {
            out.push_back(static_cast<char>(it->second));
        } else {
            // One "?" stands for one code point, so a surrogate pair yields a single mark.
            clean = false;
            out.push_back('?');
        }
    }
    if (lossless) *lossless = clean;
    return out;
}

// Continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Writes only well-formed UTF-16: a surrogate value or one above U+10FFFF is replaced first.
void AppendCodePoint(std::u16string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // The remaining 20 bits are split into two halves of 10. U+1F600 leaves 0xF600, whose
        // halves 0x3D and 0x200 give 0xD83D and 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// The index must lie inside the text, as it is read unchecked. An unpaired surrogate is returned
// as it stands with one unit, so callers that cannot accept one must test for it.
char32_t CodePointAt(std::u16string_view text, std::size_t index, std::size_t* units) {
    const char16_t first = text[index];
    if (first >= 0xD800 && first <= 0xDBFF && index + 1 < text.size()) {
        const char16_t second = text[index + 1];
        if (second >= 0xDC00 && second <= 0xDFFF) {
            if (units) *units = 2;
            return 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00);
        }
    }
    if (units) *units = 1;
    return first;
}

bool DecodeUTF8(std::string_view in, std::u16string& out) {
    bool valid = true;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    // No sequence gives more units than it has bytes (four bytes give two), so this reservation is
    // enough.
    out.reserve(out.size() + n);
    while (i < n) {
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (which rules out
        // overlong forms, surrogates and values above U+10FFFF).
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        char32_t cp = 0;
        // 0xC0 and 0xC1 could only start overlong forms, and bytes from 0xF5 on would exceed
        // U+10FFFF. They match no branch, keep length 0 and are replaced singly, as is a stray
        // continuation byte.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            // E0 80 80 would be an overlong form of zero, and ED A0 80 would be the surrogate
            // U+D800; the narrowed ranges refuse both at the second byte.
            if (b0 == 0xE0) low = 0xA0;
            if (b0 == 0xED) high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            valid = false;
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        std::size_t taken = 1;
        bool complete = true;
        for (; taken < length; ++taken) {
            if (i + taken >= n) {
                complete = false;
                break;
            }
            const unsigned char b = p[i + taken];
            const bool inRange = taken == 1 ? (b >= low && b <= high) : IsContinuation(b);
            if (!inRange) {
                complete = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!complete) {
            // The maximal invalid subpart becomes one replacement character.
            valid = false;
            out.push_back(kReplacementChar);
            // Skips only the bytes that fitted. The one that broke the sequence is read again as a
            // possible start, so E2 82 41 gives one replacement character and then "A".
            i += taken;
            continue;
        }
        AppendCodePoint(out, cp);
        i += length;
    }
    return valid;
}

std::string EncodeUTF8(std::u16string_view in, bool* lossless) {
    std::string out;
    out.reserve(in.size());
    bool clean = true;
    for (std::size_t i = 0; i < in.size();) {
        std::size_t units = 1;
        char32_t cp = CodePointAt(in, i, &units);
        i += units;
        // CodePointAt has already joined valid pairs, so what is left in this range is unpaired
        // and has no UTF-8 form.
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            clean = false;
            cp = kReplacementChar;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // The lead byte takes the top bits and each following byte six more: U+00E9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    if (lossless) *lossless = clean;
    return out;
}

void DecodeMacRoman(std::string_view in, std::u16string& out) {
    out.reserve(out.size() + in.size());
    for (char c : in) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(b < 0x80 ? char16_t(b) : kMacRomanHigh[b - 0x80]);
    }
}

std::string EncodeMacRoman(std::u16string_view in, bool* lossless) {
    // Latin-1 characters must go through the table here, since Mac Roman puts them at other bytes:
    // U+00C4 is 0x80.
    return EncodeEightBit(in, MacRomanReverse(), false, lossless);
}

void DecodeWindows1252(std::string_view in, std::u16string& out) {
    out.reserve(out.size() + in.size());
    for (char c : in) {
        const auto b = static_cast<unsigned char>(c);
        // Only 0x80 to 0x9F need the table; every other byte equals its character's code.
        out.push_back(b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char16_t(b));
    }
}

std::string EncodeWindows1252(std::u16string_view in, bool* lossless) {
    return EncodeEightBit(in, Windows1252Reverse(), true, lossless);
}

}  // namespace host::text
