// The composer: threading and overset, line geometry, the wax queries, and
// text in the 2-D bar-code font set solid.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "ComposerFixture.h"
#include "FontFile.h"

namespace {

using host::CharacterStyle;
using host::Composer;
using host::ComposedLine;
using host::ComposedRun;
using host::Composition;
using host::FontCatalog;
using host::ParagraphAlignment;
using host::ParagraphStyle;
using host::StyledText;
using host::TextFrameGeometry;
using texttest::LineKeys;
using host::VerticalJustification;
using texttest::FontFile;

// The texts passed here are font family names, so kNoTranslate keeps the string from being treated
// as a key for translation.
PMString Text(const char* utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

// Sets family, size and leading and leaves the other fields at their defaults. With automatic
// leading, lines are 1.2 times the point size apart, so 12-point text advances by 14.4 points, the
// figure several tests below rely on.
CharacterStyle Style(const char* family, PMReal size, PMReal leading = host::kAutoLeading) {
    CharacterStyle style;
    style.fontFamily = Text(family);
    style.pointSize = size;
    style.leading = leading;
    return style;
}

// Gives the whole text one character run and one paragraph run of the same length, so a composed
// line splits into several runs here only for reasons found while composing, such as an inline
// object or a character the face lacks. Tests of the run handling itself fill a StyledText by
// hand.
StyledText Styled(std::u16string text, const CharacterStyle& style = Style("Helvetica", 12),
                  ParagraphStyle paragraph = {}) {
    StyledText styled;
    // Taken before the move below, because a moved-from string has no specified size and both runs
    // need the real length.
    const int32_t length = int32_t(text.size());
    styled.text = std::move(text);
    styled.characterRuns.push_back({length, style});
    styled.paragraphRuns.push_back({length, paragraph});
    return styled;
}

// Sets the size alone. Tests that need columns, a gutter, insets or vertical justification change
// those fields on the returned frame.
TextFrameGeometry Frame(PMReal width, PMReal height) {
    TextFrameGeometry frame;
    frame.width = width;
    frame.height = height;
    return frame;
}


// Flattens the glyphs in line, run and glyph order. LineKeys compares positions and lengths but no
// glyphs, so two compositions are equal for these tests when both lists agree. Characters that
// draw nothing appear as -1.
std::vector<int32_t> GlyphIDs(const Composition& wax) {
    std::vector<int32_t> ids;
    for (const ComposedLine& line : wax.Lines()) {
        for (const ComposedRun& run : line.runs) {
            for (const host::ComposedGlyph& glyph : run.glyphs) ids.push_back(glyph.glyph);
        }
    }
    return ids;
}

// The font catalog is shared by the suite, while GoogleTest builds a new fixture, and with it a
// new composer_, for each test. What one test composes is therefore not kept for the next.
class ComposerTest : public texttest::ComposerFixture {
protected:
    // The face that "Helvetica" resolves to, which need not carry that name. Tests compare against
    // this result and read metrics from its file instead of assuming a particular font.
    FontFace Helvetica() { return catalog_->FindFace(Text("Helvetica"), PMString()).value(); }
    // Measures with the shaper directly, without composing, so expected positions do not come from
    // the line layout under test. It adds no tracking; a test with tracked text has to add that
    // itself.
    PMReal Width(std::u16string_view text, PMReal size = 12) {
        return host::TextShaper(*catalog_).Width(Helvetica(), size, text);
    }
};

// Three frames, each with room for three lines of 12 pt text on 14.4 pt
// leading: ascent 8.748 + 2 x 14.4 + descent 3.252 = 40.8 <= 50 < 55.2.
constexpr int32_t kLinesPerFrame = 3;
const std::vector<TextFrameGeometry> kThread{Frame(150, 50), Frame(150, 50), Frame(150, 50)};

// Grows the text word by word until the thread overflows, so one test sees the end of the text
// pass through the frames. At the end, wax is the first overset composition and before is the last
// one that fitted.
TEST_F(ComposerTest, ThreeFrameThreadFlowsOnUntilOverset) {
    const std::u16string tail = u"The quick brown fox jumps over the lazy dog.\r";
    Composition wax = composer_.Compose(Styled(tail), kThread);
    ASSERT_FALSE(wax.IsOverset());
    EXPECT_EQ(wax.FrameOfIndex(wax.TextLength() - 1), 0);
    EXPECT_EQ(wax.Frames()[1].textLength, 0);

    // Text added at the start of the first frame pushes the tail on.
    std::u16string added;
    int32_t lastFrame = 0;
    bool flowedThroughEveryFrame = false;
    Composition before;
    for (int words = 1; words < 200; ++words) {
        // Keeps the last result that fitted for the checks after the loop. The moved-from wax is
        // assigned again before it is read.
        before = std::move(wax);
        added += u"word ";
        wax = composer_.Compose(Styled(added + tail), kThread);
        // Has to come before the frame checks: once the story is overset its last character is in
        // no frame, so the index below would be -1 and look like a step backwards.
        if (wax.IsOverset()) break;
        const int32_t frame = wax.FrameOfIndex(wax.TextLength() - 1);
        // More text in front can push the last character onwards but must not bring it back to an
        // earlier frame.
        EXPECT_GE(frame, lastFrame);
        lastFrame = frame;
        // Remembers that the text ended in the third frame at some point. Without this a composer
        // that reported overset while frames were still free would pass.
        flowedThroughEveryFrame = flowedThroughEveryFrame || frame == 2;
        // Frames take consecutive text, each at most its three lines.
        for (std::size_t f = 0; f + 1 < wax.Frames().size(); ++f) {
            EXPECT_EQ(wax.Frames()[f + 1].textStart, wax.Frames()[f].textStart + wax.Frames()[f].textLength);
        }
        for (const host::ComposedFrame& f : wax.Frames()) EXPECT_LE(f.columns[0].lineCount, kLinesPerFrame);
    }
    ASSERT_TRUE(flowedThroughEveryFrame);
    ASSERT_TRUE(wax.IsOverset());
    // It flipped exactly when the last frame was full.
    EXPECT_FALSE(before.IsOverset());
    EXPECT_EQ(wax.Frames()[2].columns[0].lineCount, kLinesPerFrame);
    EXPECT_LT(wax.ComposedLength(), wax.TextLength());
    EXPECT_EQ(wax.FrameOfIndex(wax.TextLength() - 1), -1);
    EXPECT_EQ(wax.FrameOfIndex(wax.ComposedLength() - 1), 2);

    // Recomposing gives the same breaks, with this composer or a new one.
    const StyledText final = Styled(added + tail);
    // Composed again by the composer that has just set this very text, so a result that depended
    // on what it keeps between calls would show. The new composer below starts with nothing kept.
    const Composition again = composer_.Compose(final, kThread);
    Composer fresh(*catalog_);
    const Composition anew = fresh.Compose(final, kThread);
    EXPECT_EQ(LineKeys(again), LineKeys(wax));
    EXPECT_EQ(LineKeys(anew), LineKeys(wax));
    EXPECT_EQ(GlyphIDs(anew), GlyphIDs(wax));
}

// A line's y is its baseline, measured downwards. The first baseline lies one ascent below the
// top, 12 x 0.729 = 8.748, and each further one 14.4 lower. LF and CR both end a line and here
// give the same distance.
TEST_F(ComposerTest, LinesStandOnTheirAscentAndFollowByTheLeading) {
    const FontFile file(Helvetica().file);
    const Composition wax = composer_.Compose(Styled(u"one\ntwo\rthree\r"), {Frame(200, 100)});
    ASSERT_EQ(wax.Lines().size(), 3u);
    EXPECT_NEAR(wax.Lines()[0].y, 12 * file.Ascent(), 1e-9);
    EXPECT_NEAR(wax.Lines()[1].y - wax.Lines()[0].y, 14.4, 1e-9);
    EXPECT_NEAR(wax.Lines()[2].y - wax.Lines()[1].y, 14.4, 1e-9);
    EXPECT_EQ(wax.Lines()[0].lastCharacter, u'\n');
    EXPECT_EQ(wax.Lines()[1].lastCharacter, u'\r');
}

TEST_F(ComposerTest, WordBoundsAreItsGlyphBoxes) {
    const std::u16string text = u"Corvane sets words into frames and columns of text.\r";
    const Composition wax = composer_.Compose(Styled(text), {Frame(140, 100)});
    ASSERT_GE(wax.Lines().size(), 2u);
    const FontFile file(Helvetica().file);
    for (const std::u16string_view word : {u"words", u"columns"}) {
        SCOPED_TRACE(std::string(word.begin(), word.end()));
        const int32_t start = int32_t(text.find(word));
        const int32_t end = start + int32_t(word.size());
        // The expected edges are built from the start of this line, so each word has to lie whole
        // on one line, which holds for words that fit the column.
        const ComposedLine& line = wax.Lines()[std::size_t(wax.LineOfIndex(start))];
        PMRect bounds;
        ASSERT_TRUE(wax.TextRangeBounds(start, end, &bounds));
        // From the font: the text before the word on its line, the word's
        // own width, the face's ascent and descent.
        const std::u16string_view before(text.data() + line.textStart, std::size_t(start - line.textStart));
        // The text before the word is measured in one piece, from the line's start and not the
        // story's. For a word on the second line, the characters of the first must not count.
        EXPECT_NEAR(bounds.Left(), line.x + Width(before), 1e-6);
        EXPECT_NEAR(bounds.Right(), line.x + Width(before) + Width(word), 1e-6);
        EXPECT_NEAR(bounds.Top(), line.y - 12 * file.Ascent(), 1e-9);
        EXPECT_NEAR(bounds.Bottom(), line.y + 12 * file.Descent(), 1e-9);
        // And the union of the run's glyph boxes, one per character.
        const ComposedRun& run = line.runs.front();
        const std::vector<PMRect> boxes = Composition::GlyphBoxes(run, start, end - start);
        ASSERT_EQ(boxes.size(), word.size());
        EXPECT_NEAR(boxes.front().Left(), bounds.Left(), 1e-9);
        EXPECT_NEAR(boxes.back().Right(), bounds.Right(), 1e-9);
    }
}

// Callers ask for "the rest of the run" with the largest length: the part's
// end must not wrap around.
TEST_F(ComposerTest, GlyphBoxesOfAPartOfARunCountTheClustersInIt) {
    const Composition wax = composer_.Compose(Styled(u"abcdef\r"), {Frame(140, 100)});
    ASSERT_EQ(wax.Lines().size(), 1u);
    ASSERT_EQ(wax.Lines()[0].runs.size(), 1u);
    const host::ComposedRun& run = wax.Lines()[0].runs[0];
    const int32_t n = run.textLength;
    ASSERT_EQ(n, 7);
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The part is cut to the run's 7 characters, the CR included. Start -5 with length 6 ends at 1
    // and leaves character 0, one box; -10 with the largest length covers all 7. The smallest
    // start plus the largest length ends at -1, before the run. The largest start plus 1 does not
    // fit 32 bits, so the end must not be computed as a plain int32_t sum.
    const struct {
        int32_t start, length, boxes;
    } cases[] = {
        {0, 3, 3},       {2, kMax, n - 2}, {n - 1, kMax, 1}, {kMax, kMax, 0}, {kMax, 1, 0},
        {-5, 6, 1},      {3, 0, 0},        {3, -2, 0},       {kMin, kMax, 0}, {-10, kMax, n},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(int32_t(Composition::GlyphBoxes(run, c.start, c.length).size()), c.boxes)
            << c.start << "+" << c.length;
    }
}

TEST_F(ComposerTest, IndexesBeyondTheComposedTextAreInNoFrame) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"overset text ";
    text += u"\r";
    // 40 points hold two lines of 12-point text (26.4 points); a third would need 40.8. The 521
    // characters therefore run far past the frame.
    const Composition wax = composer_.Compose(Styled(text), {Frame(100, 40)});
    ASSERT_TRUE(wax.IsOverset());
    const int32_t composed = wax.ComposedLength();
    EXPECT_EQ(wax.FrameOfIndex(composed - 1), 0);
    // The first character not composed, the last of the story, one past its end, far beyond it,
    // and a negative index: all must be answered alike.
    for (int32_t index : {composed, wax.TextLength() - 1, wax.TextLength(), wax.TextLength() + 10, -1}) {
        EXPECT_EQ(wax.FrameOfIndex(index), -1) << index;
        // The 7 is a marker no frame here could have, so the check below shows that a failed query
        // leaves the caller's value as it was.
        int32_t frame = 7, column = 7;
        EXPECT_FALSE(wax.ColumnOfIndex(index, &frame, &column));
        EXPECT_EQ(frame, 7);
        EXPECT_FALSE(wax.LineRangeOfIndex(index, nullptr, nullptr));
    }
    // Bounds of a range that runs past the composed text: what was composed.
    PMRect partial, composedOnly;
    // False says that part of the range was not composed, yet the rectangle is still filled with
    // the bounds of the three characters that were. A caller that needs the full range has to test
    // the result, not the rectangle.
    EXPECT_FALSE(wax.TextRangeBounds(composed - 3, wax.TextLength(), &partial));
    EXPECT_TRUE(wax.TextRangeBounds(composed - 3, composed, &composedOnly));
    EXPECT_EQ(partial, composedOnly);
    PMRect none;
    EXPECT_FALSE(wax.TextRangeBounds(composed, composed + 2, &none));
    EXPECT_GT(none.Left(), none.Right());  // nothing measured: inverted
}

// With no text there is nothing left over, so no line is made and no frame is reported even for
// index 0.
TEST_F(ComposerTest, AnEmptyStoryIsNotOverset) {
    const Composition wax = composer_.Compose(Styled(u""), kThread);
    EXPECT_FALSE(wax.IsOverset());
    EXPECT_TRUE(wax.Lines().empty());
    EXPECT_EQ(wax.FrameOfIndex(0), -1);
    // A story with no frame at all is overset.
    EXPECT_TRUE(composer_.Compose(Styled(u"x\r"), {}).IsOverset());
}

// Any index within a line yields the whole line, as "beta" in the middle of the first does. The
// space at which a line wraps belongs to the line before it, so the ranges join up without gaps,
// and a line's last character tells a wrap (space) from a forced break (LF) or a paragraph end
// (CR).
TEST_F(ComposerTest, LineRangeRunsUpToAndIncludingItsBreak) {
    const std::u16string text = u"alpha beta gamma delta\nepsilon\r";
    const Composition wax = composer_.Compose(Styled(text), {Frame(75, 200)});
    struct Case {
        std::u16string_view at;
        std::u16string_view line;
    };
    for (const Case& c : {Case{u"beta", u"alpha beta "}, Case{u"delta", u"gamma delta\n"},
                          Case{u"epsilon", u"epsilon\r"}}) {
        int32_t start = -1, length = -1;
        ASSERT_TRUE(wax.LineRangeOfIndex(int32_t(text.find(c.at)), &start, &length));
        EXPECT_EQ(text.substr(std::size_t(start), std::size_t(length)), c.line);
    }
    EXPECT_EQ(wax.LastCharactersOfLines(0), (std::vector<char16_t>{u' ', u'\n', u'\r'}));
}

// A paragraph that fitted its line whole is kept shaped; set later in a
// narrower column it breaks where a composer that never saw it breaks it.
TEST_F(ComposerTest, AParagraphSetWholeBreaksLaterAsAFreshOneDoes) {
    const StyledText text = Styled(u"alpha beta-gamma delta\u00A0epsilon zeta\r");
    // This call makes composer_ see the paragraph whole on one line. Without it the loop's first
    // width would merely compare two composers that both meet the text for the first time.
    ASSERT_EQ(composer_.Compose(text, {Frame(1000, 50)}).Lines().size(), 1u);
    for (const PMReal width : {90.0, 120.0, 160.0}) {
        Composer fresh(*catalog_);
        const Composition kept = composer_.Compose(text, {Frame(width, 400)});
        const Composition once = fresh.Compose(text, {Frame(width, 400)});
        ASSERT_GT(kept.Lines().size(), 1u) << width;
        ASSERT_EQ(kept.Lines().size(), once.Lines().size()) << width;
        for (std::size_t i = 0; i < kept.Lines().size(); ++i) {
            const int32_t start = kept.Lines()[i].textStart;
            EXPECT_EQ(start, once.Lines()[i].textStart) << width << " line " << i;
            EXPECT_EQ(kept.Lines()[i].textLength, once.Lines()[i].textLength) << width << " line " << i;
            // Lines start after a space or a hyphen, never inside a word or
            // after the no-break space.
            if (i > 0) {
                const char16_t before = text.text[std::size_t(start - 1)];
                EXPECT_TRUE(before == u' ' || before == u'-') << width << " line " << i;
            }
        }
    }
}

// The word offers no space or hyphen to break at, so it is cut wherever the 60 points are used up.
// Each line must take at least one character, or composing would not advance.
TEST_F(ComposerTest, AWordWiderThanTheColumnBreaksBetweenCharacters) {
    const Composition wax = composer_.Compose(Styled(u"Antidisestablishmentarianism\r"), {Frame(60, 200)});
    ASSERT_GE(wax.Lines().size(), 2u);
    for (const ComposedLine& line : wax.Lines()) {
        EXPECT_LE(line.width, 60 + 1e-9);
        EXPECT_GT(line.textLength, 0);
    }
    EXPECT_FALSE(wax.IsOverset());
}

// The two columns share 300 - 10 - 10 - 20 = 260 points, 130 each. The second starts at 10 + 130 +
// 20 = 160 and ends at 290, level with the right inset. Line positions are in the same coordinates
// as these bounds, so they include the insets.
TEST_F(ComposerTest, ColumnsAndInsets) {
    TextFrameGeometry frame = Frame(300, 100);
    frame.columns = 2;
    frame.gutter = 20;
    frame.insetLeft = frame.insetTop = frame.insetRight = frame.insetBottom = 10;
    EXPECT_DOUBLE_EQ(frame.ColumnWidth(), 130);
    EXPECT_DOUBLE_EQ(frame.ColumnHeight(), 80);
    std::u16string text;
    for (int i = 0; i < 30; ++i) text += u"column text ";
    text += u"\r";
    const Composition wax = composer_.Compose(Styled(text), {frame});
    ASSERT_EQ(wax.Frames()[0].columns.size(), 2u);
    const host::ComposedColumn& second = wax.Frames()[0].columns[1];
    ASSERT_GT(second.lineCount, 0);
    EXPECT_EQ(second.bounds, PMRect(160, 10, 290, 90));
    const ComposedLine& first = wax.Lines()[std::size_t(second.firstLine)];
    EXPECT_DOUBLE_EQ(first.x, 160);
    EXPECT_NEAR(first.y, 10 + first.ascent, 1e-9);
    int32_t f = -1, c = -1;
    ASSERT_TRUE(wax.ColumnOfIndex(first.textStart, &f, &c));
    EXPECT_EQ(f, 0);
    EXPECT_EQ(c, 1);
    for (const ComposedLine& line : wax.Lines()) {
        EXPECT_LE(line.y + line.descent, 90 + 1e-6);
        EXPECT_LE(line.x + line.width, wax.Frames()[0].columns[std::size_t(line.column)].bounds.Right() + 1e-6);
    }
}

// A 40-point line needs 40 points from ascent to descent, so the 20-point frame stays empty. The
// text must go on to the next frame instead of ending there as overset.
TEST_F(ComposerTest, TextSkipsAColumnTooSmallForIt) {
    const Composition wax = composer_.Compose(Styled(u"big\r", Style("Helvetica", 40)),
                                              {Frame(200, 20), Frame(200, 60)});
    EXPECT_FALSE(wax.IsOverset());
    EXPECT_EQ(wax.Frames()[0].textLength, 0);
    EXPECT_EQ(wax.FrameOfIndex(0), 1);
}

// A line's x is its share of the free width: centred, a line of 180 points in the 200-point column
// starts at 10. Justified, the first line is stretched to 200 and starts at 0, while the last
// keeps its natural width and is placed by lastShare.
TEST_F(ComposerTest, ParagraphAlignment) {
    const PMRect column(0, 0, 200, 100);
    struct Case {
        ParagraphAlignment alignment;
        PMReal leftShare;  // of the free width, on the first (full) line; last line
        PMReal lastShare;
    };
    const std::u16string text = u"Align these words within the column please\r";
    for (const Case& c : {Case{ParagraphAlignment::kLeft, 0, 0}, Case{ParagraphAlignment::kCenter, 0.5, 0.5},
                          Case{ParagraphAlignment::kRight, 1, 1}, Case{ParagraphAlignment::kJustifyLeft, 0, 0},
                          Case{ParagraphAlignment::kJustifyRight, 0, 1}}) {
        SCOPED_TRACE(int(c.alignment));
        const Composition wax =
            composer_.Compose(Styled(text, Style("Helvetica", 12), {c.alignment}), {Frame(column.Width(), 100)});
        // The checks need exactly one full line and one last line; a changed text or font that
        // breaks differently would make them meaningless.
        ASSERT_EQ(wax.Lines().size(), 2u);
        const ComposedLine& first = wax.Lines()[0];
        const ComposedLine& last = wax.Lines()[1];
        // Relies on the order of the enumerators: the justified alignments come from kJustifyLeft
        // onwards.
        const bool justified = c.alignment >= ParagraphAlignment::kJustifyLeft;
        if (justified) {
            EXPECT_NEAR(first.x, 0, 1e-9);
            EXPECT_NEAR(first.width, column.Width(), 1e-6);
            // The widened spaces are in the glyph advances a renderer uses.
            PMReal drawn = 0;
            for (const ComposedRun& run : first.runs) drawn += run.Width();
            EXPECT_GE(drawn, column.Width() - 1e-6);
        } else {
            EXPECT_NEAR(first.x, (column.Width() - first.width) * c.leftShare, 1e-9);
        }
        EXPECT_NEAR(last.x, (column.Width() - last.width) * c.lastShare, 1e-9);
    }
}

// Two lines take 8.748 + 14.4 + 3.252 = 26.4 of the 100 points. The remaining 73.6 go below for
// top, above for bottom, and are split 36.8 and 36.8 for centre.
TEST_F(ComposerTest, VerticalJustificationMovesTheColumnsLines) {
    for (VerticalJustification vj : {VerticalJustification::kTop, VerticalJustification::kCenter,
                                     VerticalJustification::kBottom}) {
        TextFrameGeometry frame = Frame(200, 100);
        frame.verticalJustification = vj;
        const Composition wax = composer_.Compose(Styled(u"one\rtwo\r"), {frame});
        ASSERT_EQ(wax.Lines().size(), 2u);
        const ComposedLine& first = wax.Lines().front();
        const ComposedLine& last = wax.Lines().back();
        const PMReal above = first.y - first.ascent;
        const PMReal below = 100 - (last.y + last.descent);
        switch (vj) {
            case VerticalJustification::kTop: EXPECT_NEAR(above, 0, 1e-9); break;
            case VerticalJustification::kCenter: EXPECT_NEAR(above, below, 1e-9); break;
            case VerticalJustification::kBottom: EXPECT_NEAR(below, 0, 1e-9); break;
        }
        // Runs hold their own baseline, so moving a line has to move its runs by the same amount
        // or they would be drawn at the old height.
        EXPECT_DOUBLE_EQ(first.runs.front().y, first.y);
    }
}

// Stops are counted from the column's left edge, here 5, not from the frame's. The "a" ends before
// 36, so "b" starts at 5 + 36 = 41; "b" ends before 72, so "column" starts at 77.
TEST_F(ComposerTest, TabsGoToTheDefaultStops) {
    TextFrameGeometry frame = Frame(300, 100);
    frame.insetLeft = 5;
    ParagraphStyle paragraph;
    paragraph.tabInterval = 36;
    const std::u16string text = u"a\tb\tcolumn\r";
    const Composition wax = composer_.Compose(Styled(text, Style("Helvetica", 12), paragraph), {frame});
    ASSERT_EQ(wax.Lines().size(), 1u);
    PMRect b, column;
    ASSERT_TRUE(wax.TextRangeBounds(2, 3, &b));
    ASSERT_TRUE(wax.TextRangeBounds(4, 10, &column));
    EXPECT_NEAR(b.Left(), 5 + 36, 1e-9);
    EXPECT_NEAR(column.Left(), 5 + 72, 1e-9);
}

TEST_F(ComposerTest, InlineObjectsTakeTheirSize) {
    StyledText styled = Styled(u"x\uFFFCy\r");
    // As checked below, these are the text index of the U+FFFC placeholder, the width, the height
    // and the ID that the composed run carries on.
    styled.inlineObjects.push_back({1, 40, 30, 4711});
    const Composition wax = composer_.Compose(styled, {Frame(200, 100)});
    ASSERT_EQ(wax.Lines().size(), 1u);
    const ComposedLine& line = wax.Lines()[0];
    // The object stands on the baseline with its full height above it. Its 30 points exceed the
    // text's ascent of 8.748, so they set the line's ascent and push the first baseline down to
    // 30.
    EXPECT_DOUBLE_EQ(line.ascent, 30);
    EXPECT_NEAR(line.y, 30, 1e-9);
    const ComposedRun* object = nullptr;
    for (const ComposedRun& run : line.runs) {
        if (run.inlineObject) object = &run;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->inlineObjectID, 4711);
    EXPECT_EQ(object->textStart, 1);
    EXPECT_DOUBLE_EQ(object->Width(), 40);
    EXPECT_NEAR(object->x, Width(u"x"), 1e-9);
}

TEST_F(ComposerTest, RunsCarryWhatARendererNeeds) {
    StyledText styled;
    styled.text = u"plain shifted\r";
    CharacterStyle plain = Style("Helvetica", 12);
    CharacterStyle shifted = Style("Helvetica", 12);
    shifted.baselineShift = 3;
    shifted.tracking = 100;  // a tenth of an em after each character
    shifted.fill = 0xFF0000;
    // "plain " has 6 characters and "shifted" with the CR has 8, which covers all 14. No paragraph
    // run is given, so the paragraph takes the defaults.
    styled.characterRuns = {{6, plain}, {8, shifted}};
    const Composition wax = composer_.Compose(styled, {Frame(300, 100)});
    ASSERT_EQ(wax.Lines().size(), 1u);
    const ComposedLine& line = wax.Lines()[0];
    ASSERT_EQ(line.runs.size(), 2u);
    const ComposedRun& first = line.runs[0];
    const ComposedRun& second = line.runs[1];
    EXPECT_EQ(first.face, Helvetica());
    EXPECT_DOUBLE_EQ(first.pointSize, 12);
    EXPECT_DOUBLE_EQ(first.y, line.y);
    // y grows downwards, so a positive shift, which raises the text, is subtracted. The line's own
    // baseline stays where it was.
    EXPECT_DOUBLE_EQ(second.y, line.y - 3);
    EXPECT_EQ(second.fill, 0xFF0000u);
    EXPECT_NEAR(second.x, first.x + first.Width(), 1e-9);
    // "shifted" plus the CR: seven characters tracked, the CR not.
    EXPECT_NEAR(second.Width(), Width(u"shifted") + 7 * 1.2, 1e-6);
    const FontFile file(Helvetica().file);
    EXPECT_EQ(unsigned(first.glyphs[0].glyph), file.GlyphOf('p'));
    EXPECT_EQ(second.glyphs.back().glyph, -1);  // the paragraph end draws nothing
}

TEST_F(ComposerTest, AttributeRunsApplyAsGiven) {
    StyledText styled;
    styled.text = u"Big small\rleft\rright\r";
    // A run with a negative length is skipped: its 99 points must not show up, and the 7
    // characters after "Big" are set at the default 12 points.
    styled.characterRuns = {{3, Style("Helvetica", 24)}, {-5, Style("Helvetica", 99)}};  // the rest: defaults
    ParagraphStyle right;
    right.alignment = ParagraphAlignment::kRight;
    // The first 10 characters are paragraph one and the next 5 paragraph two, both left-aligned;
    // the empty run between them has no effect. The largest length stands for the rest, so adding
    // it to the position reached must not overflow.
    styled.paragraphRuns = {{10, {}}, {0, right}, {5, {}}, {std::numeric_limits<int32_t>::max(), right}};
    const Composition wax = composer_.Compose(styled, {Frame(200, 200)});
    ASSERT_EQ(wax.Lines().size(), 3u);
    const ComposedLine& first = wax.Lines()[0];
    ASSERT_EQ(first.runs.size(), 2u);
    EXPECT_DOUBLE_EQ(first.runs[0].pointSize, 24);
    EXPECT_DOUBLE_EQ(first.runs[1].pointSize, 12);
    // The largest size on the line decides its automatic leading: 28.8 points from "Big", not 14.4
    // from " small".
    EXPECT_DOUBLE_EQ(first.leading, 24 * 1.2);
    EXPECT_DOUBLE_EQ(wax.Lines()[1].x, 0);
    EXPECT_NEAR(wax.Lines()[2].x + wax.Lines()[2].width, 200, 1e-9);
}

// The count is kept between 1 and 40, and the width follows the bounded count: 4000 / 40 = 100.
// Composing makes an entry per column, so an unbounded count would ask for about two thousand
// million of them.
TEST_F(ComposerTest, AColumnCountFromADamagedFileIsBounded) {
    TextFrameGeometry frame = Frame(4000, 100);
    frame.columns = std::numeric_limits<int32_t>::max();
    frame.gutter = 0;
    EXPECT_EQ(frame.ColumnCount(), TextFrameGeometry::kMaxColumns);
    EXPECT_DOUBLE_EQ(frame.ColumnWidth(), 100);
    EXPECT_EQ(composer_.Compose(Styled(u"x\r"), {frame}).Frames()[0].columns.size(), 40u);
    frame.columns = -3;
    EXPECT_EQ(frame.ColumnCount(), 1);
}

TEST_F(ComposerTest, AMissingFamilyIsSetInTheDefaultFace) {
    const Composition wax = composer_.Compose(Styled(u"text\r", Style("Corvane No Such Family", 12)), {Frame(200, 50)});
    ASSERT_EQ(wax.Lines().size(), 1u);
    // The run names the face really used, not the family asked for, so a caller can tell that a
    // font was replaced.
    EXPECT_EQ(wax.Lines()[0].runs[0].face.family, Text("Nimbus Sans"));
}

// One style still gives three runs, because a run has a single face: "a", the alef from another
// face, and the paragraph end back in the first. A glyph above 0 shows that the other face really
// has the character, as glyph 0 is the missing-glyph box.
TEST_F(ComposerTest, CharactersTheFaceLacksFallBackToAnotherFace) {
    const Composition wax = composer_.Compose(Styled(u"a\u05D0\r"), {Frame(200, 50)});  // Hebrew alef
    ASSERT_EQ(wax.Lines().size(), 1u);
    const std::vector<ComposedRun>& runs = wax.Lines()[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, Helvetica());
    EXPECT_NE(runs[1].face.file, Helvetica().file);
    EXPECT_EQ(runs[1].textStart, 1);
    EXPECT_GT(runs[1].glyphs.at(0).glyph, 0);
    EXPECT_EQ(runs[2].face, Helvetica());  // the paragraph end
}

TEST_F(ComposerTest, ADocumentsOwnFaceIsTheOneComposed) {
    // A catalog of its own, so that the added folder does not change the shared one for the tests
    // that follow.
    FontCatalog catalog;
    Composer composer(catalog);
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Composer Fonts";
    std::filesystem::create_directories(folder);
    // Copies the face the catalog already finds for "Helvetica", so both offer the same font and
    // only the path can tell which was used.
    std::filesystem::copy_file(Helvetica().file, folder / "NimbusSans-Regular.otf",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(catalog.AddFolder(folder), 1);
    const Composition wax = composer.Compose(Styled(u"text\r"), {Frame(200, 50)});
    ASSERT_EQ(wax.Lines().size(), 1u);
    EXPECT_EQ(std::filesystem::path(wax.Lines()[0].runs[0].face.file).parent_path(),
              std::filesystem::canonical(folder));
}

// One composer over fonts that come and go: what it resolved and shaped
// with the fonts before is never what it sets after.
TEST_F(ComposerTest, OneComposerFollowsFontsAddedAndRemoved) {
    FontCatalog catalog;
    Composer composer(catalog);
    const StyledText text = Styled(u"ABC DEF\r", Style("KVTTestDocumentFont", 12));
    // Composes the same text again on each call and names the file its first run was set from. The
    // fallback text avoids indexing into an empty composition.
    auto setIn = [&] {
        const Composition wax = composer.Compose(text, {Frame(200, 50)});
        return wax.Lines().empty() || wax.Lines()[0].runs.empty() ? std::string("(none)")
                                                                   : wax.Lines()[0].runs[0].face.file;
    };
    // Composing before the folder is added matters: it gives the composer an outcome for this
    // family that must be dropped once the real font appears.
    const std::string before = setIn();
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "Composer Added Fonts";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_FONT_DIR) / "KVTTestDocumentFont.otf",
                               folder / "KVTTestDocumentFont.otf", std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(catalog.AddFolder(folder), 1);
    const std::string added = setIn();
    EXPECT_EQ(std::filesystem::path(added).parent_path(), std::filesystem::canonical(folder));
    ASSERT_TRUE(catalog.RemoveFolder(folder));
    // Removing the folder has to undo both the lookup and the shaping: a kept result would still
    // point to the removed folder's file.
    EXPECT_EQ(setIn(), before);
}

// Bar codes as text: rows of 2-D font characters separated by LF, set solid.
class BarCodeTextTest : public ComposerTest {
protected:
    // Passes the size as leading too. With automatic leading, 10-point rows would stand 12 points
    // apart and leave 2-point gaps across the symbol.
    StyledText Symbol(const std::u16string& rows, PMReal size) {
        return Styled(rows, Style("KVTBarCode2D-Regular", size, size));
    }
};

TEST_F(BarCodeTextTest, RowsSetSolidAbut) {
    const Composition wax = composer_.Compose(Symbol(u"AHPD\nPPAA\nDHAP\r", 10), {Frame(100, 30)});
    ASSERT_FALSE(wax.IsOverset());
    ASSERT_EQ(wax.Lines().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const ComposedLine& line = wax.Lines()[i];
        EXPECT_NEAR(line.y, 8 + 10.0 * PMReal(i), 1e-9);  // ascent 0.8 em, then one em per row
        EXPECT_NEAR(line.y - line.ascent, 10.0 * PMReal(i), 1e-9);
        EXPECT_NEAR(line.y + line.descent, 10.0 * PMReal(i + 1), 1e-9);
        EXPECT_NEAR(line.width, 10, 1e-9);  // four columns of 2.5 points
        for (const host::ComposedGlyph& glyph : line.runs[0].glyphs) {
            // The LF and CR at the row ends have glyph -1 and are no modules, so the column width
            // is not expected of them.
            if (glyph.glyph >= 0) {
                EXPECT_NEAR(glyph.advance, 2.5, 1e-9);
            }
        }
    }
    EXPECT_EQ(wax.LastCharactersOfLines(0), (std::vector<char16_t>{u'\n', u'\n', u'\r'}));
    // Three lines but no wrap, since each row ends at its own break character.
    EXPECT_FALSE(wax.TextWraps(0, wax.TextLength()));
    // A hair larger and the last row no longer fits.
    EXPECT_TRUE(composer_.Compose(Symbol(u"AHPD\nPPAA\nDHAP\r", 10.01), {Frame(100, 30)}).IsOverset());
}

TEST_F(BarCodeTextTest, ARowTooWideForTheColumnWraps) {
    // Two characters of 2.5 points fit in 6 points and a third would need 7.5, so each row of four
    // becomes two lines. The first line then ends in a bar-code character instead of LF, which is
    // how a wrapped row can be recognised.
    const Composition wax = composer_.Compose(Symbol(u"AAAA\nPPPP\r", 10), {Frame(6, 100)});
    const std::vector<char16_t> last = wax.LastCharactersOfLines(0);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(last[0], u'A');  // a row of characters wrapped
    EXPECT_TRUE(wax.TextWraps(0, wax.TextLength()));
}

TEST_F(BarCodeTextTest, FillingAColumnByItsHeight) {
    // A 21-column, 6-row symbol in a 100 x 80 column: the height wins,
    // 80 / 6 cut to 13.33 points.
    std::u16string rows;
    // LF between the rows keeps the symbol one paragraph; the last row ends it with CR.
    for (int row = 0; row < 6; ++row) rows += std::u16string(21, u'A') + (row < 5 ? u"\n" : u"\r");
    TextFrameGeometry frame = Frame(110, 90);
    frame.insetLeft = frame.insetRight = frame.insetTop = frame.insetBottom = 5;
    ASSERT_DOUBLE_EQ(frame.ColumnWidth(), 100);
    ASSERT_DOUBLE_EQ(frame.ColumnHeight(), 80);
    // Six rows of 13.33 points take 79.98 of the 80, and 21 columns of a quarter em take about 70
    // of the 100. At 13.34 the rows need 80.04 and the last is overset.
    const Composition fits = composer_.Compose(Symbol(rows, 13.33), {frame});
    EXPECT_FALSE(fits.IsOverset());
    EXPECT_EQ(fits.Lines().size(), 6u);
    EXPECT_FALSE(fits.TextWraps(0, fits.TextLength()));
    EXPECT_TRUE(composer_.Compose(Symbol(rows, 13.34), {frame}).IsOverset());
}

// One line cannot wrap, and a paragraph of two lines does. The last check asks about a range too
// short to run over a line end, so the answer is no even though the paragraph around it wraps.
TEST_F(ComposerTest, TextWrapsOnlyWhenAParagraphRunsOverLines) {
    EXPECT_FALSE(composer_.Compose(Styled(u"AB\r"), {Frame(200, 50)}).TextWraps(0, 3));
    const Composition wrapped = composer_.Compose(Styled(u"two words\r"), {Frame(40, 50)});
    ASSERT_EQ(wrapped.Lines().size(), 2u);
    EXPECT_TRUE(wrapped.TextWraps(0, wrapped.TextLength()));
    EXPECT_FALSE(wrapped.TextWraps(0, 1));  // shorter than two characters
}

}  // namespace
