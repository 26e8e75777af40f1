// Where each module of a Data Matrix symbol comes from, as the 2-D font's
// letters read them: for every letter (four module rows of one column,
// lines top first, columns left to right) the four bits it shows, top
// module first. A bit is an index into a codeword buffer laid out as
// `CodewordBuffer` below: bit 8 * i + b is bit b (0 the most significant)
// of codeword i; the finder and timing patterns, the fixed corner and the
// rows below the symbol point at a byte of all dark or all light bits. Built
// once for every size on first use (thread safe).
#pragma once

#include <cstdint>

#include "DataMatrixSizes.h"

namespace encoder2d::datamatrix {

// The codewords of one symbol (data, then correction) and the two bytes
// the fixed modules read.
struct CodewordBuffer {
    uint8_t bytes[kMaxCodewords + 2];
    CodewordBuffer() {
        bytes[kMaxCodewords] = 0xFF;
        bytes[kMaxCodewords + 1] = 0;
    }
};
inline constexpr uint16_t kDarkBit = kMaxCodewords * 8;
inline constexpr uint16_t kLightBit = (kMaxCodewords + 1) * 8;

// (rows + 3) / 4 lines of `columns` letters, four bits each.
const uint16_t* LetterBits(int sizeIndex);

}  // namespace encoder2d::datamatrix
