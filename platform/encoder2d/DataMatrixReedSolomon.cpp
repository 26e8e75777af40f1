#include "DataMatrixReedSolomon.h"

#include "ReedSolomon.h"

namespace encoder2d::datamatrix {

namespace {

constexpr int kPrimePolynomial = 0x12D;  // x^8 + x^5 + x^3 + x^2 + 1
constexpr int kFirstRoot = 1;

const ReedSolomonCode& TheCode() {
    static const ReedSolomonCode code(kPrimePolynomial, kFirstRoot);
    return code;
}

constexpr bool BlocksFitTheCode() {
    for (const SymbolSize& size : kSymbolSizes)
        if (size.eccCodewords / size.blocks > ReedSolomonCode::kMaxCorrection) return false;
    return true;
}
static_assert(BlocksFitTheCode());

}  // namespace

void AddErrorCorrection(const SymbolSize& size, uint8_t* codewords) {
    const ReedSolomonCode& code = TheCode();
    const int blocks = size.blocks;
    const int n = size.eccCodewords / blocks;
    for (int block = 0; block < blocks; ++block) {
        // The whole stream is interleaved: codeword p belongs to block
        // p mod blocks, also where the data ends inside a round (144 x 144).
        const int count = (size.dataCodewords - block + blocks - 1) / blocks;
        const int first = size.dataCodewords + (block - size.dataCodewords % blocks + blocks) % blocks;
        code.Remainder(codewords + block, count, blocks, n, codewords + first, blocks);
    }
}

}  // namespace encoder2d::datamatrix
