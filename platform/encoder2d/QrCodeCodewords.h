// The data codewords of a QR Code symbol: FNC1 in first position (mode
// indicator 0101) when asked, one segment of the data in one mode (mode
// indicator, character count, data), the terminator, zero bits to the
// codeword's end and the pad codewords 0xEC and 0x11 in turn.
//
// - Numeric: digits only, three in 10 bits (two in 7, one in 4).
// - Alphanumeric: the 45 characters 0-9, A-Z, space and $%*+-./:, two in
//   11 bits (one in 6). Under FNC1 a '%' of the data is written "%%" and a
//   group separator (0x1D) as '%', the way readers take them back.
// - Byte: every byte as it stands.
// Nothing is allocated.
#pragma once

#include <cstdint>
#include <string_view>

#include "QrCodeVersions.h"

namespace encoder2d::qrcode {

enum class Mode { kNumeric, kAlphanumeric, kByte };

// Fills codewords[0 .. DataCodewords(version, level)) and answers the
// version: `version` when the data fits it, or with 0 the smallest version
// that holds it; 0 when the data fits no version asked for or holds a
// character the mode cannot take. `codewords` holds kMaxDataCodewords
// bytes.
int EncodeCodewords(std::string_view data, Mode mode, bool fnc1First, int level, int version, uint8_t* codewords);

}  // namespace encoder2d::qrcode
