/*
 * Aligns a symbol's text and chooses its point size. FormatTextBarcode is the entry for a build:
 * it sets alignment and spacing, then branches on the size mode. FitTextToFrame finds a size by
 * trial, recomposing the story after each change, while FillFrameWithText and MatchPreviousSize
 * compute one from the symbol's rows and columns. The arithmetic relies on the text being in the
 * 2-D font with equal size and leading, which the caller must have set before.
 */
#include "text/TextBarcodeSizing.h"

#include <algorithm>
#include <cmath>

#include "IComposedLines.h"
#include "IComposition.h"
#include "ISession.h"
#include "ITextFrameOptions.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "text/TextBarcodeCommands.h"

namespace {

// A column of the 2-D font is a quarter em wide, a row one em high.
constexpr double kColumnEm = 0.25;

bool IsOverset(const UIDRef& story) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    return utils && utils->IsStoryOverset(story, 0);
}

// A row of characters broke over two lines: a line of the range ends with
// something other than a line or paragraph break.
bool RowWraps(const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
    if (!lines) return false;
    const int32_t count = lines->GetLineCount();
    IComposedLines::LineInfo line;
    for (int32_t n = 0; n < count; ++n) {
        if (!lines->GetLine(n, &line)) continue;
        // Both ranges are half open: for a range from 0 to 40, a line starting at 40 lies outside.
        // The paragraph end must be in the range's last line, or that line would look wrapped.
        if (line.textStart + line.textLength <= start || line.textStart >= start + length) continue;
        if (line.lastCharacter != u'\r' && line.lastCharacter != u'\n') return true;
    }
    return false;
}

// -1 when the test cannot be made, 1 too large, 0 fits.
int32_t TooLarge(const UIDRef& story, int32_t start, int32_t length) {
    // Overset state and line breaks are those of the last composition, so a size just set has to
    // be composed before it can be judged.
    if (!RecomposeStory(story)) return -1;
    return IsOverset(story) || RowWraps(story, start, length) ? 1 : 0;
}

// Rounds down, so the result does not outgrow the column: 12.3456 gives 12.34. The small addend
// keeps exact hundredths: 0.29 * 100 comes out just below 29 and would otherwise be cut to 0.28.
double CutToHundredths(double value) { return std::floor(value * 100.0 + 1e-9) / 100.0; }

}  // namespace

bool RecomposeStory(const UIDRef& story) {
    InterfacePtr<IComposition> composition(InstantiateAs<IComposition>(story));
    return composition && composition->Recompose() == 0;
}

void CountSymbolRowsAndColumns(const WideString& text, int32_t* columns, int32_t* rows) {
    // The first row stands for the width of all rows. "ABCD\nEFGH\nIJKL" gives 4 columns and 3
    // rows.
    const std::u16string& units = text.UTF16();
    const std::size_t firstLF = units.find(u'\n');
    const std::size_t n = firstLF == std::u16string::npos ? units.size() : firstLF;
    *columns = std::max<int32_t>(1, static_cast<int32_t>(n));
    *rows = 1 + static_cast<int32_t>(std::count(units.begin(), units.end(), u'\n'));
}

int32_t FitTextToFrame(const UIDRef& frame, const UIDRef& story, int32_t start, int32_t length) {
    PMReal size = 0;
    if (!GetPointSizeAt(story, start, &size)) return 1;
    size = std::floor(size);
    int32_t large = TooLarge(story, start, length);
    if (large < 0) return 1;
    if (large == 0) {
        // A frame that never oversets (one that grows with its text) stops
        // at the column's height as it stood, where one row alone fills it.
        PMReal width = 0, height = 0;
        GetFrameColumnSize(frame, &width, &height);
        // With a column 100.7 points high and a size of 8 the bound is 100. It is never below the
        // current size.
        const double bound = std::min(kLargestPointSize, std::max<double>(std::floor(height), size));
        while (large == 0 && size + 1 <= bound) {
            size += 1;
            if (SetPointSizeAndLeading(story, start, length, size) != 0) return 1;
            large = TooLarge(story, start, length);
            if (large < 0) return 1;
        }
        if (large == 1) {
            // The size just tried was too large and the one before it fitted: if 14 wraps, 13 is
            // set. The story is composed again so that its lines match the final size.
            size -= 1;
            if (SetPointSizeAndLeading(story, start, length, size) != 0) return 1;
            RecomposeStory(story);
        }
        return 0;
    }
    while (large == 1 && size > 1) {
        size -= 1;
        if (SetPointSizeAndLeading(story, start, length, size) != 0) return 1;
        large = TooLarge(story, start, length);
        if (large < 0) return 1;
    }
    // Reaching 1 point counts as failure, even if the text fits there.
    return large == 0 && size > 1 ? 0 : 1;
}

int32_t FillFrameWithText(const UIDRef& frame, const WideString& text, const UIDRef& story, int32_t start,
                          int32_t length) {
    PMReal width = 0, height = 0;
    if (!GetFrameColumnSize(frame, &width, &height)) return 1;
    int32_t columns = 1, rows = 1;
    CountSymbolRowsAndColumns(text, &columns, &rows);
    // The smaller of the two sizes fits both ways. For 20 columns and 10 rows in a column 100 wide
    // and 60 high, the width allows 100 / (20 * 0.25) = 20 points and the height 60 / 10 = 6, so 6
    // is set.
    const double byWidth = CutToHundredths(width / (columns * kColumnEm));
    const double byHeight = CutToHundredths(height / rows);
    const double size = byWidth < byHeight - 1e-8 ? byWidth : byHeight;
    if (!(size > 0)) return 0;  // a column too small for text keeps its size
    return SetPointSizeAndLeading(story, start, length, std::min(size, kLargestPointSize));
}

int32_t MatchPreviousSize(const WideString& text, const UIDRef& story, int32_t start, int32_t length,
                          int32_t previousCharactersPerLine, PMReal previousPointSize) {
    int32_t columns = 1, rows = 1;
    CountSymbolRowsAndColumns(text, &columns, &rows);
    // With 20 characters per line at 10 points the old symbol was 20 * 0.25 * 10 = 50 points wide;
    // 25 new columns then need 50 / 25 / 0.25 = 8 points. A previous count or size of 0 leaves the
    // size as it is.
    const double previousWidth = previousCharactersPerLine * kColumnEm * previousPointSize;
    const double size = previousWidth / columns / kColumnEm;
    if (!(size > 0)) return 0;
    return SetPointSizeAndLeading(story, start, length, std::min(size, kLargestPointSize));
}

int32_t FormatTextBarcode(const UIDRef& frame, const BarcodeDefinition& definition, const UIDRef& story,
                          int32_t start, int32_t length, const WideString& text, const PreviousBarcodeText& previous) {
    const int32_t alignment = definition.alignment;
    // The values 0 to 8 number a three-by-three grid row by row: 5 is row 1, column 2, so centred
    // vertically and set right. A value outside it leaves the alignment alone.
    if (alignment >= 0 && alignment <= 8) {
        const int32_t row = alignment / 3, column = alignment % 3;
        const int32_t vertical = row == 0   ? ITextFrameOptions::kTop
                                 : row == 2 ? ITextFrameOptions::kBottom
                                            : ITextFrameOptions::kCenter;
        const int32_t paragraph = column == 0 ? 0 : column == 2 ? 2 : 1;  // left, right, centre
        if (const int32_t e = SetVerticalJustification(frame, vertical)) return e;
        if (const int32_t e = SetParagraphAlignment(story, start, length, paragraph)) return e;
    }
    // Comes before the sizing, because kerning, tracking and ligatures change the row widths that
    // the trial fit measures.
    if (const int32_t e = ClearSpacingAttributes(story, start, length)) return e;
    // Only the sizes that depend on how the text sets compose it here.
    const int32_t mode = definition.sizeMode;
    const bool composed = mode == 3 && RecomposeStory(story);
    const bool overset = composed && IsOverset(story);
    switch (mode) {
        case 0:
            // The result is not passed on: when no fit is found, the last size tried stays.
            FitTextToFrame(frame, story, start, length);
            return 0;
        case 3: {
            // Mode 3 keeps the size while the frame had text, the symbology is unchanged and the
            // new text fits. A frame without a stored definition counts as unchanged.
            const bool same = !previous.hadDefinition || previous.symbology == definition.symbology;
            if (!previous.empty && same && !overset) return 0;
            return FillFrameWithText(frame, text, story, start, length);
        }
        case 4:
            return FillFrameWithText(frame, text, story, start, length);
        case 5:
            // The old width is a usable measure only if the old text was fully shown and its row
            // length is known. If the matched size oversets, the symbol fills the frame instead.
            if (!previous.empty && previous.inBarcodeFont && !previous.overset && previous.charactersPerLine >= 1 &&
                previous.hadDefinition) {
                if (const int32_t e = MatchPreviousSize(text, story, start, length, previous.charactersPerLine,
                                                        previous.pointSize))
                    return e;
                if (!RecomposeStory(story) || !IsOverset(story)) return 0;
            }
            return FillFrameWithText(frame, text, story, start, length);
        // The remaining modes keep the size that EditFrameText set.
        default:
            return 0;
    }
}
