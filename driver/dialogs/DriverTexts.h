// DriverTexts: the driver's numbered texts and its text fillers.
//
// Keys are formed from the build's prefix, "kCVPD", a name and "Key", so each
// key exists once per build. Message 8 and size name 8 end in "Keyy": the
// string tables hold them so. All PStr255 results stop at 255 characters.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "PMString.h"
#include "strings/PStr255.h"

// The key of driver message n (1..68) or size name n (1..32); empty outside.
std::string DriverMessageKey(int32_t n);
std::string DriverSizeKey(int32_t n);
// "<prefix>kCVPD" + name + "Key" under the build's first or second prefix.
std::string DriverKey(const char* name, bool secondBlock = false);

// `out` is emptied, then receives the translated text of message n.
void GetDriverMessageString(PStr255 out, int32_t n);
// The string is emptied, then set to the (translatable) key of message n.
void SetDriverMessageKey(PMString& text, int32_t n);
// `out` is emptied, then receives the translated size name n.
void GetDriverSizeString(PStr255 out, int32_t n);

// Copies `templ`, replacing "^0".."^9" by the parameter of that number (a
// missing one gives nothing); "^" before any other character is copied with
// it, a final "^" is copied. A parameter that does not fit whole ends the text.
void ReplacePStrPlaceholders(const unsigned char* templ, PStr255 out, const unsigned char* const* params,
                             int32_t paramCount);
// Driver message n with "^0", "^1", ... replaced by `params` in order
// (platform bytes).
std::string FormatDriverMessage(int32_t n, std::initializer_list<std::string> params);
// For each given text in order: replaces the first of "^0".."^3" (tried in
// that order) still in `text`; a text with no placeholder left does nothing.
void ReplacePMStringPlaceholders(PMString& text, std::initializer_list<const PMString*> texts);

// "1 hours, 1 minutes, 1 seconds"; parts that are zero are left out, zero
// elapsed time gives an empty text. With `translate` the words are the
// build's hour/minute/second keys, singular for exactly 1.
void FormatElapsedTime(int64_t start, int64_t end, PStr255 out, bool translate);

// The translated driver name as a C string (at most 255 bytes); returns buffer.
char* GetDriverName(char* buffer);
