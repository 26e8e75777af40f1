// StyledText: what the composer sets, a story's text with its character
// and paragraph attributes, its inline objects and its tables.
//
// The text is the story's UTF-16 text, indexes as story indexes: the main
// thread [0, mainLength) and after it the threads of table cells, each
// ending in its own paragraph end (mainLength < 0: all of it is main text).
// The main thread flows through the frames; a cell's thread is set inside
// its cell, in the frame that shows its table's anchor. Characters
// with a meaning of their own:
//   CR (13)      ends a paragraph (a story normally ends with one);
//   LF (10)      forced line break inside a paragraph;
//   TAB (9)      moves to the next tab stop (default stops every
//                `tabInterval` points from the column's left edge);
//   U+FFFC       anchor of an inline object, set as a box of the object's
//                size standing on the baseline; the anchor of a table is
//                set as a block of the composed table's size.
// Attributes come as runs in text order. Runs that do not reach the end of
// the text leave the rest with default attributes (CharacterStyle{} and
// ParagraphStyle{}); a paragraph takes the paragraph attributes of its first
// character.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PMReal.h"
#include "PMString.h"

namespace host {

// Leading of kAutoLeading is 120 % of the point size; leading equal to the
// point size sets the text solid.
inline constexpr PMReal kAutoLeading = -1;

// Superscript and subscript set the text at this share of its point size,
// its baseline this share of the point size above (superscript) or below
// (subscript) the line's; small caps set lowercase letters as capitals at
// this share of the size.
inline constexpr PMReal kPositionSize = 0.583;
inline constexpr PMReal kSuperscriptShift = 0.333;
inline constexpr PMReal kSubscriptShift = 0.333;
inline constexpr PMReal kSmallCapsSize = 0.7;

enum class BaselinePosition : int32_t { kNormal, kSuperscript, kSubscript };
enum class Capitalization : int32_t { kNormal, kSmallCaps, kAllCaps };

struct CharacterStyle {
    PMString fontFamily{"Nimbus Sans", PMString::kNoTranslate};
    PMString fontStyle;             // empty: the family's default style
    PMReal pointSize = 12;
    PMReal leading = kAutoLeading;  // baseline to baseline, points
    PMReal tracking = 0;            // thousandths of an em after each character
    PMReal baselineShift = 0;       // points, up
    uint32_t fill = 0;              // passed through to the composed runs (a colour or swatch for the renderer)
    PMReal fillTint = 100;          // percent, passed through
    uint32_t stroke = 0;            // passed through like `fill`; 0: none
    bool underline = false;
    bool strikethrough = false;
    BaselinePosition position = BaselinePosition::kNormal;
    Capitalization capitalization = Capitalization::kNormal;

    friend bool operator==(const CharacterStyle&, const CharacterStyle&) = default;
};

enum class ParagraphAlignment : int32_t {
    kLeft,
    kCenter,
    kRight,
    kJustifyLeft,    // justified, last line left
    kJustifyCenter,  // justified, last line centred
    kJustifyRight,   // justified, last line right
    kJustifyFull,    // every line justified
};

struct ParagraphStyle {
    ParagraphAlignment alignment = ParagraphAlignment::kLeft;
    PMReal tabInterval = 36;  // default tab stops, points

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

struct CharacterRun {
    int32_t length = 0;
    CharacterStyle style;

    friend bool operator==(const CharacterRun&, const CharacterRun&) = default;
};

struct ParagraphRun {
    int32_t length = 0;
    ParagraphStyle style;

    friend bool operator==(const ParagraphRun&, const ParagraphRun&) = default;
};

struct InlineObject {
    int32_t index = 0;  // its U+FFFC anchor
    PMReal width = 0;
    PMReal height = 0;
    int64_t id = 0;     // the caller's name for it, passed through

    friend bool operator==(const InlineObject&, const InlineObject&) = default;
};

// A cell of a table: the grid area it covers (bottom and right exclusive)
// and its thread [start, start + length), its end mark included.
struct TableCellText {
    int32_t topRow = 0;
    int32_t leftColumn = 0;
    int32_t bottomRow = 1;
    int32_t rightColumn = 1;
    int32_t start = 0;
    int32_t length = 0;

    friend bool operator==(const TableCellText&, const TableCellText&) = default;
};

// A table at a U+FFFC anchor of the main thread. Row heights are minimums
// (a row grows to fit its cells' text); column widths are kept.
struct TableBlock {
    int32_t anchor = 0;
    std::vector<PMReal> rowHeights;
    std::vector<PMReal> columnWidths;
    std::vector<TableCellText> cells;

    friend bool operator==(const TableBlock&, const TableBlock&) = default;
};

struct StyledText {
    std::u16string text;
    int32_t mainLength = -1;  // the end of the main thread; < 0: the whole text
    std::vector<CharacterRun> characterRuns;
    std::vector<ParagraphRun> paragraphRuns;
    std::vector<InlineObject> inlineObjects;  // by anchor index; an anchor without one is an empty box
    std::vector<TableBlock> tables;           // by anchor index

    int32_t MainLength() const {
        const int32_t total = int32_t(text.size());
        return mainLength < 0 || mainLength > total ? total : mainLength;
    }

    friend bool operator==(const StyledText&, const StyledText&) = default;
};

}  // namespace host
