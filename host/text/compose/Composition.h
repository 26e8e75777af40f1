// Composition: the composed form of one story in its thread of frames (the
// "wax"), and the questions the system asks of it.
//
// Everything a renderer needs to draw a line is here, so nothing is
// composed again for drawing: per line its runs, per run the font file and
// size and its glyph IDs with advances and offsets. Coordinates are frame
// coordinates (origin at the frame's top-left corner, y down, points; add
// the frame's inner top-left to get its inner coordinates). Text indexes are
// story indexes.
//
// Contract:
// - Every composed character lies in exactly one line; lines are in text
//   order and each line's range runs up to and including its break (the CR,
//   LF or the space the line broke at; hanging spaces belong to the line).
// - The main thread [0, MainLength()) flows through the frames; its
//   composed part is a prefix, ComposedLength() characters, and the story
//   is overset when that is less than MainLength().
// - The threads of table cells follow the main thread in the text. A cell's
//   text is composed when its table's anchor is: its lines lie inside the
//   cell's rectangle in the frame and column that show the anchor, and they
//   follow the main thread's lines in Lines(). The cells of a table whose
//   anchor is overset are not composed. Tables() holds each composed table
//   with its cell rectangles; an overset table is not in it. Rows grow to fit their cells' text,
//   so cell text is never overset on its own; a table is never split.
// - Queries for an index that lies in no line (overset main text, a cell of
//   an overset table, beyond the text) answer -1 / false.
// - ComposedFrame's text range and ComposedColumn's lines are the main
//   thread's only.
// - A glyph ID of -1 draws nothing (CR, LF, tab, inline anchors, controls);
//   its advance still moves the pen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FontFace.h"
#include "HostExport.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "PMReal.h"
#include "StyledText.h"
#include "TextFrameGeometry.h"

namespace host {

struct ComposedGlyph {
    int32_t glyph = -1;
    PMReal advance = 0;  // pen advance, with tracking and justification
    PMReal xOffset = 0;  // from the pen position
    PMReal yOffset = 0;  // down from the baseline
    int32_t textIndex = 0;  // first index of the glyph's cluster
};

struct ComposedRun {
    int32_t textStart = 0;
    int32_t textLength = 0;
    PMReal x = 0;  // pen position of the first glyph
    PMReal y = 0;  // baseline, with the run's baseline shift
    FontFace face;
    PMReal pointSize = 0;
    PMReal ascent = 0;   // of the face at the size; an inline object's height
    PMReal descent = 0;  // positive, below the baseline
    uint32_t fill = 0;   // the character style's fill, passed through
    PMReal fillTint = 100;  // percent, passed through
    uint32_t stroke = 0;    // the character style's stroke, passed through (0: none)
    PMReal baselineShift = 0;  // of `y` above the line's baseline: the shift and the position's
    BaselinePosition position = BaselinePosition::kNormal;  // `pointSize` is then the position's size
    Capitalization capitalization = Capitalization::kNormal;  // the glyphs are capitals
    // Lines to draw with the glyphs: offsets down from `y` (negative above)
    // and thicknesses, in points, from the face at the run's size.
    bool underline = false;
    bool strikethrough = false;
    PMReal underlineOffset = 0;
    PMReal underlineThickness = 0;
    PMReal strikethroughOffset = 0;
    PMReal strikethroughThickness = 0;
    bool inlineObject = false;  // the run is the box of an inline object
    int64_t inlineObjectID = 0;
    std::vector<ComposedGlyph> glyphs;

    PMReal Width() const {
        PMReal width = 0;
        for (const ComposedGlyph& glyph : glyphs) width += glyph.advance;
        return width;
    }
};

struct ComposedLine {
    int32_t textStart = 0;
    int32_t textLength = 0;  // up to and including its break
    PMReal x = 0;            // left end of the set text
    PMReal y = 0;            // baseline
    PMReal width = 0;        // set width without hanging white space
    PMReal ascent = 0;
    PMReal descent = 0;
    PMReal leading = 0;
    int32_t frame = 0;
    int32_t column = 0;
    char16_t lastCharacter = 0;
    std::vector<ComposedRun> runs;
};

struct ComposedColumn {
    PMRect bounds;  // inside the insets
    int32_t firstLine = 0;
    int32_t lineCount = 0;
};

// A composed table cell: the cell as the input gave it (grid area and
// thread) and its rectangle (the cell's edges; its text stands inside them,
// inset).
struct ComposedCell {
    TableCellText cell;
    PMRect bounds;
};

// A composed table: its block at its anchor and its cells, as the input
// listed them.
struct ComposedTable {
    int32_t anchor = 0;
    int64_t id = 0;  // the anchor's inline object ID, passed through
    int32_t frame = 0;
    int32_t column = 0;
    PMRect bounds;  // the block: column widths by row heights
    std::vector<ComposedCell> cells;
};

struct ComposedFrame {
    TextFrameGeometry geometry;
    int32_t textStart = 0;
    int32_t textLength = 0;
    std::vector<ComposedColumn> columns;
};

class HOST_API Composition {
public:
    const std::vector<ComposedFrame>& Frames() const { return frames_; }
    const std::vector<ComposedLine>& Lines() const { return lines_; }
    // The composed tables, in the order of their anchors.
    const std::vector<ComposedTable>& Tables() const { return tables_; }
    const std::u16string& Text() const { return text_; }
    int32_t TextLength() const { return int32_t(text_.size()); }
    // The end of the main thread (the cells' threads follow it).
    int32_t MainLength() const { return mainLength_; }
    // The composed part of the main thread: [0, ComposedLength()).
    int32_t ComposedLength() const { return composedLength_; }
    bool IsOverset() const { return composedLength_ < mainLength_; }

    // The frame (index in the thread) that shows `index`; -1 when it is not
    // composed.
    int32_t FrameOfIndex(int32_t index) const;
    // The frame and column that show `index`; false (outputs unchanged)
    // when it is not composed.
    bool ColumnOfIndex(int32_t index, int32_t* frame, int32_t* column) const;
    // Index into Lines() of the line that holds `index`; -1 when none.
    int32_t LineOfIndex(int32_t index) const;
    // The range of that line, up to and including its break.
    bool LineRangeOfIndex(int32_t index, int32_t* start, int32_t* length) const;

    // The glyph boxes of the part of `run` inside [start, start + length):
    // one box per glyph cluster, pen position to pen plus advance wide and
    // the run's ascent plus descent high.
    static std::vector<PMRect> GlyphBoxes(const ComposedRun& run, int32_t start, int32_t length);
    // The union of the glyph boxes of [start, end). True when every
    // character of the range was measured, false when the composed text
    // ended first or broke off (a line missing in the range) (the bounds then hold what was measured; they stay
    // inverted when nothing was). A range over several frames mixes their
    // coordinates.
    bool TextRangeBounds(int32_t start, int32_t end, PMRect* bounds) const;
    // The cell of a table composed in `frame` whose rectangle holds `point`
    // (frame coordinates, edges included; where cells meet, the first in
    // the table's list): its table's index in Tables() and its own in that
    // table's cells. False (outputs unchanged) when no cell holds it.
    bool CellAtPoint(int32_t frame, const PMPoint& point, int32_t* table, int32_t* cell) const;
    // The last character of each composed line of `frame`, in order.
    std::vector<char16_t> LastCharactersOfLines(int32_t frame) const;
    // True when the text of [start, end) runs over more than one line inside
    // a paragraph: a line in it ends with neither CR nor LF and a CR or LF
    // follows later in the range.
    bool TextWraps(int32_t start, int32_t end) const;

private:
    friend class Composer;

    std::u16string text_;
    std::vector<ComposedFrame> frames_;
    std::vector<ComposedLine> lines_;
    std::vector<ComposedTable> tables_;
    std::vector<PMReal> baselines_;  // of each main line, from its column's top (a later composition goes on from them)
    int32_t mainLength_ = 0;
    int32_t composedLength_ = 0;
};

}  // namespace host
