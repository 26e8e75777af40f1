// GridArea: an area of table cells, rows topRow..bottomRow-1 and columns
// leftCol..rightCol-1 (bottom and right exclusive).
//
// A plain 16-byte record of four int32 values in the order top row, left
// column, bottom row, right column; it crosses plug-in boundaries as is.
// -1 stands for "none": the default area is all -1 and covers no cell. An
// area with a negative side or with bottom <= top or right <= left is empty.
#pragma once

#include <cstddef>
#include <cstdint>

struct GridArea {
    int32_t topRow = -1;
    int32_t leftCol = -1;
    int32_t bottomRow = -1;
    int32_t rightCol = -1;

    constexpr GridArea() = default;
    constexpr GridArea(int32_t top, int32_t left, int32_t bottom, int32_t right)
        : topRow(top), leftCol(left), bottomRow(bottom), rightCol(right) {}

    constexpr bool IsEmpty() const {
        return topRow < 0 || leftCol < 0 || bottomRow <= topRow || rightCol <= leftCol;
    }
    constexpr int32_t RowCount() const { return IsEmpty() ? 0 : bottomRow - topRow; }
    constexpr int32_t ColumnCount() const { return IsEmpty() ? 0 : rightCol - leftCol; }
    constexpr bool Contains(int32_t row, int32_t col) const {
        return !IsEmpty() && row >= topRow && row < bottomRow && col >= leftCol && col < rightCol;
    }

    friend constexpr bool operator==(const GridArea&, const GridArea&) = default;
};

static_assert(sizeof(GridArea) == 16);
static_assert(offsetof(GridArea, topRow) == 0 && offsetof(GridArea, leftCol) == 4 &&
              offsetof(GridArea, bottomRow) == 8 && offsetof(GridArea, rightCol) == 12);
