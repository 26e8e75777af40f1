/*
 * Writes PStr255 values under the one-byte length limit. Copies bound the count before moving
 * bytes, and both append functions share AppendBytes, which limits the count to the room left.
 * Bulk moves use memmove, so source and destination may overlap.
 */
#include "strings/PStrCopy.h"

#include <algorithm>
#include <cstring>

namespace {

// The bounded scan never looks past 255 bytes, so a longer text costs no more and needs no
// terminator within that range.
int32_t CStrLength255(const char* text) {
    return static_cast<int32_t>(strnlen(text, kPStrMaxLength));
}

int16_t AppendBytes(PStr255 destination, const void* bytes, int32_t length) {
    const int32_t have = destination[0];
    // A destination holding 250 bytes has room for 5, so appending 10 adds 5 and returns 5. A full
    // destination gives a range of 0 to 0 and adds nothing.
    const int32_t count = std::clamp(length, 0, kPStrMaxLength - have);
    if (count > 0) std::memmove(destination + 1 + have, bytes, count);
    destination[0] = static_cast<unsigned char>(have + count);
    return static_cast<int16_t>(count);
}

}  // namespace

int16_t CopyPStr(PStr255 destination, const PStr255 source) {
    if (!destination || !source) return 0;
    const int32_t length = source[0];
    // The extra byte is the length byte, which travels with the text.
    std::memmove(destination, source, length + 1);
    return static_cast<int16_t>(length);
}

int16_t AppendPStr(PStr255 destination, const PStr255 source) {
    if (!destination || !source) return 0;
    return AppendBytes(destination, source + 1, source[0]);
}

int16_t CopyCStrToPStr(PStr255 destination, const char* source) {
    if (!destination || !source) return 0;
    // Measured before any byte moves, since an overlapping copy could overwrite the source's
    // terminator.
    const int32_t length = CStrLength255(source);
    std::memmove(destination + 1, source, length);
    destination[0] = static_cast<unsigned char>(length);
    return static_cast<int16_t>(length);
}

void AppendCStrToPStr(PStr255 destination, const char* source) {
    if (!destination || !source) return;
    AppendBytes(destination, source, CStrLength255(source));
}

void CopyPStrToCStr(char* destination, const PStr255 source) {
    if (!destination || !source) return;
    const int32_t length = source[0];
    std::memmove(destination, source + 1, length);
    // The terminator lands after the last byte, so the longest string needs a 256-byte buffer.
    destination[length] = '\0';
}

void CopyPStrUpper(PStr255 destination, const PStr255 source) {
    if (!destination || !source) return;
    const int32_t length = source[0];
    destination[0] = source[0];
    for (int32_t i = 1; i <= length; ++i) {
        const unsigned char c = source[i];
        destination[i] = (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    }
}

int16_t CopySpanToPStr(PStr255 destination, int32_t length, const void* bytes, int32_t capacity) {
    if (!destination || capacity < 1) return 0;
    // One byte of the capacity belongs to the length byte: 40 bytes into a capacity of 32 copies
    // 31. The earlier check for a capacity below 1 keeps the upper bound from going negative,
    // which clamp requires.
    int32_t count = std::clamp(length, 0, std::min(capacity - 1, kPStrMaxLength));
    // A null span empties the destination rather than leaving its old text.
    if (!bytes) count = 0;
    if (count > 0) std::memmove(destination + 1, bytes, count);
    destination[0] = static_cast<unsigned char>(count);
    return static_cast<int16_t>(count);
}

void CopyPStrStripLineBreaks(PStr255 destination, const PStr255 source) {
    if (!destination || !source) return;
    const int32_t length = source[0];
    // `kept` stays behind the read position, which makes editing in place work. The four bytes
    // "a", CR, LF, "b" become "ab" with length 2, stored only after the loop.
    int32_t kept = 0;
    for (int32_t i = 1; i <= length; ++i) {
        const unsigned char c = source[i];
        if (c != '\r' && c != '\n') destination[1 + kept++] = c;
    }
    destination[0] = static_cast<unsigned char>(kept);
}
