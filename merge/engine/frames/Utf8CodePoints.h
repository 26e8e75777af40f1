// Decoding a UTF-8 field value into code points for the frame text.
//
// Values come straight from data files, so the decoder trusts nothing: it
// never reads past `length`, and a sequence that is cut off, overlong, a
// surrogate, beyond U+10FFFF or missing a continuation byte yields U+FFFD
// (U+FFFD per bad lead byte; its unused bytes are decoded afresh).
#pragma once

#include <cstdint>
#include <vector>

// Appends to `codePoints` (cleared first); the number of code points.
int32_t DecodeUtf8CodePoints(const uint8_t* bytes, int32_t length, std::vector<uint32_t>* codePoints);
