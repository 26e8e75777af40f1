// Reed-Solomon error correction of QR Code over the shared code
// (ReedSolomon.h): GF(256) over the prime polynomial x^8 + x^4 + x^3 +
// x^2 + 1, generator polynomials with the roots alpha^0 .. alpha^(n - 1).
// The tables are built once, on first use (thread safe); a call allocates
// nothing.
#pragma once

#include <cstdint>

namespace encoder2d::qrcode {

// The final codeword sequence of a symbol: the data codewords split into
// the blocks of the version and level (short blocks first), each block's
// correction codewords computed, then the data codewords interleaved
// block by block (the long blocks' last codeword after all others),
// followed by the correction codewords interleaved the same way.
// `data` holds DataCodewords(version, level) bytes, `out`
// TotalCodewords(version).
void InterleaveWithCorrection(int version, int level, const uint8_t* data, uint8_t* out);

}  // namespace encoder2d::qrcode
