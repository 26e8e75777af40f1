// IComposedLines: the composed lines of a story (interface on kTextStoryBoss),
// the questions the system measures and checks text with.
//
// Contract:
// - Answers come from the story's composition as the text stands: what a
//   change (a command, a rollback, an undo) damaged is composed again when
//   asked, nothing else.
// - Lines are numbered from 0 in text order; a line's range runs up to and
//   including its break (the CR, LF or space it broke at). Text that is not
//   composed (overset) is in no line; queries for it answer -1 / false.
// - The text of table cells (the story threads after the main one) is in
//   lines of its own, after the main thread's lines, inside its cell in the
//   frame and column that show the table's anchor; the cells of a table
//   whose anchor is overset are in no line. Overset is about the main
//   thread only.
// - Coordinates are points, y down, in the inner coordinates of the line's
//   frame (the spline). A line's origin is the left end of its set text on
//   its baseline; runs and glyph boxes are given relative to that origin.
// - Read-only; main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMReal.h"

class IComposedLines : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICOMPOSEDLINES;

    struct LineInfo {
        int32_t textStart = 0;
        int32_t textLength = 0;
        PMReal x = 0;  // the origin
        PMReal y = 0;
        PMReal width = 0;  // set width without hanging white space
        PMReal ascent = 0;
        PMReal descent = 0;
        PMReal leading = 0;
        int32_t frame = 0;   // index in the story's frame list
        int32_t column = 0;  // inside that frame
        char16_t lastCharacter = 0;
        int32_t runCount = 0;
    };
    struct RunInfo {
        int32_t textStart = 0;
        int32_t textLength = 0;
        PMReal x = 0;  // pen position of its first glyph, from the line origin
        PMReal y = 0;  // its baseline (with baseline shift), from the line origin
        PMReal pointSize = 0;
        bool inlineObject = false;
    };

    virtual int32_t GetLineCount() const = 0;
    // The line that holds `index`, or -1.
    virtual int32_t FindLine(int32_t index) const = 0;
    virtual bool GetLine(int32_t line, LineInfo* info) const = 0;
    virtual bool GetRun(int32_t line, int32_t run, RunInfo* info) const = 0;
    // The glyph boxes of the part [start, start + length) of a run, one per
    // glyph cluster, relative to the line origin; answers their number.
    virtual int32_t GetGlyphBoxes(int32_t line, int32_t run, int32_t start, int32_t length,
                                  std::vector<PMRect>* boxes) const = 0;
    // The range of the line that holds `index`, up to and including its
    // break; false when the index is in no line.
    virtual bool FindLineRange(int32_t index, int32_t* start, int32_t* length) const = 0;
    // The union of the glyph boxes of [start, end) in the inner coordinates
    // of the frame that shows `start`: 0 when every character was measured,
    // 1 when the composed text ended first (the bounds then hold what was
    // measured, inverted (left and top 1e6, right and bottom -1e6) when
    // nothing was).
    virtual int32_t GetTextRangeBounds(int32_t start, int32_t end, PMRect* bounds) const = 0;
    // True when [start, end) runs over more than one line inside a
    // paragraph: a line of it ends with neither CR nor LF and a CR or LF
    // follows later in the range.
    virtual bool TextWraps(int32_t start, int32_t end) const = 0;
    // The last character of each composed line of the frame (index in the
    // frame list), in order, appended to `characters`; answers their number.
    virtual int32_t GetLastCharactersOfLines(int32_t frame, std::vector<char16_t>* characters) const = 0;
};
