// Reed-Solomon correction codewords over GF(256), as both matrix symbologies
// use them: the field of a given prime polynomial (Data Matrix 0x12D, QR
// Code 0x11D) and generator polynomials with the consecutive roots
// alpha^first .. alpha^(first + n - 1) (Data Matrix from alpha^1, QR Code
// from alpha^0). A code builds its tables once, in its constructor, for
// every block length up to kMaxCorrection; a remainder allocates nothing.
#pragma once

#include <array>
#include <cstdint>

namespace encoder2d {

class ReedSolomonCode {
public:
    static constexpr int kMaxCorrection = 68;  // correction codewords of one block, at most

    ReedSolomonCode(int primePolynomial, int firstRoot);

    // The n correction codewords of one block: the remainder of the block's
    // data times x^n divided by g(x), highest degree first. The block's
    // data is data[0], data[stride], .. (`count` codewords); codeword k of
    // the remainder goes to out[k * outStride]. 1 <= n <= kMaxCorrection.
    void Remainder(const uint8_t* data, int count, int stride, int n, uint8_t* out, int outStride) const;

private:
    uint8_t Multiply(uint8_t a, uint8_t b) const;
    void BuildGenerator(int n, int firstRoot);

    std::array<uint8_t, 512> exp_{};  // doubled, so a sum of two logs needs no reduction
    std::array<int16_t, 256> log_{};
    // Log of each generator coefficient, highest degree after x^n first;
    // indexed by the block's correction length.
    std::array<std::array<uint8_t, kMaxCorrection>, kMaxCorrection + 1> generatorLog_{};
};

}  // namespace encoder2d
