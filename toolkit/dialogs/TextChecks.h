// Small checks of the texts dialogs and links accept.
#pragma once

#include <cstdint>

#include "PMString.h"

// When the text is longer than `maximum` bytes in the platform encoding,
// warns that the field named by the key `fieldNameKey` takes at most that
// many characters and returns true (the caller then cuts the field);
// otherwise false.
bool CheckFieldTextLength(PMString text, int32_t maximum, const char* fieldNameKey);

// True when minimum <= value <= maximum, where a bound of 0 is no bound.
bool CheckRangeRule(int32_t value, int32_t minimum, int32_t maximum);

// Character classes of AllCharsOfClasses (as the C library's default locale
// has them).
inline constexpr int32_t kCharClassDigit = 1;
inline constexpr int32_t kCharClassCapital = 2;
inline constexpr int32_t kCharClassPrintable = 4;
inline constexpr int32_t kCharClassHigh = 8;  // bytes 128 and above

// True when every byte is in one of the classes of `classFlags` or among the
// `extra` characters (a C string, or null); true for a length of 0.
bool AllCharsOfClasses(const void* bytes, int32_t length, int32_t classFlags, const char* extra);

// Removes blanks (0x20 only) at both ends of a pointer block: the trimmed
// bytes go to a new cleared block, the old one is freed, and *block and
// *length are updated. Nothing changes when there is no blank at either end,
// when the block holds only blanks, or when memory runs out.
void TrimSpacesInPlaceBlock(void** block, int32_t* length);
