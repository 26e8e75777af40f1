#include "DataMatrixLayout.h"

#include <array>
#include <cstdint>
#include <vector>

namespace encoder2d::datamatrix {

namespace {

// The codeword placement inside the data regions taken together as one
// matrix of nrow x ncol modules: codewords go in the diagonal "utah" shape,
// with four special shapes at the corners. Each module gets its bit index;
// -1 marks a module no codeword reaches.
class Placement {
public:
    Placement(int nrow, int ncol) : nrow_(nrow), ncol_(ncol), bits_(static_cast<std::size_t>(nrow * ncol), -1) {}

    const std::vector<int>& Place() {
        int codeword = 0, row = 4, col = 0;
        do {
            if (row == nrow_ && col == 0) Corner(0, codeword++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 4) Corner(1, codeword++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4) Corner(2, codeword++);
            if (row == nrow_ + 4 && col == 2 && !(ncol_ % 8)) Corner(3, codeword++);
            do {  // up and to the right
                if (row < nrow_ && col >= 0 && At(row, col) < 0) Utah(row, col, codeword++);
                row -= 2;
                col += 2;
            } while (row >= 0 && col < ncol_);
            row += 1;
            col += 3;
            do {  // down and to the left
                if (row >= 0 && col < ncol_ && At(row, col) < 0) Utah(row, col, codeword++);
                row += 2;
                col -= 2;
            } while (row < nrow_ && col >= 0);
            row += 3;
            col += 1;
        } while (row < nrow_ || col < ncol_);
        // The corner that no codeword fills: dark at its bottom right and
        // top left, light elsewhere.
        if (At(nrow_ - 1, ncol_ - 1) < 0) {
            At(nrow_ - 1, ncol_ - 1) = kDarkBit;
            At(nrow_ - 2, ncol_ - 2) = kDarkBit;
        }
        for (int& bit : bits_)
            if (bit < 0) bit = kLightBit;
        return bits_;
    }

private:
    int& At(int row, int col) { return bits_[static_cast<std::size_t>(row * ncol_ + col)]; }

    // Bit `bit` (1 the most significant) of `codeword`, wrapped round the
    // matrix's edges.
    void Module(int row, int col, int codeword, int bit) {
        if (row < 0) {
            row += nrow_;
            col += 4 - ((nrow_ + 4) % 8);
        }
        if (col < 0) {
            col += ncol_;
            row += 4 - ((ncol_ + 4) % 8);
        }
        At(row, col) = codeword * 8 + bit - 1;
    }
    // The eight modules of one codeword, most significant bit first.
    struct Offset {
        int8_t row, col;
    };
    using Shape = Offset[8];
    // Around the codeword's bottom right module.
    static constexpr Shape kUtah = {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}};
    // At the corners: a negative row counts from the matrix's bottom, a
    // negative column from its right.
    static constexpr Shape kCorners[4] = {
        {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
        {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}},
        {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}},
        {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}},
    };

    void Utah(int row, int col, int codeword) {
        for (int bit = 0; bit < 8; ++bit) Module(row + kUtah[bit].row, col + kUtah[bit].col, codeword, bit + 1);
    }
    void Corner(int which, int codeword) {
        for (int bit = 0; bit < 8; ++bit) {
            const Offset o = kCorners[which][bit];
            Module(o.row < 0 ? nrow_ + o.row : o.row, o.col < 0 ? ncol_ + o.col : o.col, codeword, bit + 1);
        }
    }

    int nrow_, ncol_;
    std::vector<int> bits_;
};

// The bit of each module of the whole symbol, row by row: the data region
// frames (solid left and bottom lines, timing top and right lines) around
// the placed codewords.
std::vector<uint16_t> SymbolBits(const SymbolSize& s) {
    const int regionRows = s.regionRows + 2, regionColumns = s.regionColumns + 2;
    const int nrow = s.rows / regionRows * s.regionRows, ncol = s.columns / regionColumns * s.regionColumns;
    Placement placement(nrow, ncol);
    const std::vector<int>& placed = placement.Place();
    std::vector<uint16_t> bits(static_cast<std::size_t>(s.rows * s.columns));
    for (int row = 0; row < s.rows; ++row) {
        const int inRow = row % regionRows;  // 0 the timing line at the top of a region
        for (int column = 0; column < s.columns; ++column) {
            const int inColumn = column % regionColumns;  // 0 the solid line at the left
            uint16_t bit;
            if (inColumn == 0 || inRow == regionRows - 1)
                bit = kDarkBit;
            else if (inRow == 0)
                bit = column % 2 == 0 ? kDarkBit : kLightBit;
            else if (inColumn == regionColumns - 1)
                bit = (s.rows - 1 - row) % 2 == 0 ? kDarkBit : kLightBit;
            else
                bit = static_cast<uint16_t>(
                    placed[static_cast<std::size_t>((row / regionRows * s.regionRows + inRow - 1) * ncol +
                                                    column / regionColumns * s.regionColumns + inColumn - 1)]);
            bits[static_cast<std::size_t>(row * s.columns + column)] = bit;
        }
    }
    return bits;
}

struct Layouts {
    std::array<std::vector<uint16_t>, kSizeCount> letterBits;

    Layouts() {
        for (int index = 0; index < kSizeCount; ++index) {
            const SymbolSize& s = kSymbolSizes[index];
            const std::vector<uint16_t> symbol = SymbolBits(s);
            std::vector<uint16_t>& letters = letterBits[static_cast<std::size_t>(index)];
            letters.reserve(static_cast<std::size_t>((s.rows + 3) / 4 * s.columns * 4));
            for (int top = 0; top < s.rows; top += 4)
                for (int column = 0; column < s.columns; ++column)
                    for (int row = top; row < top + 4; ++row)
                        letters.push_back(row < s.rows ? symbol[static_cast<std::size_t>(row * s.columns + column)]
                                                       : kLightBit);
        }
    }
};

}  // namespace

const uint16_t* LetterBits(int sizeIndex) {
    static const Layouts layouts;
    return layouts.letterBits[static_cast<std::size_t>(sizeIndex)].data();
}

}  // namespace encoder2d::datamatrix
