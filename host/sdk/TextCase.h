// The host's case rules on pieces of text, for callers that work on parts
// of a text (a sort key cut into chunks, the first letter of an entry)
// without copying each part into a string of its own.
#pragma once

#include <cstdint>
#include <string_view>

#include "HostExport.h"

// Code point order over UTF-16 units; without `caseSensitive` both sides
// are case-folded first. The same order as PMString::Compare. Negative, zero
// or positive (-1, 0, 1).
HOST_API int32_t CompareTextUnits(std::u16string_view a, std::u16string_view b, bool caseSensitive);

// The simple upper-case form of one character (itself when it has none).
HOST_API char32_t UpperCaseCharacter(char32_t character);
