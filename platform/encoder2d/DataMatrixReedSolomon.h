// Reed-Solomon error correction of Data Matrix ECC 200 over the shared
// code (ReedSolomon.h): GF(256) over the prime polynomial x^8 + x^5 + x^3 +
// x^2 + 1, generator polynomials with the roots alpha^1 .. alpha^n. The
// tables are built once, on first use (thread safe); a call allocates
// nothing.
#pragma once

#include <cstdint>

#include "DataMatrixSizes.h"

namespace encoder2d::datamatrix {

// Writes the correction codewords of a whole symbol of `size` after its
// data codewords: codeword p of the whole stream belongs to block
// p mod blocks, data and correction alike.
// `codewords` holds size.dataCodewords + size.eccCodewords bytes.
void AddErrorCorrection(const SymbolSize& size, uint8_t* codewords);

}  // namespace encoder2d::datamatrix
