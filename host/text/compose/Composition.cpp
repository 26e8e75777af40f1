/*
 * Answers questions about lines that are already set: which line, frame or column holds a text
 * index, which table cell lies under a point, where a text range sits on the page. Lookups by
 * index go through LineOfIndex, a binary search that relies on `lines_` being ordered by text
 * start. TextRangeBounds walks on from the line found there and merges the boxes GlyphBoxes
 * measures for each run. The queries change no member; an index that no line holds comes back as
 * -1 or false.
 */
#include "Composition.h"

#include <algorithm>
#include <limits>

namespace host {

int32_t Composition::LineOfIndex(int32_t index) const {
    if (index < 0 || index >= TextLength()) return -1;
    // Finds the first line starting after `index`; the candidate is the one before it. Lines may
    // leave gaps, so its end is checked too: with lines over 0..5 and 8..12, index 6 lands on the
    // first line and yields -1.
    auto after = std::upper_bound(lines_.begin(), lines_.end(), index,
                                  [](int32_t i, const ComposedLine& line) { return i < line.textStart; });
    if (after == lines_.begin()) return -1;
    const ComposedLine& line = *(after - 1);
    if (index >= line.textStart + line.textLength) return -1;
    return int32_t(after - 1 - lines_.begin());
}

int32_t Composition::FrameOfIndex(int32_t index) const {
    const int32_t line = LineOfIndex(index);
    return line < 0 ? -1 : lines_[std::size_t(line)].frame;
}

// Either pointer may be null; on false neither target is written.
bool Composition::ColumnOfIndex(int32_t index, int32_t* frame, int32_t* column) const {
    const int32_t line = LineOfIndex(index);
    if (line < 0) return false;
    if (frame) *frame = lines_[std::size_t(line)].frame;
    if (column) *column = lines_[std::size_t(line)].column;
    return true;
}

bool Composition::LineRangeOfIndex(int32_t index, int32_t* start, int32_t* length) const {
    const int32_t line = LineOfIndex(index);
    if (line < 0) return false;
    if (start) *start = lines_[std::size_t(line)].textStart;
    if (length) *length = lines_[std::size_t(line)].textLength;
    return true;
}

// Edges count as inside, so a point on a border shared by two cells goes to the one with the lower
// index. `table` receives the position among the tables of all frames, not just those of `frame`.
bool Composition::CellAtPoint(int32_t frame, const PMPoint& point, int32_t* table, int32_t* cell) const {
    for (std::size_t t = 0; t < tables_.size(); ++t) {
        if (tables_[t].frame != frame) continue;
        const std::vector<ComposedCell>& cells = tables_[t].cells;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const PMRect& r = cells[c].bounds;
            if (point.X() < r.Left() || point.X() > r.Right() || point.Y() < r.Top() || point.Y() > r.Bottom()) {
                continue;
            }
            if (table) *table = int32_t(t);
            if (cell) *cell = int32_t(c);
            return true;
        }
    }
    return false;
}

// A cluster is boxed whole even when the range covers only part of it. With glyph text indices 4,
// 4, 6 and a run end of 7, the clusters are 4..5 and 6; asking for index 5 alone gives one box as
// wide as the first two advances together.
std::vector<PMRect> Composition::GlyphBoxes(const ComposedRun& run, int32_t start, int32_t length) {
    std::vector<PMRect> boxes;
    // In 64 bits: "the rest of the run" comes with the largest length.
    const int64_t end = int64_t(start) + length;
    const int32_t runEnd = run.textStart + run.textLength;
    PMReal pen = run.x;
    std::size_t g = 0;
    while (g < run.glyphs.size()) {
        // One cluster: the glyphs that share a first text index.
        std::size_t h = g + 1;
        PMReal width = run.glyphs[g].advance;
        while (h < run.glyphs.size() && run.glyphs[h].textIndex == run.glyphs[g].textIndex) {
            width += run.glyphs[h].advance;
            ++h;
        }
        const int32_t clusterStart = run.glyphs[g].textIndex;
        const int32_t clusterEnd = h < run.glyphs.size() ? run.glyphs[h].textIndex : runEnd;
        if (clusterStart < end && clusterEnd > start) {
            boxes.emplace_back(pen, run.y - run.ascent, pen + width, run.y + run.descent);
        }
        // The pen moves past clusters outside the range too, since later boxes are placed from the
        // sum of all earlier advances.
        pen += width;
        g = h;
    }
    return boxes;
}

// Returns true only when the whole range was measured; on false, `bounds` still receives what was
// gathered so far.
bool Composition::TextRangeBounds(int32_t start, int32_t end, PMRect* bounds) const {
    constexpr PMReal kFar = std::numeric_limits<PMReal>::max();
    // Starts inside out so that the first box replaces all four sides. An empty range returns true
    // with this rectangle unchanged.
    PMRect result(kFar, kFar, -kFar, -kFar);
    int32_t current = std::max(start, 0);
    for (int32_t l = LineOfIndex(current); l >= 0 && l < int32_t(lines_.size()) && current < end; ++l) {
        // Text between two lines that is in none (an uncomposed cell) ends
        // the measure.
        if (lines_[std::size_t(l)].textStart > current) break;
        for (const ComposedRun& run : lines_[std::size_t(l)].runs) {
            const int32_t partStart = std::max(current, run.textStart);
            const int32_t partEnd = std::min(end, run.textStart + run.textLength);
            if (partEnd <= partStart) continue;
            for (const PMRect& box : GlyphBoxes(run, partStart, partEnd - partStart)) {
                if (box.Left() < result.Left() - kPMRealTolerance) result.Left(box.Left());
                if (box.Top() < result.Top() - kPMRealTolerance) result.Top(box.Top());
                if (box.Right() > result.Right() + kPMRealTolerance) result.Right(box.Right());
                if (box.Bottom() > result.Bottom() + kPMRealTolerance) result.Bottom(box.Bottom());
            }
            // `current` marks how far the text has been measured; it drives the gap check above,
            // both loop exits and the result.
            current = partEnd;
            if (current >= end) break;
        }
    }
    if (bounds) *bounds = result;
    return current >= end;
}

std::vector<char16_t> Composition::LastCharactersOfLines(int32_t frame) const {
    std::vector<char16_t> characters;
    for (const ComposedLine& line : lines_) {
        if (line.frame == frame) characters.push_back(line.lastCharacter);
    }
    return characters;
}

// Only the first line from `start` on whose last character is not CR or LF decides: the answer is
// whether a break follows it before `end`. For "abc " and "def\r" as two lines, the range 0 to 8
// gives true through the CR at 7, while 0 to 7 gives false.
bool Composition::TextWraps(int32_t start, int32_t end) const {
    start = std::max(start, 0);
    end = std::min(end, TextLength());
    if (end - start < 2) return false;
    auto isBreak = [](char16_t c) { return c == 13 || c == 10; };
    for (int32_t l = LineOfIndex(start); l >= 0 && l < int32_t(lines_.size()); ++l) {
        const ComposedLine& line = lines_[std::size_t(l)];
        if (line.textStart >= end) break;
        if (isBreak(line.lastCharacter)) continue;
        for (int32_t i = line.textStart + line.textLength; i < end; ++i) {
            if (isBreak(text_[std::size_t(i)])) return true;
        }
        return false;
    }
    return false;
}

}  // namespace host
