/*
 * Offers two kinds of comparison that are not interchangeable. The equality tests reject different
 * lengths first, then fold case over the full counted length, NUL bytes included. The ordering of
 * strings is case-sensitive and cuts each side at its first NUL before handing both to Order.
 * CompareTextBuffers orders counted buffers on its own and does not stop at NUL.
 */
#include "strings/PStrCompare.h"

#include <algorithm>
#include <cstring>

namespace {

unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool EqualNoCase(const unsigned char* a, const unsigned char* b, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// The bytes of a string up to its first NUL.
int32_t UpToNul(const unsigned char* bytes, int32_t length) {
    const void* nul = std::memchr(bytes, 0, length);
    return nul ? static_cast<int32_t>(static_cast<const unsigned char*>(nul) - bytes) : length;
}

// The sign of memcmp is reduced to -1 or 1, as its size is unspecified. When the common part
// matches, the shorter string sorts first: "ab" against "abc" gives -1.
int16_t Order(const unsigned char* a, int32_t aLength, const unsigned char* b, int32_t bLength) {
    const int32_t common = std::min(aLength, bLength);
    const int c = common > 0 ? std::memcmp(a, b, common) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (aLength == bLength) return 0;
    return aLength < bLength ? -1 : 1;
}

// Stands in for a null string: a zero length byte and one more byte, so that `+ 1` still points at
// valid storage.
const unsigned char kEmpty[2] = {0, 0};

}  // namespace

int16_t EqualPStrNoCase(const PStr255 a, const PStr255 b) {
    // Equal length bytes are what allow a single count to bound the reads from both strings.
    if (!a || !b || a[0] != b[0]) return -1;
    return EqualNoCase(a + 1, b + 1, a[0]) ? 0 : -1;
}

int16_t EqualCStrPStrNoCase(const char* a, const PStr255 b) {
    if (!a || !b) return -1;
    const size_t length = std::strlen(a);
    // The whole C string is measured, so one longer than 255 bytes never matches.
    if (length != b[0]) return -1;
    return EqualNoCase(reinterpret_cast<const unsigned char*>(a), b + 1, b[0]) ? 0 : -1;
}

int16_t ComparePStr(const PStr255 a, const PStr255 b) {
    if (!a) a = kEmpty;
    if (!b) b = kEmpty;
    // Strings that differ only after a NUL compare as 0 here, although EqualPStrNoCase tells them
    // apart.
    return Order(a + 1, UpToNul(a + 1, a[0]), b + 1, UpToNul(b + 1, b[0]));
}

int16_t CompareCStrToPStr(const char* a, const PStr255 b) {
    const char* text = a ? a : "";
    if (!b) b = kEmpty;
    const int32_t aLength = static_cast<int32_t>(strnlen(text, kPStrMaxLength));
    return Order(reinterpret_cast<const unsigned char*>(text), aLength, b + 1, UpToNul(b + 1, b[0]));
}

int16_t CompareTextBuffers(bool caseSensitive, const void* first, int32_t firstLength, const void* second,
                           int32_t secondLength) {
    // 0 here does not prove equality: a null pointer gives it even when the other buffer has
    // bytes.
    if (!first || !second) return 0;
    const auto* a = static_cast<const unsigned char*>(first);
    const auto* b = static_cast<const unsigned char*>(second);
    firstLength = std::max(firstLength, 0);
    secondLength = std::max(secondLength, 0);
    const int32_t common = std::min(firstLength, secondLength);
    for (int32_t i = 0; i < common; ++i) {
        // Folding to lower case affects order as well as equality. "Z" (90) sorts before "_" (95)
        // when case counts, but after it once folded to 122.
        const unsigned char x = caseSensitive ? a[i] : FoldCase(a[i]);
        const unsigned char y = caseSensitive ? b[i] : FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (firstLength > common) return 1;
    if (secondLength > common) return -1;
    return 0;
}
