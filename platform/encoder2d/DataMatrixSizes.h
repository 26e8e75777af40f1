// The Data Matrix ECC 200 symbol sizes, in the standard's order: the 24
// square ones (10 x 10 to 144 x 144), then the 6 rectangular ones (8 x 18 to
// 16 x 48). A symbol is a grid of data regions, each framed by a solid line
// on its left and bottom and a timing line on its top and right; the data
// codewords are split over `blocks` interleaved Reed-Solomon blocks (data
// codeword i in block i mod blocks), each with eccCodewords / blocks
// correction codewords.
#pragma once

#include <cstdint>

namespace encoder2d::datamatrix {

struct SymbolSize {
    uint8_t rows, columns;              // modules of the whole symbol
    uint8_t regionRows, regionColumns;  // data modules of one data region
    uint16_t dataCodewords, eccCodewords;
    uint8_t blocks;
};

inline constexpr SymbolSize kSymbolSizes[] = {
    {10, 10, 8, 8, 3, 5, 1},          {12, 12, 10, 10, 5, 7, 1},       {14, 14, 12, 12, 8, 10, 1},
    {16, 16, 14, 14, 12, 12, 1},      {18, 18, 16, 16, 18, 14, 1},     {20, 20, 18, 18, 22, 18, 1},
    {22, 22, 20, 20, 30, 20, 1},      {24, 24, 22, 22, 36, 24, 1},     {26, 26, 24, 24, 44, 28, 1},
    {32, 32, 14, 14, 62, 36, 1},      {36, 36, 16, 16, 86, 42, 1},     {40, 40, 18, 18, 114, 48, 1},
    {44, 44, 20, 20, 144, 56, 1},     {48, 48, 22, 22, 174, 68, 1},    {52, 52, 24, 24, 204, 84, 2},
    {64, 64, 14, 14, 280, 112, 2},    {72, 72, 16, 16, 368, 144, 4},   {80, 80, 18, 18, 456, 192, 4},
    {88, 88, 20, 20, 576, 224, 4},    {96, 96, 22, 22, 696, 272, 4},   {104, 104, 24, 24, 816, 336, 6},
    {120, 120, 18, 18, 1050, 408, 6}, {132, 132, 20, 20, 1304, 496, 8}, {144, 144, 22, 22, 1558, 620, 10},
    {8, 18, 6, 16, 5, 7, 1},          {8, 32, 6, 14, 10, 11, 1},       {12, 26, 10, 24, 16, 14, 1},
    {12, 36, 10, 16, 22, 18, 1},      {16, 36, 14, 16, 32, 24, 1},     {16, 48, 14, 22, 49, 28, 1},
};

inline constexpr int kSizeCount = static_cast<int>(sizeof kSymbolSizes / sizeof *kSymbolSizes);
inline constexpr int kSquareSizeCount = 24;
inline constexpr int kMaxDataCodewords = 1558;
inline constexpr int kMaxCodewords = 1558 + 620;

constexpr bool SizesAreConsistent() {
    for (const SymbolSize& s : kSymbolSizes) {
        if (s.rows % (s.regionRows + 2) != 0 || s.columns % (s.regionColumns + 2) != 0) return false;
        if (s.eccCodewords % s.blocks != 0 || s.dataCodewords + s.eccCodewords > kMaxCodewords) return false;
        // Every module of the data regions carries one bit of a codeword,
        // but for the fixed corner of the sizes whose module count is not
        // a multiple of 8.
        const int modules =
            (s.rows / (s.regionRows + 2) * s.regionRows) * (s.columns / (s.regionColumns + 2) * s.regionColumns);
        if ((s.dataCodewords + s.eccCodewords) * 8 > modules || modules - (s.dataCodewords + s.eccCodewords) * 8 >= 8)
            return false;
    }
    return true;
}
static_assert(kSizeCount == 30 && SizesAreConsistent());

}  // namespace encoder2d::datamatrix
