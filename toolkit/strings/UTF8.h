// UTF-8 checks and conversions.
//
// Paths and texts that come from outside may not be valid UTF-8. Nothing here
// throws: a conversion that meets an invalid sequence gives no result, and
// each caller reports its own failure status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// cut-off sequence.
bool IsValidUTF8(std::string_view text);
// UTF-8 to 16-bit wide text (surrogate pairs above U+FFFF).
std::optional<std::u16string> WidenUTF8(std::string_view text);
// 16-bit wide text to UTF-8; a lone surrogate gives no result.
std::optional<std::string> NarrowToUTF8(std::u16string_view text);
// True when [start, end) begins with EF BB BF.
bool HasUTF8BOM(const void* start, const void* end);

// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a character.
size_t UTF8PrefixLength(std::string_view text, size_t limit);
// Writes the UTF-8 text into a PStr255 of `capacity` bytes (length byte
// included), at most capacity - 1 bytes and never half a character. Returns
// -1 when the text had to be cut, else 0.
int16_t CopyUTF8ToPStr(std::string_view text, unsigned char* destination, int32_t capacity);
// Writes the UTF-8 text as a C string into a buffer of `size` bytes,
// terminated, cut to at most size - 1 bytes and never half a character.
void CopyUTF8ToCStr(std::string_view text, char* destination, int32_t size);
