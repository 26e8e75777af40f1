#include "ReedSolomon.h"

namespace encoder2d {

ReedSolomonCode::ReedSolomonCode(int primePolynomial, int firstRoot) {
    int value = 1;
    for (int i = 0; i < 255; ++i) {
        exp_[static_cast<std::size_t>(i)] = static_cast<uint8_t>(value);
        log_[static_cast<std::size_t>(value)] = static_cast<int16_t>(i);
        value <<= 1;
        if (value & 0x100) value ^= primePolynomial;
    }
    for (int i = 255; i < 512; ++i) exp_[static_cast<std::size_t>(i)] = exp_[static_cast<std::size_t>(i - 255)];
    for (int n = 1; n <= kMaxCorrection; ++n) BuildGenerator(n, firstRoot);
}

uint8_t ReedSolomonCode::Multiply(uint8_t a, uint8_t b) const {
    if (a == 0 || b == 0) return 0;
    return exp_[static_cast<std::size_t>(log_[a] + log_[b])];
}

// g(x) = (x + a^first)(x + a^(first + 1))..; every coefficient of these
// generators is non-zero, so each has a log.
void ReedSolomonCode::BuildGenerator(int n, int firstRoot) {
    uint8_t g[kMaxCorrection + 1] = {1};  // g[i]: coefficient of x^i
    for (int root = 0; root < n; ++root) {
        const uint8_t alpha = exp_[static_cast<std::size_t>((firstRoot + root) % 255)];
        for (int i = root + 1; i > 0; --i) g[i] = static_cast<uint8_t>(g[i - 1] ^ Multiply(g[i], alpha));
        g[0] = Multiply(g[0], alpha);
    }
    for (int k = 0; k < n; ++k)
        generatorLog_[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] =
            static_cast<uint8_t>(log_[g[n - 1 - k]]);
}

void ReedSolomonCode::Remainder(const uint8_t* data, int count, int stride, int n, uint8_t* out,
                                int outStride) const {
    const uint8_t* generator = generatorLog_[static_cast<std::size_t>(n)].data();
    const uint8_t* exp = exp_.data();
    const int16_t* log = log_.data();
    // The shift register, highest degree first.
    uint8_t remainder[kMaxCorrection + 1] = {};
    for (int i = 0; i < count; ++i) {
        const uint8_t feedback = static_cast<uint8_t>(data[i * stride] ^ remainder[0]);
        if (feedback == 0) {
            for (int k = 0; k < n; ++k) remainder[k] = remainder[k + 1];
            continue;
        }
        const int lf = log[feedback];
        for (int k = 0; k < n; ++k) remainder[k] = static_cast<uint8_t>(remainder[k + 1] ^ exp[lf + generator[k]]);
    }
    for (int k = 0; k < n; ++k) out[k * outStride] = remainder[k];
}

}  // namespace encoder2d
