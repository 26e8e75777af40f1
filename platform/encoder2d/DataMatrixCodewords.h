// The data codewords of a Data Matrix ECC 200 symbol: the data in one
// encodation scheme, the end of data as the scheme's rules ask for the
// symbol's remaining room, then the pads, and the size that holds them.
//
// - ASCII: digit pairs in one codeword each, bytes of 128 and above behind
//   an upper shift.
// - C40 and Text: three values in two codewords; bytes outside a set behind
//   its shift, bytes of 128 and above behind an upper shift. Data that ends
//   inside a triplet ends in ASCII, after an unlatch unless only one
//   codeword is left.
// - Base 256: a latch, the length, then the bytes, each randomised.
// - FNC1 in first position is the first codeword.
// Nothing is allocated.
#pragma once

#include <cstdint>
#include <string_view>

#include "DataMatrixSizes.h"

namespace encoder2d::datamatrix {

enum class Scheme { kAscii, kC40, kText, kBase256 };

// Fills codewords[0 .. dataCodewords of the size) and answers the size's
// index: `sizeIndex` when the data fits it, or with -1 the smallest square
// size that holds it; -1 when the data fits no size asked for.
// `codewords` holds kMaxDataCodewords bytes.
int EncodeCodewords(std::string_view data, Scheme scheme, bool fnc1First, int sizeIndex, uint8_t* codewords);

}  // namespace encoder2d::datamatrix
