// Comparisons of length-prefixed strings and byte buffers.
//
// Results are 16-bit: -1, 0 or 1. Case folding touches the 26 ASCII capitals
// only; bytes above 127 compare as they are.
#pragma once

#include <cstdint>
#include <cstring>

#include "strings/PStr255.h"

// 0 when the lengths are equal and the bytes are equal after folding A-Z to
// a-z, else -1. It never orders. A null string gives -1.
int16_t EqualPStrNoCase(const PStr255 a, const PStr255 b);
// The same test between a C string and a PStr255; -1 when either is null.
int16_t EqualCStrPStrNoCase(const char* a, const PStr255 b);
// Byte-wise order as unsigned bytes, case-sensitive: -1 when a sorts first,
// 1 when b does, 0 when equal. A null string counts as empty; each string
// ends at an embedded NUL byte.
int16_t ComparePStr(const PStr255 a, const PStr255 b);
// The same ordering between the first 255 bytes of a C string and a PStr255.
int16_t CompareCStrToPStr(const char* a, const PStr255 b);
// Compares byte by byte as unsigned bytes, folding A-Z to a-z unless
// `caseSensitive`; the first difference decides. When no byte differs over
// the common length, the longer buffer sorts last. A null pointer gives 0.
int16_t CompareTextBuffers(bool caseSensitive, const void* first, int32_t firstLength, const void* second,
                           int32_t secondLength);
// True when both have the same length and the same bytes, case and embedded
// NUL bytes included. Neither may be null.
inline bool SamePStrBytes(const unsigned char* a, const unsigned char* b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}
// True when EqualPStrNoCase finds the two equal.
inline bool SamePStrNoCase(const unsigned char* a, const unsigned char* b) { return EqualPStrNoCase(a, b) == 0; }
