// Tables as the composer sets them: cell text inside its cell, rows that
// grow to their text, the table's block in the main flow moving on as a
// whole, and the wax questions for indexes inside cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "ComposerFixture.h"

namespace {

using host::CharacterStyle;
using host::Composer;
using host::ComposedLine;
using host::ComposedRun;
using host::Composition;
using host::FontCatalog;
using host::StyledText;
using host::TableBlock;
using host::TableCellText;
using host::TextFrameGeometry;
using texttest::LineKeys;

constexpr PMReal kInset = 4;  // the composer's cell inset
constexpr PMReal kTolerance = 1e-6;

struct Cell {
    int32_t top, left, bottom, right;
    std::u16string text;
};

// A story whose main text is `before`, a table anchor and `after`; the
// cells' threads follow it, each ending in its paragraph end.
StyledText WithTable(const std::u16string& before, const std::u16string& after, std::vector<PMReal> rows,
                     std::vector<PMReal> columns, const std::vector<Cell>& cells) {
    StyledText styled;
    styled.text = before + u"\uFFFC" + after;
    styled.mainLength = int32_t(styled.text.size());
    TableBlock table;
    table.anchor = int32_t(before.size());
    table.rowHeights = std::move(rows);
    table.columnWidths = std::move(columns);
    for (const Cell& cell : cells) {
        const int32_t start = int32_t(styled.text.size());
        styled.text += cell.text + u"\r";
        table.cells.push_back({cell.top, cell.left, cell.bottom, cell.right, start, int32_t(cell.text.size()) + 1});
    }
    CharacterStyle style;
    style.fontFamily = PMString("Helvetica", PMString::kNoTranslate);
    styled.characterRuns.push_back({int32_t(styled.text.size()), style});
    styled.inlineObjects.push_back({table.anchor, 0, 0, 7});
    styled.tables.push_back(std::move(table));
    return styled;
}

TextFrameGeometry Frame(PMReal width, PMReal height, int32_t columns = 1) {
    TextFrameGeometry frame(width, height);
    frame.columns = columns;
    return frame;
}

// Where the composer set the table: its block's run.
const ComposedRun* Block(const Composition& wax, int32_t anchor) {
    const int32_t line = wax.LineOfIndex(anchor);
    if (line < 0) return nullptr;
    for (const ComposedRun& run : wax.Lines()[std::size_t(line)].runs) {
        if (run.inlineObject && run.textStart == anchor) return &run;
    }
    return nullptr;
}

// The rectangle of a cell, from the block's top-left corner and the grid.
PMRect CellRect(const ComposedRun& block, const std::vector<PMReal>& rows, const std::vector<PMReal>& columns,
                const TableCellText& cell) {
    PMReal left = block.x, top = block.y - block.ascent;
    for (int32_t c = 0; c < cell.leftColumn; ++c) left += columns[std::size_t(c)];
    for (int32_t r = 0; r < cell.topRow; ++r) top += rows[std::size_t(r)];
    PMReal right = left, bottom = top;
    for (int32_t c = cell.leftColumn; c < cell.rightColumn; ++c) right += columns[std::size_t(c)];
    for (int32_t r = cell.topRow; r < cell.bottomRow; ++r) bottom += rows[std::size_t(r)];
    return PMRect(left, top, right, bottom);
}

bool Inside(const PMRect& inner, const PMRect& outer) {
    return inner.Left() >= outer.Left() - kTolerance && inner.Top() >= outer.Top() - kTolerance &&
           inner.Right() <= outer.Right() + kTolerance && inner.Bottom() <= outer.Bottom() + kTolerance;
}

PMRect Shrunk(const PMRect& r, PMReal by) {
    return PMRect(r.Left() + by, r.Top() + by, r.Right() - by, r.Bottom() - by);
}


using TableCompositionTest = texttest::ComposerFixture;

// 2 x 2, the top row one merged cell; rows 30 pt, columns 100 pt.
const std::vector<Cell> kMergedSample{{0, 0, 1, 2, u"Title"}, {1, 0, 2, 1, u"left"}, {1, 1, 2, 2, u"right side"}};

TEST_F(TableCompositionTest, CellTextIsSetInsideItsCellsAndTheBlockTakesTheTablesSize) {
    // Cells listed as their threads follow each other, and in the other order.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "threads against table order" : "threads in table order");
        StyledText input = WithTable(u"Intro\r", u"\rAfter\r", {30, 30}, {100, 100}, kMergedSample);
        if (reversed) std::reverse(input.tables[0].cells.begin(), input.tables[0].cells.end());
        const Composition wax = composer_.Compose(input, {Frame(300, 400)});
        ASSERT_FALSE(wax.IsOverset());
        EXPECT_EQ(wax.MainLength(), input.mainLength);
        EXPECT_EQ(wax.ComposedLength(), input.mainLength);
        const TableBlock& table = input.tables[0];
        const ComposedRun* block = Block(wax, table.anchor);
        ASSERT_NE(block, nullptr);
        EXPECT_NEAR(block->Width(), 200, kTolerance);
        EXPECT_NEAR(block->ascent, 60, kTolerance);
        // The block stands below the intro line.
        const ComposedLine& intro = wax.Lines()[0];
        EXPECT_GE(block->y - block->ascent, intro.y + intro.descent - kTolerance);

        for (const TableCellText& cell : table.cells) {
            SCOPED_TRACE(cell.start);
            const PMRect rect = CellRect(*block, table.rowHeights, table.columnWidths, cell);
            const int32_t l = wax.LineOfIndex(cell.start);
            ASSERT_GE(l, 0);
            const ComposedLine& line = wax.Lines()[std::size_t(l)];
            EXPECT_EQ(line.frame, 0);
            // Top-left in the cell, inside its inset.
            EXPECT_NEAR(line.x, rect.Left() + kInset, kTolerance);
            EXPECT_NEAR(line.y - line.ascent, rect.Top() + kInset, kTolerance);
            PMRect bounds;
            ASSERT_TRUE(wax.TextRangeBounds(cell.start, cell.start + cell.length - 1, &bounds));
            EXPECT_TRUE(Inside(bounds, Shrunk(rect, kInset)));
            // The cell's end mark ends its line.
            int32_t start = 0, length = 0;
            ASSERT_TRUE(wax.LineRangeOfIndex(cell.start, &start, &length));
            EXPECT_EQ(start, cell.start);
            EXPECT_EQ(start + length, cell.start + cell.length);
        }
        // Every character, main and cells, lies in exactly one line, in text
        // order.
        int32_t next = 0;
        for (const ComposedLine& line : wax.Lines()) {
            EXPECT_EQ(line.textStart, next);
            next = line.textStart + line.textLength;
        }
        EXPECT_EQ(next, wax.TextLength());
    }
}

TEST_F(TableCompositionTest, ALongCellTextGrowsItsRowAndPushesTheTextAfterDown) {
    const std::u16string after = u"\rAfter the table\r";
    const std::u16string longText = u"a cell text long enough to need several lines in its narrow column";
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        std::size_t longCell;
        int32_t grownRow;
    } cases[] = {
        {"one row", {{0, 0, 1, 2, u"Title"}, {1, 0, 2, 1, longText}, {1, 1, 2, 2, u"short"}}, 1, 1},
        // A cell over both rows grows the last one.
        {"two rows", {{0, 0, 2, 1, longText}, {0, 1, 1, 2, u"top"}, {1, 1, 2, 2, u"bottom"}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StyledText shortInput = WithTable(u"", after, {30, 30}, {100, 100}, kMergedSample);
        const StyledText longInput = WithTable(u"", after, {30, 30}, {100, 100}, c.cells);
        const Composition small = composer_.Compose(shortInput, {Frame(300, 600)});
        const Composition grown = composer_.Compose(longInput, {Frame(300, 600)});
        ASSERT_FALSE(grown.IsOverset());

        // The long cell's lines, their bottom and the row it grows.
        const TableCellText& cell = longInput.tables[0].cells[c.longCell];
        int32_t lineCount = 0;
        PMReal textBottom = 0;
        for (const ComposedLine& line : grown.Lines()) {
            if (line.textStart < cell.start || line.textStart >= cell.start + cell.length) continue;
            ++lineCount;
            textBottom = line.y + line.descent;
        }
        ASSERT_GE(lineCount, 3);
        const ComposedRun* block = Block(grown, 0);
        ASSERT_NE(block, nullptr);
        const PMReal top = block->y - block->ascent;
        // The table ends where the long cell's text and its inset end.
        EXPECT_NEAR(block->ascent, textBottom + kInset - top, kTolerance);
        std::vector<PMReal> rows{30, 30};
        rows[std::size_t(c.grownRow)] = block->ascent - 30;
        EXPECT_GT(rows[std::size_t(c.grownRow)], 30);
        for (const TableCellText& each : longInput.tables[0].cells) {
            PMRect bounds;
            ASSERT_TRUE(grown.TextRangeBounds(each.start, each.start + each.length - 1, &bounds));
            EXPECT_TRUE(Inside(bounds, Shrunk(CellRect(*block, rows, {100, 100}, each), kInset)));
        }
        // The text after the table moves down by the growth.
        const int32_t afterIndex = 2;  // "After"
        const ComposedLine& was = small.Lines()[std::size_t(small.LineOfIndex(afterIndex))];
        const ComposedLine& now = grown.Lines()[std::size_t(grown.LineOfIndex(afterIndex))];
        EXPECT_NEAR(now.y - was.y, block->ascent - 60, kTolerance);
    }
}

TEST_F(TableCompositionTest, AWordInACellHasTheBoundsOfItsGlyphBoxes) {
    const StyledText input = WithTable(u"Intro\r", u"\r", {30, 30}, {100, 100}, kMergedSample);
    const Composition wax = composer_.Compose(input, {Frame(300, 400)});
    const TableCellText& cell = input.tables[0].cells[2];  // "right side"
    const int32_t start = cell.start + 6, end = start + 4;  // "side"
    PMRect bounds;
    ASSERT_TRUE(wax.TextRangeBounds(start, end, &bounds));
    const int32_t l = wax.LineOfIndex(start);
    ASSERT_GE(l, 0);
    std::vector<PMRect> boxes;
    for (const ComposedRun& run : wax.Lines()[std::size_t(l)].runs) {
        for (const PMRect& box : Composition::GlyphBoxes(run, start, end - start)) boxes.push_back(box);
    }
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_NEAR(bounds.Left(), boxes.front().Left(), kTolerance);
    EXPECT_NEAR(bounds.Right(), boxes.back().Right(), kTolerance);
    EXPECT_NEAR(bounds.Top(), boxes.front().Top(), kTolerance);
    EXPECT_NEAR(bounds.Bottom(), boxes.front().Bottom(), kTolerance);
    const ComposedRun* block = Block(wax, input.tables[0].anchor);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(Inside(bounds, Shrunk(CellRect(*block, {30, 30}, {100, 100}, cell), kInset)));
}

TEST_F(TableCompositionTest, ATableMovesOnAsAWholeAndItsCellsAnswerItsFrame) {
    // The intro takes the first column's top; 60 pt of table do not fit in
    // the 50 pt left of a 70 pt column.
    const std::u16string intro = u"Intro\r";
    struct Case {
        const char* name;
        std::vector<TextFrameGeometry> frames;
        int32_t frame;   // of the anchor and the cells; -1 overset
        int32_t column;
    } cases[] = {
        {"next frame", {Frame(300, 70), Frame(300, 200)}, 1, 0},
        {"next column", {Frame(500, 70, 2), Frame(300, 200)}, 0, 1},
        {"the same column", {Frame(300, 200)}, 0, 0},
        {"taller than every column", {Frame(300, 70), Frame(300, 50)}, -1, 0},
    };
    const StyledText input = WithTable(intro, u"\rAfter\r", {30, 30}, {100, 100}, kMergedSample);
    const int32_t anchor = input.tables[0].anchor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Composition wax = composer_.Compose(input, c.frames);
        EXPECT_EQ(wax.FrameOfIndex(0), 0);
        EXPECT_EQ(wax.FrameOfIndex(anchor), c.frame);
        EXPECT_EQ(wax.IsOverset(), c.frame < 0);
        for (const TableCellText& cell : input.tables[0].cells) {
            EXPECT_EQ(wax.FrameOfIndex(cell.start), c.frame);
            int32_t frame = -2, column = -2;
            EXPECT_EQ(wax.ColumnOfIndex(cell.start + 1, &frame, &column), c.frame >= 0);
            if (c.frame < 0) {
                EXPECT_EQ(wax.LineOfIndex(cell.start), -1);
                PMRect bounds;
                EXPECT_FALSE(wax.TextRangeBounds(cell.start, cell.start + 2, &bounds));
                continue;
            }
            EXPECT_EQ(frame, c.frame);
            EXPECT_EQ(column, c.column);
        }
        if (c.frame < 0) {
            // The main text stops before the table; its cells are in no line.
            EXPECT_EQ(wax.ComposedLength(), anchor);
            EXPECT_EQ(wax.Lines().size(), 1u);
            continue;
        }
        // Moved on as a whole: the block tops its new column.
        const ComposedRun* block = Block(wax, anchor);
        ASSERT_NE(block, nullptr);
        if (c.frame != 0 || c.column != 0) {
            EXPECT_NEAR(block->y - block->ascent, 0, kTolerance);
        }
    }
}

// The composition keeps each composed table's cell rectangles where it set
// the cells, and finds the cell under a point of the frame that shows it.
TEST_F(TableCompositionTest, ComposedTablesKeepTheirCellRectangles) {
    const StyledText input = WithTable(u"Intro\r", u"\rAfter\r", {30, 30}, {100, 100}, kMergedSample);
    const TableBlock& table = input.tables[0];
    struct Case {
        const char* name;
        std::vector<TextFrameGeometry> frames;
        int32_t frame;  // -1 overset
        int32_t column;
    } cases[] = {
        {"next frame", {Frame(300, 70), Frame(300, 200)}, 1, 0},
        {"next column", {Frame(500, 70, 2), Frame(300, 200)}, 0, 1},
        {"overset", {Frame(300, 70), Frame(300, 50)}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Composition wax = composer_.Compose(input, c.frames);
        if (c.frame < 0) {
            EXPECT_TRUE(wax.Tables().empty());
            EXPECT_FALSE(wax.CellAtPoint(0, PMPoint(50, 60), nullptr, nullptr));
            continue;
        }
        ASSERT_EQ(wax.Tables().size(), 1u);
        const host::ComposedTable& composed = wax.Tables()[0];
        EXPECT_EQ(composed.anchor, table.anchor);
        EXPECT_EQ(composed.id, 7);
        EXPECT_EQ(composed.frame, c.frame);
        EXPECT_EQ(composed.column, c.column);
        const ComposedRun* block = Block(wax, table.anchor);
        ASSERT_NE(block, nullptr);
        EXPECT_NEAR(composed.bounds.Left(), block->x, kTolerance);
        EXPECT_NEAR(composed.bounds.Top(), block->y - block->ascent, kTolerance);
        EXPECT_NEAR(composed.bounds.Width(), 200, kTolerance);
        EXPECT_NEAR(composed.bounds.Height(), 60, kTolerance);
        ASSERT_EQ(composed.cells.size(), table.cells.size());
        for (std::size_t n = 0; n < table.cells.size(); ++n) {
            SCOPED_TRACE(n);
            const host::ComposedCell& cell = composed.cells[n];
            EXPECT_EQ(cell.cell, table.cells[n]);
            const PMRect expected = CellRect(*block, table.rowHeights, table.columnWidths, table.cells[n]);
            EXPECT_TRUE(Inside(cell.bounds, expected) && Inside(expected, cell.bounds));
            const PMPoint middle((expected.Left() + expected.Right()) / 2, (expected.Top() + expected.Bottom()) / 2);
            int32_t t = -1, k = -1;
            ASSERT_TRUE(wax.CellAtPoint(c.frame, middle, &t, &k));
            EXPECT_EQ(t, 0);
            EXPECT_EQ(k, int32_t(n));
            // Only the frame that shows the table has its cells.
            EXPECT_FALSE(wax.CellAtPoint(c.frame == 0 ? 1 : 0, middle, &t, &k));
        }
        // Where cells meet, the first listed has the point; outside the
        // block none has it.
        int32_t t = -1, k = -1;
        const PMRect& first = composed.cells[0].bounds;
        ASSERT_TRUE(wax.CellAtPoint(c.frame, PMPoint(first.Left() + 10, first.Bottom()), &t, &k));
        EXPECT_EQ(k, 0);
        EXPECT_FALSE(wax.CellAtPoint(c.frame, PMPoint(composed.bounds.Right() + 1, first.Top() + 1), &t, &k));
        EXPECT_FALSE(wax.CellAtPoint(c.frame, PMPoint(first.Left() + 1, composed.bounds.Bottom() + 1), &t, &k));
    }
}

TEST_F(TableCompositionTest, RecomposingGivesTheSameLines) {
    const StyledText input = WithTable(u"Intro\r", u"\rAfter\r", {30, 30}, {100, 100},
                                       {{0, 0, 1, 2, u"Title"}, {1, 0, 2, 1, u"a longer text in the left cell"},
                                        {1, 1, 2, 2, u"right"}});
    const std::vector<TextFrameGeometry> frames{Frame(300, 70), Frame(300, 300)};
    const Composition once = composer_.Compose(input, frames);
    const Composition twice = composer_.Compose(input, frames);
    Composer fresh(*catalog_);
    const Composition anew = fresh.Compose(input, frames);
    EXPECT_GT(once.Lines().size(), 5u);
    EXPECT_EQ(LineKeys(once), LineKeys(twice));
    EXPECT_EQ(LineKeys(once), LineKeys(anew));
}

TEST_F(TableCompositionTest, DamagedTableInputIsSkippedNotTrusted) {
    StyledText input = WithTable(u"Intro\r", u"\r", {30, 30}, {100, 100}, kMergedSample);
    TableBlock& table = input.tables[0];
    table.cells[1].rightColumn = 5;          // outside the grid
    table.cells[2].start = 2;                // inside the main text
    table.rowHeights[0] = -std::numeric_limits<double>::infinity();
    const Composition wax = composer_.Compose(input, {Frame(300, 400)});
    EXPECT_FALSE(wax.IsOverset());
    EXPECT_EQ(wax.FrameOfIndex(table.cells[0].start), 0);
    EXPECT_EQ(wax.LineOfIndex(input.mainLength + 6), -1);  // the skipped cell's text
    EXPECT_EQ(wax.LineOfIndex(2), 0);                      // still the intro's
    const ComposedRun* block = Block(wax, table.anchor);
    ASSERT_NE(block, nullptr);
    EXPECT_GT(block->ascent, 30);  // the title's row grew from nothing to its text
}

}  // namespace
