// Conversions between the host's PMString and length-prefixed strings,
// C strings and UTF-8.
//
// PStr255 and C strings are in the platform 8-bit encoding unless a name
// says UTF-8; a character the platform encoding lacks becomes '?'. UTF-8
// output is never cut inside a character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "PMString.h"
#include "strings/PStr255.h"

// The text in the platform encoding, at most `maxLength` bytes (and 255).
void CopyPMStringToPStr(PMString text, PStr255 destination, int32_t maxLength);
// A PMString of the bytes (platform encoding) with the given translatable
// flag.
void MakePMStringFromPStr(PMString& result, const PStr255 source, bool translatable);
// The translated text of a message key (a key without text stands for
// itself) in the platform encoding, at most 255 bytes. A null key gives an
// empty string; a null destination does nothing.
void CopyCStrToPStrEncoded(const char* key, PStr255 destination);

// The UTF-8 form in a PStr255 of `capacity` bytes (length byte included), at
// most capacity - 1 bytes; -1 when the text had to be cut, else 0.
int16_t CopyPMStringToPStrUTF8(const PMString& text, PStr255 destination, int32_t capacity);
// Sets the text from a PStr255 read as UTF-8 (an invalid sequence becomes
// U+FFFD).
void SetPMStringFromPStrUTF8(PMString& text, const PStr255 source);
// The UTF-8 form as a C string in a buffer of `size` bytes, terminated and
// cut to at most size - 1 bytes (paths use 1,024-byte buffers).
void CopyPMStringToCStrUTF8(const PMString& text, char* destination, int32_t size);
// The number of bytes of the UTF-8 form.
int32_t GetPMStringUTF8Length(const PMString& text);
// Sets the text from UTF-8 bytes (an invalid sequence becomes U+FFFD).
void SetPMStringFromUTF8(PMString& text, std::string_view utf8);
// Sets the text from a NUL-terminated UTF-8 C string; null gives empty text.
void SetPMStringFromCStrUTF8(const char* utf8, PMString& text);

// The text of a message key, translated now.
inline PMString TranslatedString(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }
// Text shown as it stands, never looked up as a key: from UTF-8, from the
// platform encoding, from a PStr255 in the platform encoding.
inline PMString UntranslatedUTF8(std::string_view utf8) {
    return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate);
}
inline PMString UntranslatedPlatform(const std::string& text) { return PMString(text.c_str(), PMString::kNoTranslate); }
inline PMString UntranslatedPStr(const PStr255 text) {
    PMString result;
    MakePMStringFromPStr(result, text, false);
    return result;
}
// A PStr255 in the platform encoding that is already in the user's language:
// marked translated, so that showing it looks nothing up.
inline PMString TranslatedPStr(const PStr255 text) {
    PMString result;
    MakePMStringFromPStr(result, text, false);
    result.SetTranslated();
    return result;
}
