// PostNet: the ZIP bar code as the text a PostNet font draws, and the same
// digits as the glyph text of the maker's own PostNet font.
//
// Both take the digits 0-9 of their input in order and drop everything else.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

// The message key of the alert for a ZIP code that is not 5, 9 or 11 digits.
inline constexpr const char* kBadZipKey = "0x1B9E00kVNCVErrorBadZipCode";

// Replaces the value (a pointer block of `*length` bytes, see PostalValue.h)
// by "/", its digits with the check digit, "/"; 0 on success. A value that is
// empty, longer than 255 bytes or holds other than 5, 9 or 11 digits becomes
// the translated bad-ZIP text (and, with `showAlert`, the PostNet error alert
// names it) and the answer is 0xFFFF.
int16_t EncodePostNetValue(uint8_t** value, int32_t* length, int16_t showAlert);

// The maker font's glyph text for the digits of `zip` (`zipLength` bytes):
// "n", three letters per digit, the check digit's three when `checkDigit`,
// "n". 1100 for a null input, 1000 for an empty one, else 0. The output is
// sized by the digit count, so no input can overrun it.
int16_t EncodePostnetGlyphText(const uint8_t* zip, int32_t zipLength, uint8_t checkDigit, std::string* output);

// 10 - (sum of the digits modulo 10), or 0 for a multiple of 10.
int32_t PostNetCheckDigit(int32_t digitSum);
