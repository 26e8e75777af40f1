// Copying and appending length-prefixed strings with the 255-byte ceiling.
//
// Unless a function says how it treats a null pointer, the caller passes
// valid buffers; destinations are 256-byte buffers (or hold at least what the
// function writes).
#pragma once

#include <cstdint>
#include <string>

#include "strings/PStr255.h"

// Copies the length byte and the bytes; returns the length.
int16_t CopyPStr(PStr255 destination, const PStr255 source);
// Appends min(source length, 255 - destination length) bytes; returns the
// number appended.
int16_t AppendPStr(PStr255 destination, const PStr255 source);
// Takes at most the first 255 bytes of the C string; returns the length.
// A null destination or source returns 0 and writes nothing.
int16_t CopyCStrToPStr(PStr255 destination, const char* source);
// Appends at most the first 255 bytes of the C string, clamped as
// AppendPStr; nothing when either pointer is null.
void AppendCStrToPStr(PStr255 destination, const char* source);
// Writes the bytes and a terminating NUL (the buffer holds length + 1 bytes);
// nothing when either pointer is null.
void CopyPStrToCStr(char* destination, const PStr255 source);
// Copies, changing a-z to A-Z only.
void CopyPStrUpper(PStr255 destination, const PStr255 source);
// Copies min(length, capacity - 1) bytes of a counted span; returns the
// count. A capacity below 1 writes nothing.
int16_t CopySpanToPStr(PStr255 destination, int32_t length, const void* bytes, int32_t capacity);
// Copies every byte except CR and LF (destination and source may be the
// same buffer); nothing when either pointer is null.
void CopyPStrStripLineBreaks(PStr255 destination, const PStr255 source);
// The string's bytes as a std::string.
inline std::string PStrToString(const uint8_t* pstr) {
    return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]);
}
