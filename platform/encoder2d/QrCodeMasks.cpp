#include "QrCodeMasks.h"

#include <array>
#include <bit>
#include <climits>
#include <cstdlib>

namespace encoder2d::qrcode {

namespace {

constexpr int kMasks = 8;
// Every mask repeats after 12 rows and after 12 columns.
constexpr int kPeriod = 12;

bool MaskInverts(int mask, int i, int j) {
    switch (mask) {
        case 0: return (i + j) % 2 == 0;
        case 1: return i % 2 == 0;
        case 2: return j % 3 == 0;
        case 3: return (i + j) % 3 == 0;
        case 4: return (i / 2 + j / 3) % 2 == 0;
        case 5: return (i * j) % 2 + (i * j) % 3 == 0;
        case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
        default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// Each mask's modules of row i (bit j) at [mask][i mod 12], and of column
// j (bit i) at [mask][j mod 12].
struct MaskPatterns {
    ModuleLine rows[kMasks][kPeriod] = {}, columns[kMasks][kPeriod] = {};
    MaskPatterns() {
        for (int mask = 0; mask < kMasks; ++mask)
            for (int p = 0; p < kPeriod; ++p)
                for (int at = 0; at < kMaxSize; ++at) {
                    if (MaskInverts(mask, p, at)) SetModule(rows[mask][p], at);
                    if (MaskInverts(mask, at, p)) SetModule(columns[mask][p], at);
                }
    }
};

const MaskPatterns& ThePatterns() {
    static const MaskPatterns patterns;
    return patterns;
}

// A line of modules in W words, so that the penalties of small symbols
// work on one word.
template <int W>
struct Bits {
    uint64_t w[W];
};

template <int W>
Bits<W> Load(const ModuleLine& line) {
    Bits<W> b;
    for (int i = 0; i < W; ++i) b.w[i] = line.words[i];
    return b;
}

// Bit j of the result is bit j + k of x (k from 1 to 63).
template <int W>
Bits<W> Down(const Bits<W>& x, int k) {
    Bits<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = x.w[i] >> k | (i + 1 < W ? x.w[i + 1] << (64 - k) : 0);
    return r;
}

// Bit j of the result is bit j - k of x, light below 0.
template <int W>
Bits<W> Up(const Bits<W>& x, int k) {
    Bits<W> r;
    for (int i = 0; i < W; ++i) r.w[i] = x.w[i] << k | (i > 0 ? x.w[i - 1] >> (64 - k) : 0);
    return r;
}

template <int W>
Bits<W> operator&(Bits<W> a, const Bits<W>& b) {
    for (int i = 0; i < W; ++i) a.w[i] &= b.w[i];
    return a;
}
template <int W>
Bits<W> operator|(Bits<W> a, const Bits<W>& b) {
    for (int i = 0; i < W; ++i) a.w[i] |= b.w[i];
    return a;
}
template <int W>
Bits<W> operator^(Bits<W> a, const Bits<W>& b) {
    for (int i = 0; i < W; ++i) a.w[i] ^= b.w[i];
    return a;
}
template <int W>
Bits<W> operator~(Bits<W> a) {
    for (int i = 0; i < W; ++i) a.w[i] = ~a.w[i];
    return a;
}
template <int W>
int Count(const Bits<W>& a) {
    int n = 0;
    for (int i = 0; i < W; ++i) n += std::popcount(a.w[i]);
    return n;
}

// Bits 0 .. n - 1.
template <int W>
Bits<W> FirstBits(int n) {
    Bits<W> r;
    for (int i = 0; i < W; ++i) {
        const int in = n - 64 * i;
        r.w[i] = in >= 64 ? ~uint64_t{0} : in <= 0 ? 0 : (uint64_t{1} << in) - 1;
    }
    return r;
}

// Runs and finder-like patterns along lines of `size` modules whose bits
// past the symbol are light.
template <int W>
int LinePenalty(const ModuleLine* lines, int size) {
    const Bits<W> pairs = FirstBits<W>(size - 1);
    int runs = 0, runStarts = 0, patterns = 0;
    for (int n = 0; n < size; ++n) {
        const Bits<W> x = Load<W>(lines[n]);
        // same: module j has the colour of module j + 1; a run of m >= 5
        // modules is m - 1 >= 4 such bits, m - 4 windows of four of them.
        const Bits<W> same = ~(x ^ Down(x, 1)) & pairs;
        const Bits<W> windows = same & Down(same, 1) & Down(same, 2) & Down(same, 3);
        runs += Count(windows);
        runStarts += Count(windows & ~Up(windows, 1));
        // 1011101 from module j, light (or outside) j - 4 .. j - 1 or
        // j + 7 .. j + 10.
        const Bits<W> d2 = Down(x, 2), d3 = Down(x, 3);
        const Bits<W> core = x & ~Down(x, 1) & d2 & d3 & Down(x, 4) & ~Down(x, 5) & Down(x, 6);
        if (Count(core) == 0) continue;
        const Bits<W> before = Up(x, 1) | Up(x, 2) | Up(x, 3) | Up(x, 4);
        const Bits<W> after = Down(x, 7) | Down(x, 8) | Down(x, 9) | Down(x, 10);
        patterns += Count(core & ~(before & after));
    }
    // A run of m modules scores m - 2: its m - 4 windows and 2.
    return runs + 2 * runStarts + 40 * patterns;
}

template <int W>
int Penalty(int size, const ModuleLine* rows, const ModuleLine* columns) {
    int penalty = LinePenalty<W>(rows, size) + LinePenalty<W>(columns, size);
    const Bits<W> pairs = FirstBits<W>(size - 1);
    int blocks = 0, dark = 0;
    Bits<W> above = Load<W>(rows[0]);
    dark += Count(above);
    for (int n = 1; n < size; ++n) {
        const Bits<W> x = Load<W>(rows[n]);
        dark += Count(x);
        const Bits<W> vertical = ~(x ^ above);
        blocks += Count(vertical & Down(vertical, 1) & ~(x ^ Down(x, 1)) & pairs);
        above = x;
    }
    const int total = size * size;
    return penalty + 3 * blocks + 10 * (std::abs(2 * dark - total) * 10 / total);
}

// The whole symbol with `mask` by rows and by columns.
void Compose(const VersionLayout& layout, int level, int mask, const ModuleLine* data, const ModuleLine* dataColumns,
             ModuleLine* rows, ModuleLine* columns) {
    const MaskPatterns& patterns = ThePatterns();
    const std::size_t size = static_cast<std::size_t>(layout.size);
    for (std::size_t n = 0; n < size; ++n) {
        const ModuleLine& rowPattern = patterns.rows[mask][n % kPeriod];
        const ModuleLine& columnPattern = patterns.columns[mask][n % kPeriod];
        for (int w = 0; w < kWordsPerLine; ++w) {
            rows[n].words[w] = layout.functionRows[n].words[w] |
                               (data[n].words[w] ^ (rowPattern.words[w] & layout.dataRows[n].words[w]));
            columns[n].words[w] = layout.functionColumns[n].words[w] |
                                  (dataColumns[n].words[w] ^ (columnPattern.words[w] & layout.dataColumns[n].words[w]));
        }
    }
    const uint16_t bits = FormatBits(level, mask);
    for (int i = 0; i < 15; ++i) {
        if (!((bits >> i) & 1)) continue;
        for (const uint16_t at : layout.formatModules[i]) {
            SetModule(rows[at >> 8], at & 0xFF);
            SetModule(columns[at & 0xFF], at >> 8);
        }
    }
}

}  // namespace

int MaskPenalty(int size, const ModuleLine* rows, const ModuleLine* columns) {
    if (size <= 64) return Penalty<1>(size, rows, columns);
    if (size <= 128) return Penalty<2>(size, rows, columns);
    return Penalty<3>(size, rows, columns);
}

int ApplyBestMask(const VersionLayout& layout, int level, const ModuleLine* data, const ModuleLine* dataColumns,
                  ModuleLine* columns) {
    static_assert(kWordsPerLine == 3);
    ModuleLine rows[kMaxSize];
    int best = 0, bestPenalty = INT_MAX;
    for (int mask = 0; mask < kMasks; ++mask) {
        Compose(layout, level, mask, data, dataColumns, rows, columns);
        const int penalty = MaskPenalty(layout.size, rows, columns);
        if (penalty < bestPenalty) {
            bestPenalty = penalty;
            best = mask;
        }
    }
    Compose(layout, level, best, data, dataColumns, rows, columns);
    return best;
}

}  // namespace encoder2d::qrcode
