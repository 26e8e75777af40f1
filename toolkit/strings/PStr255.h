// PStr255: one length byte (0..255) followed by that many bytes, no
// terminator, held in 256-byte buffers. The bytes are in the platform 8-bit
// encoding unless a function says UTF-8.
//
// Every function that grows a PStr255 clamps its length at 255 and drops the
// excess silently. Functions take the buffer as `unsigned char*`, so a field
// of a fixed record can be passed as well as a whole PStr255.
#pragma once

#include <cstdint>

using PStr255 = unsigned char[256];

inline constexpr int32_t kPStrMaxLength = 255;

// True for a null string or one of length 0.
inline bool IsEmptyPStr(const unsigned char* text) { return !text || text[0] == 0; }
