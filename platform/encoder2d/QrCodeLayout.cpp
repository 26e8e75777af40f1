/*
 * Works out, for each QR Code version, which modules are fixed and in what order the remaining
 * ones take the codeword bits. Build draws the patterns on a temporary Grid, then distils it into
 * a VersionLayout: bit lines of dark function modules and of data modules, by row and by column,
 * and the placement list. LayoutOf builds all versions on its first call and afterwards hands out
 * references to them. The format modules are only reserved here, as their value depends on level
 * and mask; FormatBits supplies it.
 */
#include "QrCodeLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace encoder2d::qrcode {

namespace {

// The modules of one version while they are laid out.
class Grid {
public:
    explicit Grid(int size) : size_(size), dark_(Cells()), function_(Cells()) {}

    // A later call overrides an earlier one, so patterns may be drawn over each other.
    void Function(int row, int column, bool dark) {
        const std::size_t at = static_cast<std::size_t>(row * size_ + column);
        function_[at] = true;
        dark_[at] = dark;
    }
    bool IsFunction(int row, int column) const { return function_[static_cast<std::size_t>(row * size_ + column)]; }
    bool IsDark(int row, int column) const { return dark_[static_cast<std::size_t>(row * size_ + column)]; }

private:
    std::size_t Cells() const { return static_cast<std::size_t>(size_ * size_); }
    // Must stay declared before the two vectors, whose initialisers call Cells() and so read it.
    int size_;
    std::vector<bool> dark_, function_;
};

// A finder pattern centred at (row, column) with its light separator.
void PutFinder(Grid& grid, int size, int row, int column) {
    for (int dr = -4; dr <= 4; ++dr)
        for (int dc = -4; dc <= 4; ++dc) {
            const int r = row + dr, c = column + dc;
            if (r < 0 || r >= size || c < 0 || c >= size) continue;
            // The distance from the centre in square rings: 0, 1 and 3 are dark, 2 is light, and 4
            // is the separator, which falls partly outside the symbol and is clipped above.
            const int ring = std::max(std::abs(dr), std::abs(dc));
            grid.Function(r, c, ring != 2 && ring != 4);
        }
}

void PutAlignment(Grid& grid, int row, int column) {
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) grid.Function(row + dr, column + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
}

// The 18 bits of version information: the version, BCH (18, 6) coded.
uint32_t VersionBits(int version) {
    uint32_t remainder = static_cast<uint32_t>(version);
    // Divides by the 13-bit generator one bit at a time: when bit 11 is set, the XOR cancels it as
    // it moves to bit 12, so the remainder keeps to 12 bits. Version 7 gives 0x07C94.
    for (int i = 0; i < 12; ++i) remainder = (remainder << 1) ^ ((remainder >> 11) * 0x1F25);
    return static_cast<uint32_t>(version) << 12 | remainder;
}

VersionLayout Build(int version) {
    const int size = SizeOf(version);
    Grid grid(size);
    // Drawn across the full width first; the finders then cover the ends.
    for (int i = 0; i < size; ++i) {  // timing patterns
        grid.Function(6, i, i % 2 == 0);
        grid.Function(i, 6, i % 2 == 0);
    }
    PutFinder(grid, size, 3, 3);
    PutFinder(grid, size, 3, size - 4);
    PutFinder(grid, size, size - 4, 3);
    int centres[7];
    const int count = AlignmentCentres(version, centres);
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j) {
            // Three corners of the grid of centres lie on finders; the fourth, at the bottom
            // right, has none and keeps its pattern.
            const bool nearFinder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
            if (!nearFinder) PutAlignment(grid, centres[i], centres[j]);
        }

    VersionLayout layout;
    layout.size = size;
    // Format information: around the top left finder, then split between
    // the other two; kept light here, set per mask.
    for (int i = 0; i < 15; ++i) {
        // The steps skip row 6 and column 6, which belong to the timing patterns: i = 5, 6, 7 give
        // rows 5, 7, 8 in column 8, then i = 8, 9 give columns 7 and 5 in row 8.
        const int first[2] = {i < 6 ? i : i < 8 ? i + 1 : 8, i < 8 ? 8 : i == 8 ? 7 : 14 - i};
        const int second[2] = {i < 8 ? 8 : size - 15 + i, i < 8 ? size - 1 - i : 8};
        // Row in the high byte, column in the low one; the largest symbol has 177 modules a side,
        // so both fit.
        layout.formatModules[i][0] = static_cast<uint16_t>(first[0] << 8 | first[1]);
        layout.formatModules[i][1] = static_cast<uint16_t>(second[0] << 8 | second[1]);
        grid.Function(first[0], first[1], false);
        grid.Function(second[0], second[1], false);
    }
    grid.Function(size - 8, 8, true);  // the dark module
    if (version >= 7) {
        const uint32_t bits = VersionBits(version);
        for (int i = 0; i < 18; ++i) {
            const bool dark = (bits >> i) & 1;
            // Six groups of three, the second copy being the first mirrored at the diagonal. In
            // version 7, 45 modules wide, bit 0 lands in row 0, column 34.
            const int a = size - 11 + i % 3, b = i / 3;
            grid.Function(b, a, dark);  // left of the top right finder
            grid.Function(a, b, dark);  // above the bottom left finder
        }
    }

    layout.functionRows.assign(static_cast<std::size_t>(size), ModuleLine{});
    layout.functionColumns = layout.dataRows = layout.dataColumns = layout.functionRows;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            // Needs every function module marked by now. Light function modules enter neither set
            // of lines.
            if (!grid.IsFunction(r, c)) {
                SetModule(layout.dataRows[static_cast<std::size_t>(r)], c);
                SetModule(layout.dataColumns[static_cast<std::size_t>(c)], r);
            } else if (grid.IsDark(r, c)) {
                SetModule(layout.functionRows[static_cast<std::size_t>(r)], c);
                SetModule(layout.functionColumns[static_cast<std::size_t>(c)], r);
            }
        }

    layout.placement.reserve(static_cast<std::size_t>(RawModules(version)));
    // Column pairs run from right to left, alternating up and down. With 21 modules `right` takes
    // 20, 18 .. 8, then 5, 3, 1: stepping over column 6 shifts the later pairs by one. Entry 8 * i
    // + b is the place of bit b of codeword i, most significant first; entries past the last
    // codeword are remainder modules.
    for (int right = size - 1; right >= 1; right -= 2) {
        if (right == 6) right = 5;  // the vertical timing pattern
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < size; ++step) {
            const int row = upward ? size - 1 - step : step;
            for (int column = right; column > right - 2; --column)
                if (!grid.IsFunction(row, column)) layout.placement.push_back(static_cast<uint16_t>(row << 8 | column));
        }
    }
    return layout;
}

struct Layouts {
    // Entry 0 stays empty so that a version is its own index.
    std::array<VersionLayout, kVersions + 1> versions;
    Layouts() {
        for (int v = 1; v <= kVersions; ++v) versions[static_cast<std::size_t>(v)] = Build(v);
    }
};

}  // namespace

// `version` must be 1 to kVersions, as it is not checked here.
const VersionLayout& LayoutOf(int version) {
    static const Layouts layouts;
    return layouts.versions[static_cast<std::size_t>(version)];
}

uint16_t FormatBits(int level, int mask) {
    static constexpr uint32_t kLevelIndicator[4] = {0b01, 0b00, 0b11, 0b10};  // L, M, Q, H
    const uint32_t data = kLevelIndicator[level] << 3 | static_cast<uint32_t>(mask);
    uint32_t remainder = data;
    // The same division as in VersionBits, with a 10-bit remainder. Level L with mask 0 has data 8
    // and remainder 0x3D6, giving 0x77C4 after the final XOR; level M with mask 0 would be all
    // zero without that XOR.
    for (int i = 0; i < 10; ++i) remainder = (remainder << 1) ^ ((remainder >> 9) * 0x537);
    return static_cast<uint16_t>((data << 10 | remainder) ^ 0x5412);
}

}  // namespace encoder2d::qrcode
