// Text conversions the asset lists share (internal to reports/assets).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "PMString.h"

namespace assettext {

// A data text handed in as bytes: UTF-8 when `encoding` is 1, else the
// platform encoding. Never translated.
PMString DataText(const char* bytes, int16_t encoding);
PMString DataText(const uint8_t* bytes, int32_t length, int16_t encoding);
PMString FromUtf8(std::string_view utf8);
// The key's text in the user-interface locale.
PMString Translated(const char* key);
// A plain name that is never looked up.
PMString Plain(const char* text);
// Copies `utf8` into `buffer` (room for `size` bytes with the zero), cut
// before the first character that does not fit whole.
void CopyUtf8(const std::string& utf8, char* buffer, int32_t size);

}  // namespace assettext
