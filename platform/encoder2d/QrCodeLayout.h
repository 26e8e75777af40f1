// Where the modules of a QR Code symbol come from, for every version: the
// function patterns (finder patterns with their separators, timing
// patterns, alignment patterns, the dark module and the version
// information), the modules kept for the format information, and the
// order in which the codeword bits fill the rest (two-module columns from
// the right, upwards and downwards in turn, around the vertical timing
// pattern). Rows and columns are held as bit sets, bit j of a row being
// column j (of a column, row j), so that masks and their penalties work
// on 64 modules at a time. Built once for every version on first use
// (thread safe).
#pragma once

#include <cstdint>
#include <vector>

#include "QrCodeVersions.h"

namespace encoder2d::qrcode {

inline constexpr int kWordsPerLine = (kMaxSize + 63) / 64;

// One row or column of modules, bit set: dark.
struct ModuleLine {
    uint64_t words[kWordsPerLine];
};

inline void SetModule(ModuleLine& line, int at) { line.words[at >> 6] |= uint64_t{1} << (at & 63); }
inline bool ModuleAt(const ModuleLine& line, int at) { return (line.words[at >> 6] >> (at & 63)) & 1; }

struct VersionLayout {
    int size = 0;
    // The function patterns' dark modules (the format information's
    // modules light, but for the dark module among them), by rows and by
    // columns.
    std::vector<ModuleLine> functionRows, functionColumns;
    // Set where codeword bits (and remainder bits) go: the modules a mask
    // changes.
    std::vector<ModuleLine> dataRows, dataColumns;
    // Codeword bit k (the most significant bit of a codeword first) goes
    // to row placement[k] >> 8, column placement[k] & 0xFF.
    std::vector<uint16_t> placement;
    // The two places of format bit i (0 the least significant), as
    // row << 8 | column.
    uint16_t formatModules[15][2];
};

const VersionLayout& LayoutOf(int version);

// The 15 bits of format information for a level (index L, M, Q, H) and a
// mask: BCH (15, 5) coded and masked with 101010000010010.
uint16_t FormatBits(int level, int mask);

}  // namespace encoder2d::qrcode
