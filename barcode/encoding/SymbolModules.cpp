/*
 * Reads the font text twice. The first pass finds the widest line and the number of lines, so that
 * the zeroed matrix is sized once; the second sets the dark modules and then drops the light rows
 * at the bottom.
 */
#include "encoding/SymbolModules.h"

#include <algorithm>

namespace {

bool IsColumnLetter(char c) { return c >= 'A' && c <= 'P'; }

}  // namespace

void SymbolModulesOfText(std::string_view text, SymbolModules* m) {
    // First pass: the widest line and the number of lines.
    int32_t lines = 0, columns = 0, width = 0;
    bool open = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            // A line counts only once it holds a letter, so CR LF ends one line, not two. The
            // second pass counts the same way, which keeps its row index inside the matrix.
            if (open) ++lines;
            open = false;
            width = 0;
        } else if (IsColumnLetter(c)) {
            open = true;
            columns = std::max(columns, ++width);
        }
    }
    if (open) ++lines;
    m->columns = columns;
    m->rows = lines * 4;
    m->dark.assign(static_cast<std::size_t>(m->rows) * static_cast<std::size_t>(columns), 0);
    int32_t line = 0, column = 0, lastDark = -1;
    open = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (open) ++line;
            open = false;
            column = 0;
            continue;
        }
        if (!IsColumnLetter(c)) continue;
        open = true;
        const int value = c - 'A';
        for (int i = 0; i < 4; ++i) {
            // A set bit is light: 'F' is 5, binary 0101, so modules 0 and 2 from the top are dark.
            if ((value >> (3 - i)) & 1) continue;
            const int32_t row = line * 4 + i;
            m->dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)] = 1;
            lastDark = std::max(lastDark, row);
        }
        ++column;
    }
    m->rows = lastDark + 1;
    m->dark.resize(static_cast<std::size_t>(m->rows) * static_cast<std::size_t>(columns));
    if (m->rows == 0) m->columns = 0;
}
