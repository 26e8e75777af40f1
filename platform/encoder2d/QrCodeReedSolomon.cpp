#include "QrCodeReedSolomon.h"

#include "QrCodeVersions.h"
#include "ReedSolomon.h"

namespace encoder2d::qrcode {

namespace {

constexpr int kPrimePolynomial = 0x11D;  // x^8 + x^4 + x^3 + x^2 + 1
constexpr int kFirstRoot = 0;
static_assert(kMaxCorrectionPerBlock <= ReedSolomonCode::kMaxCorrection);

const ReedSolomonCode& TheCode() {
    static const ReedSolomonCode code(kPrimePolynomial, kFirstRoot);
    return code;
}

}  // namespace

void InterleaveWithCorrection(int version, int level, const uint8_t* data, uint8_t* out) {
    const int blocks = kBlocks[level][version];
    const int n = kCorrectionPerBlock[level][version];
    const int dataCodewords = DataCodewords(version, level);
    const int shortLength = dataCodewords / blocks;
    const int longBlocks = dataCodewords % blocks;  // the last ones
    const int shortBlocks = blocks - longBlocks;
    const ReedSolomonCode& code = TheCode();

    int start = 0;
    for (int block = 0; block < blocks; ++block) {
        const int length = shortLength + (block >= shortBlocks ? 1 : 0);
        // Codeword i of every block sits at i * blocks + block, but for
        // the long blocks' last one, which follows all full rounds.
        for (int i = 0; i < shortLength; ++i) out[i * blocks + block] = data[start + i];
        if (length > shortLength) out[shortLength * blocks + block - shortBlocks] = data[start + shortLength];
        code.Remainder(data + start, length, 1, n, out + dataCodewords + block, blocks);
        start += length;
    }
}

}  // namespace encoder2d::qrcode
