// Decimal numbers to and from text. All conversions are locale-independent.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "strings/PStr255.h"

// The decimal text of `value` ("-" before negatives).
void NumToPStr(int32_t value, PStr255 destination);
// The C library's decimal reading of the text: leading blanks and one sign
// accepted, stops at the first non-digit, 0 without digits; values past the
// 32-bit range saturate. Stores the value through `value` (when not null)
// and returns it.
int32_t PStrToNum(const PStr255 text, int32_t* value);
// Parses a counted run of characters with an optional leading sign. Returns
// 0 and stores the value; 32 (value untouched) for more than 32 digits; the
// 1-based position within the digits of the last byte that is not a digit
// (value untouched). An empty run stores 0. Runs that exceed the 32-bit
// range saturate.
int16_t ParseDecimalLong(const void* characters, int32_t length, int32_t* value);
// The decimal text of `value` with `separator` (a platform byte) between
// groups of three digits: 1234567890 and "," give "1,234,567,890". The sign
// stays in front. The result is not translatable.
PMString FormatNumberWithSeparators(int32_t value, char separator);
// The value of a hexadecimal digit (0-9, A-F, a-f), or -1 for another byte.
inline int HexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
