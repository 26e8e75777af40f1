#include "DataMatrixLayout.h"

#include <array>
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
            if (row == nrow_ && col == 0) Corner1(codeword++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 4) Corner2(codeword++);
            if (row == nrow_ - 2 && col == 0 && ncol_ % 8 == 4) Corner3(codeword++);
            if (row == nrow_ + 4 && col == 2 && !(ncol_ % 8)) Corner4(codeword++);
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
    void Utah(int row, int col, int c) {
        Module(row - 2, col - 2, c, 1);
        Module(row - 2, col - 1, c, 2);
        Module(row - 1, col - 2, c, 3);
        Module(row - 1, col - 1, c, 4);
        Module(row - 1, col, c, 5);
        Module(row, col - 2, c, 6);
        Module(row, col - 1, c, 7);
        Module(row, col, c, 8);
    }
    void Corner1(int c) {
        Module(nrow_ - 1, 0, c, 1);
        Module(nrow_ - 1, 1, c, 2);
        Module(nrow_ - 1, 2, c, 3);
        Module(0, ncol_ - 2, c, 4);
        Module(0, ncol_ - 1, c, 5);
        Module(1, ncol_ - 1, c, 6);
        Module(2, ncol_ - 1, c, 7);
        Module(3, ncol_ - 1, c, 8);
    }
    void Corner2(int c) {
        Module(nrow_ - 3, 0, c, 1);
        Module(nrow_ - 2, 0, c, 2);
        Module(nrow_ - 1, 0, c, 3);
        Module(0, ncol_ - 4, c, 4);
        Module(0, ncol_ - 3, c, 5);
        Module(0, ncol_ - 2, c, 6);
        Module(0, ncol_ - 1, c, 7);
        Module(1, ncol_ - 1, c, 8);
    }
    void Corner3(int c) {
        Module(nrow_ - 3, 0, c, 1);
        Module(nrow_ - 2, 0, c, 2);
        Module(nrow_ - 1, 0, c, 3);
        Module(0, ncol_ - 2, c, 4);
        Module(0, ncol_ - 1, c, 5);
        Module(1, ncol_ - 1, c, 6);
        Module(2, ncol_ - 1, c, 7);
        Module(3, ncol_ - 1, c, 8);
    }
    void Corner4(int c) {
        Module(nrow_ - 1, 0, c, 1);
        Module(nrow_ - 1, ncol_ - 1, c, 2);
        Module(0, ncol_ - 3, c, 3);
        Module(0, ncol_ - 2, c, 4);
        Module(0, ncol_ - 1, c, 5);
        Module(1, ncol_ - 3, c, 6);
        Module(1, ncol_ - 2, c, 7);
        Module(1, ncol_ - 1, c, 8);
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
