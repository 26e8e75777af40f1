// The QR Code versions 1 to 40 and their error-correction structure: a
// version of (17 + 4 v) x (17 + 4 v) modules holds RawModules(v) modules
// of codewords (and remainder bits); at each level the codewords are
// split into Blocks() Reed-Solomon blocks of CorrectionPerBlock()
// correction codewords each, the short blocks first, the long ones one
// data codeword longer. Levels are indexed L, M, Q, H (0 to 3).
#pragma once

#include <cstdint>

namespace encoder2d::qrcode {

inline constexpr int kVersions = 40;
inline constexpr int kMaxSize = 17 + 4 * kVersions;  // 177
inline constexpr int kMaxDataCodewords = 2956;       // version 40, level L
inline constexpr int kMaxCodewords = 3706;           // version 40
inline constexpr int kMaxBlocks = 81;                // version 40, level H
inline constexpr int kMaxCorrectionPerBlock = 30;

inline constexpr uint8_t kCorrectionPerBlock[4][kVersions + 1] = {
    {0, 7, 10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0, 13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0, 17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

inline constexpr uint8_t kBlocks[4][kVersions + 1] = {
    {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 6, 6, 6, 7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0, 1, 1, 2, 2, 4, 4, 6, 6, 8, 8, 8, 10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0, 1, 1, 2, 4, 4, 4, 5, 6, 8, 8, 11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

constexpr int SizeOf(int version) { return 17 + 4 * version; }

constexpr int AlignmentCount(int version) { return version == 1 ? 0 : version / 7 + 2; }

// The centres of the alignment patterns along one axis, the first at 6
// and the last 7 modules from the far edge, evenly spaced (by an even step)
// between them; answers their count.
constexpr int AlignmentCentres(int version, int* centres) {
    const int count = AlignmentCount(version);
    if (count == 0) return 0;
    const int step = (version * 8 + count * 3 + 5) / (count * 4 - 4) * 2;
    centres[0] = 6;
    for (int i = count - 1, at = SizeOf(version) - 7; i >= 1; --i, at -= step) centres[i] = at;
    return count;
}

// The modules left for codewords once the finder patterns with their
// separators and the format information (3 x 64 + 31 less 2), the timing
// patterns, the alignment patterns and the version information are taken.
constexpr int RawModules(int version) {
    int modules = (16 * version + 128) * version + 64;
    if (version >= 2) {
        const int align = AlignmentCount(version);
        modules -= (25 * align - 10) * align - 55;
        if (version >= 7) modules -= 36;
    }
    return modules;
}

constexpr int TotalCodewords(int version) { return RawModules(version) / 8; }

constexpr int DataCodewords(int version, int level) {
    return TotalCodewords(version) - kCorrectionPerBlock[level][version] * kBlocks[level][version];
}

constexpr bool VersionsAreConsistent() {
    for (int level = 0; level < 4; ++level)
        for (int v = 1; v <= kVersions; ++v) {
            const int blocks = kBlocks[level][v];
            if (blocks > kMaxBlocks || kCorrectionPerBlock[level][v] > kMaxCorrectionPerBlock) return false;
            if (DataCodewords(v, level) / blocks <= 0) return false;
            if (v > 1 && DataCodewords(v, level) <= DataCodewords(v - 1, level)) return false;
        }
    return TotalCodewords(1) == 26 && TotalCodewords(7) == 196 && TotalCodewords(40) == kMaxCodewords &&
           DataCodewords(40, 0) == kMaxDataCodewords && DataCodewords(1, 3) == 9 && DataCodewords(40, 3) == 1276 &&
           DataCodewords(10, 1) == 216 && DataCodewords(1, 0) == 19 && DataCodewords(1, 1) == 16 &&
           DataCodewords(1, 2) == 13 && DataCodewords(40, 1) == 2334 && DataCodewords(40, 2) == 1666;
}
static_assert(VersionsAreConsistent());

}  // namespace encoder2d::qrcode
