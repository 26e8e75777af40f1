/*
 * Converts between 32-bit integers and decimal text. Both parsers build a 64-bit magnitude through
 * Accumulate and let Saturate apply the sign and clamp it, so long numbers end at the 32-bit
 * limits instead of wrapping. PStrToNum accepts leading blanks and stops at the first other
 * character, while ParseDecimalLong demands digits throughout after an optional sign.
 */
#include "strings/Numbers.h"

#include <charconv>
#include <climits>
#include <cstring>
#include <string>

#include "strings/PStrCopy.h"

namespace {

constexpr int32_t kMaxDigitRun = 32;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int32_t Saturate(int64_t magnitude, bool negative) {
    // Negating in 64 bits lets a magnitude of 2147483648 become INT32_MIN without overflow.
    if (negative) return magnitude > -static_cast<int64_t>(INT32_MIN) ? INT32_MIN : static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// Adds a digit to a magnitude that stops growing once past the 32-bit range.
int64_t Accumulate(int64_t magnitude, unsigned char digit) {
    // The ceiling, 2147483649, lies beyond the limit for either sign, so Saturate still sees the
    // overflow, and the next multiplication by 10 stays far inside 64 bits.
    constexpr int64_t kCeiling = static_cast<int64_t>(INT32_MAX) + 2;
    magnitude = magnitude * 10 + (digit - '0');
    return magnitude > kCeiling ? kCeiling : magnitude;
}

}  // namespace

void NumToPStr(int32_t value, PStr255 destination) {
    if (!destination) return;
    // The longest value, -2147483648, takes 11 characters, which leaves room for the terminator.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    CopyCStrToPStr(destination, text);
}

int32_t PStrToNum(const PStr255 text, int32_t* value) {
    int32_t result = 0;
    if (text) {
        const int32_t length = text[0];
        int32_t i = 1;
        while (i <= length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
        bool negative = false;
        if (i <= length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        int64_t magnitude = 0;
        while (i <= length && IsDigit(text[i])) magnitude = Accumulate(magnitude, text[i++]);
        // " -12x" gives -12, and text without digits gives 0.
        result = Saturate(magnitude, negative);
    }
    if (value) *value = result;
    return result;
}

int16_t ParseDecimalLong(const void* characters, int32_t length, int32_t* value) {
    const auto* bytes = static_cast<const unsigned char*>(characters);
    if (!bytes || length <= 0) {
        if (value) *value = 0;
        return 0;
    }
    bool negative = false;
    if (bytes[0] == '+' || bytes[0] == '-') {
        negative = bytes[0] == '-';
        ++bytes;
        --length;
    }
    if (length > kMaxDigitRun) return kMaxDigitRun;
    // The scan runs from the last digit, so the byte reported is the last
    // one that is not a digit.
    for (int32_t i = length - 1; i >= 0; --i) {
        // Positions count from 1 after any sign, so "-1x" returns 2. *value is left untouched on
        // this path.
        if (!IsDigit(bytes[i])) return static_cast<int16_t>(i + 1);
    }
    int64_t magnitude = 0;
    for (int32_t i = 0; i < length; ++i) magnitude = Accumulate(magnitude, bytes[i]);
    // A lone sign reaches this point with no digits and gives 0.
    if (value) *value = Saturate(magnitude, negative);
    return 0;
}

PMString FormatNumberWithSeparators(int32_t value, char separator) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string digits(text, result.ptr);
    std::string sign;
    // The sign is set aside so that it is not counted as a digit; otherwise -123456 would gain a
    // separator right after the minus.
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    // Insert 3, 7 and 11 characters before the end, counting the separators
    // already in place.
    for (size_t before : {3u, 7u, 11u}) {
        // 1234567 becomes 1234,567 and then, now 8 characters long, 1,234,567. The third step
        // applies only to ten-digit numbers, which have 12 characters by then.
        if (digits.size() > before) digits.insert(digits.size() - before, 1, separator);
    }
    PMString grouped("", PMString::kNoTranslate);
    grouped.SetPlatformString(sign + digits);
    return grouped;
}
