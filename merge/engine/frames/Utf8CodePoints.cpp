/*
 * Walks the bytes one sequence at a time, turning each into a code point or U+FFFD. DecodeOne
 * reports at least one byte used even on failure, so the loop always advances and ends.
 */
#include "engine/frames/Utf8CodePoints.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The code point of the sequence at bytes[0..), or U+FFFD; `used` the bytes
// it took (1 for a bad lead byte, so its followers are looked at again).
uint32_t DecodeOne(const uint8_t* bytes, int32_t left, int32_t* used) {
    const uint8_t lead = bytes[0];
    *used = 1;
    if (lead < 0x80) return lead;
    int32_t extra = 0;
    uint32_t value = 0;
    uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    if (extra >= left) return kReplacement;
    for (int32_t i = 1; i <= extra; ++i) {
        if (!IsContinuation(bytes[i])) return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which is
        // U+20AC.
        value = value << 6 | (bytes[i] & 0x3F);
    }
    // least rejects overlong forms: C0 80 decodes to 0, below 0x80, so it gives U+FFFD with one
    // byte used.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    *used = extra + 1;
    return value;
}

}  // namespace

int32_t DecodeUtf8CodePoints(const uint8_t* bytes, int32_t length, std::vector<uint32_t>* codePoints) {
    if (!codePoints) return 0;
    codePoints->clear();
    if (!bytes || length <= 0) return 0;
    codePoints->reserve(static_cast<std::size_t>(length));
    for (int32_t at = 0; at < length;) {
        int32_t used = 1;
        codePoints->push_back(DecodeOne(bytes + at, length - at, &used));
        at += used;
    }
    return static_cast<int32_t>(codePoints->size());
}
