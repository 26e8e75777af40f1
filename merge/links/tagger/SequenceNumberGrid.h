// The cell grid the table tagger works on: rows of cells in selection
// order, built from a block of table cells or from tab-delimited text.
//
// A cell holds its story range: start, and end one past its last
// character with its end marker; mark is 1 for a table cell that ends with
// its end marker, 0 for a cell covered by a merged cell (start and end 0),
// and for a text cell the character that ended it (TAB, 8, CR or LF) or 0
// when the text ended first. A cell's text is start to end, less one
// character when mark is not 0. Grids are the builder's caller's, freed with
// FreeSequenceNumberList. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "GridArea.h"

class ITableModel;
class ITextModel;

struct SequenceCell {
    int32_t start = 0;
    int32_t end = 0;
    int32_t mark = 0;
    // The cell's text range without its mark.
    int32_t TextLength() const { return end - start - (mark != 0 ? 1 : 0); }
};
using SequenceRow = std::vector<SequenceCell>;
using SequenceNumberList = std::vector<SequenceRow>;

// Every address of `area` (bottom and right exclusive): an anchor gets its
// range with mark 1, a covered address (0, 0, 0). 102 when memory runs out;
// no grid (and 0) when a cell cannot be found or the table's text is not
// available. A non-zero `status` is returned at once.
int16_t BuildSequenceNumberList(ITableModel* table, const GridArea& area, SequenceNumberList** grid, int16_t status);
// The characters of [start, start + length): TAB and 8 end a cell and start
// the next of the row, CR and LF end the row; the text of tables anchored
// in the range is left out. When the text cannot be read the alert
// "0x1B9B00kVNCVErrorInsertSequenceFailed" is shown and no grid made.
int16_t BuildTextSequenceNumberList(ITextModel* text, int32_t start, int32_t length, SequenceNumberList** grid,
                                    int16_t status);
// Frees the grid and clears the caller's reference.
void FreeSequenceNumberList(SequenceNumberList** grid);
