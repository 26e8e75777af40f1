// Mac Roman bytes of a text, for files that declare themselves Mac text
// (Tagged Text that begins "<ASCII-MAC>"), beside the platform encoding of
// PMString.
#pragma once

#include <string>
#include <string_view>

#include "HostExport.h"

// Appends the Mac Roman form of `text` to `out`; a character Mac Roman
// lacks becomes '?'.
HOST_API void AppendMacRomanBytes(std::string& out, std::u16string_view text);

// The text of Mac Roman bytes (every byte has a character).
HOST_API std::u16string DecodeMacRomanBytes(std::string_view bytes);
