#include "DataMatrixReedSolomon.h"

#include <array>

namespace encoder2d::datamatrix {

namespace {

constexpr int kLongestBlock = 68;  // correction codewords of one block, at most

struct Field {
    std::array<uint8_t, 512> exp{};  // doubled, so a sum of two logs needs no reduction
    std::array<int16_t, 256> log{};
    // Log of each generator coefficient, highest degree after x^n first;
    // indexed by the block's correction length.
    std::array<std::array<uint8_t, kLongestBlock>, kLongestBlock + 1> generatorLog{};

    Field() {
        int value = 1;
        for (int i = 0; i < 255; ++i) {
            exp[static_cast<std::size_t>(i)] = static_cast<uint8_t>(value);
            log[static_cast<std::size_t>(value)] = static_cast<int16_t>(i);
            value <<= 1;
            if (value & 0x100) value ^= 0x12D;
        }
        for (int i = 255; i < 512; ++i) exp[static_cast<std::size_t>(i)] = exp[static_cast<std::size_t>(i - 255)];
        for (const SymbolSize& size : kSymbolSizes) BuildGenerator(size.eccCodewords / size.blocks);
    }

    uint8_t Multiply(uint8_t a, uint8_t b) const {
        if (a == 0 || b == 0) return 0;
        return exp[static_cast<std::size_t>(log[a] + log[b])];
    }

    // g(x) = (x + a^1)(x + a^2)..(x + a^n); every coefficient of these
    // generators is non-zero, so each has a log.
    void BuildGenerator(int n) {
        uint8_t g[kLongestBlock + 1] = {1};  // g[i]: coefficient of x^i
        for (int root = 1; root <= n; ++root) {
            const uint8_t alpha = exp[static_cast<std::size_t>(root)];
            for (int i = root; i > 0; --i) g[i] = static_cast<uint8_t>(g[i - 1] ^ Multiply(g[i], alpha));
            g[0] = Multiply(g[0], alpha);
        }
        for (int k = 0; k < n; ++k)
            generatorLog[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] =
                static_cast<uint8_t>(log[g[n - 1 - k]]);
    }
};

const Field& TheField() {
    static const Field field;
    return field;
}

}  // namespace

void AddErrorCorrection(const SymbolSize& size, uint8_t* codewords) {
    const Field& f = TheField();
    const int blocks = size.blocks;
    const int n = size.eccCodewords / blocks;
    const uint8_t* generator = f.generatorLog[static_cast<std::size_t>(n)].data();
    const uint8_t* exp = f.exp.data();
    const int16_t* log = f.log.data();
    for (int block = 0; block < blocks; ++block) {
        // The remainder of the block's data times x^n divided by g(x), its
        // highest degree first, by the shift register.
        uint8_t remainder[kLongestBlock + 1] = {};
        for (int i = block; i < size.dataCodewords; i += blocks) {
            const uint8_t feedback = static_cast<uint8_t>(codewords[i] ^ remainder[0]);
            if (feedback == 0) {
                for (int k = 0; k < n; ++k) remainder[k] = remainder[k + 1];
                continue;
            }
            const int lf = log[feedback];
            for (int k = 0; k < n; ++k) remainder[k] = static_cast<uint8_t>(remainder[k + 1] ^ exp[lf + generator[k]]);
        }
        // The whole stream is interleaved: codeword p belongs to block
        // p mod blocks, also where the data ends inside a round (144 x 144).
        const int first = size.dataCodewords + (block - size.dataCodewords % blocks + blocks) % blocks;
        for (int k = 0; k < n; ++k) codewords[first + k * blocks] = remainder[k];
    }
}

}  // namespace encoder2d::datamatrix
