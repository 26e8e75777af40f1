// Stories composed into their real frames: the composer's input built from
// the text model, threading, overset, the frame of an index and the bounds
// of a text range.
#include "TextTestSupport.h"
#include "ThreadedFramesTest.h"

#include "IComposition.h"
#include "IFontManager.h"
#include "IHierarchy.h"
#include "IStoryFrameList.h"
#include "LayoutModel.h"
#include "StoryComposition.h"

#include <filesystem>
#include "ITextFontUtils.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;
using namespace host;

namespace {

// Composes the text of a story threaded through three frames and checks the line breaks, frame
// lookup, overset state, damage tracking and range bounds that come out. Tests edit the story, ask
// for its composition and reduce that to a list of Break values, which can be compared after the
// composition has been dropped or replaced. Others read the styled text handed to the composer, or
// change the available fonts between two compositions. Text indexes count the story's closing
// mark, so the last typed character stands at Total() - 2.
struct Break {
    int32_t start, length, frame;
    friend bool operator==(const Break&, const Break&) = default;
};

// Copies plain numbers out of the lines, so the result stays valid for comparison when the story
// is composed again. Glyphs and fonts are left out: two compositions with equal breaks may still
// differ in their faces.
std::vector<Break> Breaks(const Composition& wax) {
    std::vector<Break> out;
    for (const ComposedLine& line : wax.Lines()) out.push_back({line.textStart, line.textLength, line.frame});
    return out;
}

class StoryCompositionTest : public ThreadedFramesTest {
protected:
    UID TextItem(const UIDRef& frame) { return TextItemUID(frame); }
};

TEST_F(StoryCompositionTest, AThreadedStoryFlowsThroughItsFramesAndGoesOverset) {
    ASSERT_EQ(Insert(story, 0, u"one two three four five six"), 0);
    const auto wax = ComposeStory(DB(), story.GetUID(), true);
    ASSERT_NE(wax, nullptr);
    ASSERT_EQ(wax->Frames().size(), 3u);
    EXPECT_FALSE(wax->IsOverset());
    EXPECT_FALSE(IsStoryOverset(DB(), story.GetUID(), 1));
    EXPECT_EQ(FrameIndexOfTextIndex(DB(), story.GetUID(), 0), 0);
    // The text has 27 characters and the closing mark makes 28, so this is index 24, the "s" of
    // "six".
    const int32_t lastWord = Total() - 4;  // the "six"
    const int32_t before = FrameIndexOfTextIndex(DB(), story.GetUID(), lastWord);
    ASSERT_GE(before, 0);

    // Text added in the first frame pushes the rest on into the next frames.
    ASSERT_EQ(Insert(story, 0, u"alpha beta gamma delta "), 0);
    // The insertion added 23 characters in front, so Total() - 4 is now 47, still the "s" of the
    // same word.
    const int32_t after = FrameIndexOfTextIndex(DB(), story.GetUID(), Total() - 4);
    EXPECT_GT(after, before);
    EXPECT_EQ(FrameIndexOfTextIndex(DB(), story.GetUID(), 0), 0);

    // Fill the last frame: the overset test flips, asked with either flag
    // (both answer the text as it stands).
    int32_t guard = 0;
    // The guard allows at most 40 insertions, so a story that never goes overset fails the
    // assertion after the loop instead of hanging the test.
    while (!IsStoryOverset(DB(), story.GetUID(), 0) && guard++ < 40) {
        // Total() - 1 is the index of the closing mark, so the words go in just before it, at the
        // end of the text.
        ASSERT_EQ(Insert(story, Total() - 1, u" more words"), 0);
        EXPECT_EQ(IsStoryOverset(DB(), story.GetUID(), 0), IsStoryOverset(DB(), story.GetUID(), 1));
    }
    ASSERT_TRUE(IsStoryOverset(DB(), story.GetUID(), 1));
    EXPECT_TRUE(IsFrameChainOverset(DB(), TextItem(third), 1));
    EXPECT_TRUE(IsFrameChainOverset(DB(), third.GetUID(), 0));  // by its spline too
    // Asked through the first frame, the answer is for the whole chain, although the text runs out
    // of room in the last one.
    EXPECT_TRUE(IsFrameChainOverset(DB(), TextItem(first), 0));
    // Overset text is in no frame.
    EXPECT_EQ(FrameIndexOfTextIndex(DB(), story.GetUID(), Total() - 2), -1);

    // Removing text empties the last frame again.
    ASSERT_EQ(Delete(story, 10, Total() - 11), 0);
    // The deletion starts at 10 and takes Total() - 11 characters, so ten characters and the
    // closing mark remain.
    EXPECT_FALSE(IsStoryOverset(DB(), story.GetUID(), 1));
    EXPECT_FALSE(IsFrameChainOverset(DB(), TextItem(first), 0));
}

TEST_F(StoryCompositionTest, RecomposingGivesTheSameBreaksAndFollowsTheFrames) {
    ASSERT_EQ(Insert(story, 0, u"The quick brown fox jumps over the lazy dog\rand runs away"), 0);
    const auto wax = ComposeStory(DB(), story.GetUID(), true);
    ASSERT_NE(wax, nullptr);
    const std::vector<Break> once = Breaks(*wax);
    // At least three lines are needed for the comparison of breaks to mean much.
    ASSERT_GT(once.size(), 2u);
    EXPECT_EQ(ComposeStory(DB(), story.GetUID(), true), wax);  // unchanged: kept
    // Without this the next call would hand back the kept object, as the line above shows, and the
    // breaks would be compared with themselves.
    ForgetCompositions(DB());
    const auto again = ComposeStory(DB(), story.GetUID(), true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Breaks(*again), once);

    // The frames as the composer sees them: their path sizes.
    const std::vector<TextFrameGeometry> frames = StoryFrameGeometries(DB(), story.GetUID());
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(frames[0].width, 120);
    EXPECT_DOUBLE_EQ(frames[0].height, 32);
}

TEST_F(StoryCompositionTest, TheCompositionInterfaceRecomposesAStoryOrADocument) {
    ASSERT_EQ(Insert(story, 0, u"one two three four five six seven eight nine ten eleven twelve"), 0);
    InterfacePtr<IComposition> storyComposition(InstantiateAs<IComposition>(story));
    InterfacePtr<IComposition> docComposition(InstantiateAs<IComposition>(doc.Doc()));
    ASSERT_TRUE(storyComposition);
    ASSERT_TRUE(docComposition);
    // Never composed: damaged from its start.
    EXPECT_EQ(storyComposition->GetDamageStart(), 0);
    EXPECT_EQ(docComposition->GetDamageStart(), 0);
    ASSERT_EQ(storyComposition->Recompose(), 0);
    // -1 means that nothing is damaged; otherwise the value is the text index from which the story
    // has to be composed again.
    EXPECT_EQ(storyComposition->GetDamageStart(), -1);
    const std::vector<Break> once = Breaks(*ComposeStory(DB(), story.GetUID(), false));
    // Despite its name this marks the story as damaged from the given index. The text is
    // unchanged, so recomposing must arrive at the same breaks.
    storyComposition->ResetDamage(0);
    EXPECT_EQ(storyComposition->GetDamageStart(), 0);
    ASSERT_EQ(storyComposition->Recompose(), 0);
    EXPECT_EQ(storyComposition->GetDamageStart(), -1);
    EXPECT_EQ(Breaks(*ComposeStory(DB(), story.GetUID(), false)), once);

    // An edit damages the story from the paragraph it changed; the next
    // question answers the edited text.
    ASSERT_EQ(Insert(story, 0, u"zero "), 0);
    // The insertion lies in the first paragraph, so the damage starts at 0. The document's
    // interface reports the damage of its story as well.
    EXPECT_EQ(storyComposition->GetDamageStart(), 0);
    EXPECT_EQ(docComposition->GetDamageStart(), 0);
    docComposition->ResetDamage(0);
    ASSERT_EQ(docComposition->Recompose(), 0);
    const std::vector<Break> edited = Breaks(*ComposeStory(DB(), story.GetUID(), false));
    EXPECT_NE(edited, once);
    EXPECT_EQ(edited.front().start, 0);
    ASSERT_EQ(Insert(story, 0, u"minus "), 0);
    ASSERT_EQ(docComposition->Refresh(), 0);
    EXPECT_NE(Breaks(*ComposeStory(DB(), story.GetUID(), false)), edited);
}

TEST_F(StoryCompositionTest, RangeBoundsMatchTheGlyphBoxesAndUncomposedIndexesHaveNoFrame) {
    ASSERT_EQ(Insert(story, 0, u"Hello wide world"), 0);
    const auto wax = ComposeStory(DB(), story.GetUID(), true);
    ASSERT_NE(wax, nullptr);
    // The range is half open: "Hello " takes 0 to 5, "wide" 6 to 9, and 10 is the first index
    // after it.
    const int32_t start = 6, end = 10;  // "wide"
    // An inside-out rectangle, so the first box replaces all four edges. If no box is found the
    // width stays negative and the assertion after the loops fails.
    PMRect expected(1e9, 1e9, -1e9, -1e9);
    // Only the line holding the start is measured, so the expected box is right only while the
    // whole word stands on one line.
    const ComposedLine& line = wax->Lines().at(static_cast<std::size_t>(wax->LineOfIndex(start)));
    for (const ComposedRun& run : line.runs) {
        // Cuts the range down to the part inside this run, passed as a start and a count. A run
        // over 0 to 15 gives start 6 and count 10 - 6 = 4; a run ending just before 6 gives count
        // 0.
        for (const PMRect& box : Composition::GlyphBoxes(run, std::max(start, run.textStart),
                                                         std::min(end, run.textStart + run.textLength) -
                                                             std::max(start, run.textStart))) {
            expected = PMRect(std::min(expected.Left(), box.Left()), std::min(expected.Top(), box.Top()),
                              std::max(expected.Right(), box.Right()), std::max(expected.Bottom(), box.Bottom()));
        }
    }
    ASSERT_GT(expected.Width(), 0);
    // Glyph boxes are relative to the frame, while the range bounds share the coordinates of the
    // path box, so its left and top are added to the expected edges below.
    const PMRect frameBox = layout::PathBox(DB(), first.GetUID());
    PMRect bounds;
    ASSERT_EQ(TextRangeBounds(DB(), story.GetUID(), start, end, &bounds), 0);
    EXPECT_NEAR(bounds.Left(), expected.Left() + frameBox.Left(), 1e-6);
    EXPECT_NEAR(bounds.Right(), expected.Right() + frameBox.Left(), 1e-6);
    EXPECT_NEAR(bounds.Top(), expected.Top() + frameBox.Top(), 1e-6);
    EXPECT_NEAR(bounds.Bottom(), expected.Bottom() + frameBox.Top(), 1e-6);
    // "wide" stands after "Hello " and is narrower than the frame.
    EXPECT_GT(bounds.Left(), frameBox.Left());
    EXPECT_LT(bounds.Width(), frameBox.Width());

    // A range past the composed text measures what there is and says so.
    EXPECT_EQ(TextRangeBounds(DB(), story.GetUID(), start, Total() + 10, &bounds), 1);
    EXPECT_GE(bounds.Right(), bounds.Left());
    EXPECT_EQ(FrameIndexOfTextIndex(DB(), story.GetUID(), Total() + 3), -1);
    // The story has three frames, so 7 cannot be a real frame index; finding it unchanged shows
    // that a failed lookup leaves the output alone.
    int32_t frame = 7, column = 7;
    EXPECT_FALSE(ColumnOfTextIndex(DB(), story.GetUID(), Total() + 3, &frame, &column));
    EXPECT_EQ(frame, 7);
    EXPECT_TRUE(ColumnOfTextIndex(DB(), story.GetUID(), 0, &frame, &column));
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(column, 0);
    // Not a story.
    EXPECT_EQ(FrameIndexOfTextIndex(DB(), first.GetUID(), 0), -1);
    // A frame's UID in place of a story's gives a null composition, just as the frame lookup gives
    // -1.
    EXPECT_EQ(ComposeStory(DB(), first.GetUID(), true), nullptr);
}

TEST_F(StoryCompositionTest, TheInputCarriesTheAttributesInEffect) {
    ASSERT_EQ(Insert(story, 0, u"big small\rnext"), 0);
    ASSERT_EQ(Apply(story, 0, 3, List({Real(kTextAttrPointSizeBoss, 30)})), 0);
    // Applied to one character, yet alignment belongs to the paragraph: the run checked below
    // covers all 10 characters of "big small" and its mark.
    ASSERT_EQ(Apply(story, 0, 1, List({Int(kTextAttrAlignmentBoss, 3)})), 0);
    const StyledText input = StoryStyledText(DB(), story.GetUID());
    // The closing mark reaches the composer as an ordinary "\r", so the last paragraph ends like
    // the others.
    EXPECT_EQ(input.text, u"big small\rnext\r");
    ASSERT_GE(input.characterRuns.size(), 2u);
    EXPECT_EQ(input.characterRuns[0].length, 3);
    EXPECT_DOUBLE_EQ(input.characterRuns[0].style.pointSize, 30);
    EXPECT_NE(input.characterRuns[1].style.pointSize, 30);
    ASSERT_GE(input.paragraphRuns.size(), 2u);
    EXPECT_EQ(input.paragraphRuns[0].length, 10);
    EXPECT_EQ(input.paragraphRuns[0].style.alignment, ParagraphAlignment::kJustifyFull);
    EXPECT_EQ(input.paragraphRuns[1].style.alignment, ParagraphAlignment::kLeft);
    int32_t total = 0;
    // The runs must cover the text without gap or overlap, closing mark included: here 15
    // characters, of which the first run takes 3.
    for (const CharacterRun& run : input.characterRuns) total += run.length;
    EXPECT_EQ(total, Total());
    // A value read before reads as what the story holds now.
    for (const PMReal size : {14.0, 30.0, 14.0}) {
        // The third pass returns to 14 after 30, so an answer left over from either earlier size
        // would show.
        ASSERT_EQ(Apply(story, 0, 3, List({Real(kTextAttrPointSizeBoss, size)})), 0);
        const StyledText now = StoryStyledText(DB(), story.GetUID());
        ASSERT_FALSE(now.characterRuns.empty());
        EXPECT_DOUBLE_EQ(now.characterRuns[0].style.pointSize, size);
    }

    // The text model numbers alignments otherwise than the composer.
    const std::pair<int32_t, ParagraphAlignment> table[] = {
        {0, ParagraphAlignment::kLeft},         {1, ParagraphAlignment::kCenter},
        {2, ParagraphAlignment::kRight},        {3, ParagraphAlignment::kJustifyFull},
        {4, ParagraphAlignment::kJustifyLeft},  {5, ParagraphAlignment::kJustifyCenter},
        {6, ParagraphAlignment::kJustifyRight}, {7, ParagraphAlignment::kLeft},
        {8, ParagraphAlignment::kLeft},         {9, ParagraphAlignment::kRight},
        {-1, ParagraphAlignment::kLeft},        {42, ParagraphAlignment::kLeft}};
    // Model values 7 and 8 fall to left and 9 to right, while -1 and 42, outside the numbering,
    // also give left. The value is printed because all twelve checks share this line.
    for (const auto& [model, composer] : table) EXPECT_EQ(ComposerAlignment(model), composer) << model;
}

// Fonts that come or go (a document's fonts folder) change what the same
// text is set in: recomposing must not answer what the old fonts set.
TEST_F(StoryCompositionTest, RecomposingFollowsFontsAddedAndRemoved) {
    const PMString family("KVTTestDocumentFont", PMString::kNoTranslate);
    ASSERT_EQ(Insert(story, 0, u"ABC DEF"), 0);
    // The font is applied by name while the family is still unavailable; the story keeps the
    // request, which takes effect once the font arrives.
    ASSERT_EQ(Session<ITextFontUtils>()->ApplyFont(story, 0, 3, family, PMString()), 0);
    // Composes again on each call and reads the face of the very first run, which lies in the
    // "ABC" given the font. With no line or run it returns a readable placeholder rather than
    // indexing an empty list.
    auto familyAtStart = [&] {
        const auto wax = ComposeStory(DB(), story.GetUID(), true);
        if (!wax || wax->Lines().empty() || wax->Lines()[0].runs.empty()) return std::string("(none)");
        return wax->Lines()[0].runs[0].face.family.GetUTF8String();
    };
    InterfacePtr<IFontManager> fonts = Session<IFontManager>();
    ASSERT_TRUE(fonts);
    // A precondition: were the family already installed, adding the folder would change nothing
    // and the test would prove nothing.
    ASSERT_FALSE(fonts->IsFamilyAvailable(family));
    EXPECT_NE(familyAtStart(), "KVTTestDocumentFont");

    const auto folder = hosttest::TestHome::Current() / "text" / "added fonts";
    std::filesystem::create_directories(folder);
    // Overwriting lets the test run again over a copy left in the folder; by default copy_file
    // fails when the target exists.
    std::filesystem::copy_file(std::filesystem::path(CORVANE_TEST_FONT_DIR) / "KVTTestDocumentFont.otf",
                               folder / "KVTTestDocumentFont.otf", std::filesystem::copy_options::overwrite_existing);
    ASSERT_GT(fonts->AddFontFolder(folder), 0);
    // The story was not edited since the last call, so a composition kept on the strength of
    // unchanged text alone would still report the old face.
    EXPECT_EQ(familyAtStart(), "KVTTestDocumentFont");

    ASSERT_TRUE(fonts->RemoveFontFolder(folder));
    // The font file is still on disk; taking its folder out of the font manager must be enough to
    // change the face.
    EXPECT_NE(familyAtStart(), "KVTTestDocumentFont");
}

}  // namespace
