// Compositions that are always current and never dangle: every question
// answers the text as it stands (after an edit, a rollback, an undo)
// without an explicit recompose; a composition held stays as it was; an
// unchanged story is never composed twice; what a composition keeps from an
// earlier one is what composing all of it gives.
#include "TextTestSupport.h"
#include "ThreadedFramesTest.h"

#include <memory>

#include "Composer.h"
#include "FontManager.h"
#include "IComposedLines.h"
#include "IComposition.h"
#include "ITextFrameOptions.h"
#include "StoryComposition.h"

using namespace texttest;
using namespace host;

namespace {

// Everything a renderer draws from, line by line.
void ExpectSameSetting(const Composition& a, const Composition& b) {
    // Sizes are asserted before the indexed loops, because the loops below index b with the bounds
    // of a. A failed ASSERT leaves this helper alone, not the test that called it, so the caller
    // goes on after a mismatch.
    ASSERT_EQ(a.Lines().size(), b.Lines().size());
    EXPECT_EQ(a.ComposedLength(), b.ComposedLength());
    for (std::size_t l = 0; l < a.Lines().size(); ++l) {
        const ComposedLine& x = a.Lines()[l];
        const ComposedLine& y = b.Lines()[l];
        EXPECT_EQ(x.textStart, y.textStart) << "line " << l;
        EXPECT_EQ(x.textLength, y.textLength) << "line " << l;
        EXPECT_EQ(x.frame, y.frame) << "line " << l;
        EXPECT_EQ(x.column, y.column) << "line " << l;
        // Positions and advances are compared with EXPECT_DOUBLE_EQ, which allows four units in
        // the last place. Kept lines and freshly set ones must therefore agree to rounding, not
        // just look alike.
        EXPECT_DOUBLE_EQ(x.x, y.x) << "line " << l;
        EXPECT_DOUBLE_EQ(x.y, y.y) << "line " << l;
        ASSERT_EQ(x.runs.size(), y.runs.size()) << "line " << l;
        for (std::size_t r = 0; r < x.runs.size(); ++r) {
            const ComposedRun& p = x.runs[r];
            const ComposedRun& q = y.runs[r];
            EXPECT_EQ(p.textStart, q.textStart);
            EXPECT_DOUBLE_EQ(p.x, q.x);
            EXPECT_DOUBLE_EQ(p.y, q.y);
            EXPECT_DOUBLE_EQ(p.pointSize, q.pointSize);
            ASSERT_EQ(p.glyphs.size(), q.glyphs.size());
            for (std::size_t g = 0; g < p.glyphs.size(); ++g) {
                EXPECT_EQ(p.glyphs[g].glyph, q.glyphs[g].glyph);
                EXPECT_DOUBLE_EQ(p.glyphs[g].advance, q.glyphs[g].advance);
                // The text index ties a glyph to its character. A line kept after an earlier
                // insertion would have the right shapes but stale indexes if they were not moved
                // along with the text, and this is where that shows.
                EXPECT_EQ(p.glyphs[g].textIndex, q.glyphs[g].textIndex);
            }
        }
    }
    for (std::size_t f = 0; f < a.Frames().size() && f < b.Frames().size(); ++f) {
        EXPECT_EQ(a.Frames()[f].textStart, b.Frames()[f].textStart);
        EXPECT_EQ(a.Frames()[f].textLength, b.Frames()[f].textLength);
        for (std::size_t c = 0; c < a.Frames()[f].columns.size(); ++c) {
            EXPECT_EQ(a.Frames()[f].columns[c].firstLine, b.Frames()[f].columns[c].firstLine);
            EXPECT_EQ(a.Frames()[f].columns[c].lineCount, b.Frames()[f].columns[c].lineCount);
        }
    }
}

class CurrentCompositionTest : public ::testing::Test {
protected:
    // The host is declared before the document, so it is built first and destroyed last. The
    // document needs it during both.
    hosttest::TestHost host{NoPlugIns()};
    hosttest::DocumentFixture doc;

    IDataBase* DB() { return doc.DB(); }
    InterfacePtr<ITextUtils> Utils() { return Session<ITextUtils>(); }
    // The answer is -1 when the story has no line interface, which keeps that case apart from a
    // story with no lines.
    int32_t LineCount(const UIDRef& story) {
        InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
        return lines ? lines->GetLineCount() : -1;
    }
    // Gives the text index just past the last line that was set, or -1 if there is no such line.
    // Where the text fits, this equals TotalLength; where it is overset, it is smaller, because
    // the tail is in no line.
    int32_t LastComposed(const UIDRef& story) {
        InterfacePtr<IComposedLines> lines(InstantiateAs<IComposedLines>(story));
        IComposedLines::LineInfo line;
        if (!lines || !lines->GetLine(lines->GetLineCount() - 1, &line)) return -1;
        return line.textStart + line.textLength;
    }
    // A story in a new frame of `bounds`, holding `text`.
    UIDRef FramedStory(const PMRect& bounds, std::u16string_view text) {
        const UIDRef frame = NewFrame(DB(), bounds);
        const UIDRef story = StoryOfFrame(frame);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. Callers
        // that need a real story therefore check ExistsInDB themselves. Empty text leaves the new
        // story untouched.
        if (story.ExistsInDB() && !text.empty()) {
            EXPECT_EQ(Insert(story, 0, text), 0);
        }
        return story;
    }
};

// The separators go between words and not after the last, so the length is count * word + count -
// 1. Words(30, u"alpha") has 150 + 29 = 179 characters, and the tests below compute paragraph
// starts from that.
std::u16string Words(int count, std::u16string_view word = u"word") {
    std::u16string text;
    for (int n = 0; n < count; ++n) {
        if (n) text += u' ';
        text += word;
    }
    return text;
}

TEST_F(CurrentCompositionTest, QueriesAnswerTheTextAsItStandsAfterEditsRollbacksAndUndo) {
    const UIDRef story = FramedStory(PMRect(0, 0, 200, 40), u"fits in its frame");
    ASSERT_TRUE(story.ExistsInDB());
    InterfacePtr<ITextUtils> utils = Utils();
    ASSERT_FALSE(utils->IsStoryOverset(story, 0));
    const int32_t linesBefore = LineCount(story);
    const int32_t lengthBefore = Model(story)->TotalLength();
    // The counts taken here are the baseline for the undo and the rollback further down. Starting
    // from exactly one line makes the growth check below meaningful.
    ASSERT_EQ(linesBefore, 1);

    // 200 characters more: overset, with more lines, and no recompose call.
    std::u16string more;
    for (int n = 0; n < 40; ++n) more += u"more ";
    ASSERT_EQ(more.size(), 200u);
    ASSERT_EQ(Insert(story, 0, more), 0);
    EXPECT_TRUE(utils->IsStoryOverset(story, 0));
    EXPECT_TRUE(utils->IsDocumentOverset(DB(), 0));
    EXPECT_GT(LineCount(story), linesBefore);
    EXPECT_LT(LastComposed(story), Model(story)->TotalLength());
    // Kept for the redo near the end of the test, which must bring back exactly this many lines.
    const int32_t linesGrown = LineCount(story);

    // Undo gives back the story that fitted, and so do the queries.
    ASSERT_TRUE(Session<ICommandProcessor>()->Undo(DB()));
    ASSERT_EQ(Model(story)->TotalLength(), lengthBefore);
    EXPECT_FALSE(utils->IsStoryOverset(story, 0));
    EXPECT_EQ(LineCount(story), linesBefore);

    // An abortable sequence that grew the text and set it larger: inside it
    // the queries see the growth; rolled back, the restored text.
    ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    // The sequence stays open while the queries below run, so they have to answer from changes
    // that are not yet committed and are about to be taken back.
    ASSERT_TRUE(seq);
    ASSERT_EQ(Insert(story, 0, more), 0);
    ASSERT_EQ(Apply(story, 0, 10, List({Real(kTextAttrPointSizeBoss, 30)})), 0);
    EXPECT_TRUE(utils->IsStoryOverset(story, 0));
    // Just one line is asked for, since 30-point type in a frame 40 high leaves room for few lines
    // and the exact number is not the point here.
    EXPECT_GE(LineCount(story), 1);
    CmdUtils::AbortCommandSequence(seq);
    CmdUtils::EndAbortableCmdSeq(seq);
    ClearGlobalErrorCode();
    ASSERT_EQ(Model(story)->TotalLength(), lengthBefore);
    EXPECT_FALSE(utils->IsStoryOverset(story, 0));
    EXPECT_FALSE(utils->IsDocumentOverset(DB(), 0));
    EXPECT_EQ(LineCount(story), linesBefore);
    // The set text reaches the end of the story again, so the lines come from the restored text
    // and not from the longer one composed inside the sequence.
    EXPECT_EQ(LastComposed(story), lengthBefore);

    // Redo, then a frame option (two columns) change what is set.
    ASSERT_TRUE(Session<ICommandProcessor>()->Redo(DB()));
    // This redo reapplies the insertion undone before the sequence began. The aborted sequence
    // must therefore have left the redo step in place.
    EXPECT_EQ(LineCount(story), linesGrown);
    InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(story));
    ITextFrameOptions::Options twoColumns;
    twoColumns.columns = 2;
    // The options command gets the UID listed in the story's frame list, not the UID of the story.
    const UIDRef textItem(DB(), list->GetNthFrameUID(0));
    ASSERT_EQ(Process(utils->BuildSetFrameOptionsCmd(UIDList(textItem), twoColumns)), 0);
    int32_t frame = -1, column = -1;
    // LastComposed is an exclusive end, so the last character that was set is one before it.
    // Columns count from 0, and column 1 is the second: the overset text has to fill the first
    // column and run on into it.
    EXPECT_TRUE(ColumnOfTextIndex(DB(), story.GetUID(), LastComposed(story) - 1, &frame, &column));
    EXPECT_EQ(column, 1);
}

TEST_F(CurrentCompositionTest, ADamagedStoryComposesAgainFromTheParagraphOfItsFirstChange) {
    const UIDRef story =
        FramedStory(PMRect(0, 0, 300, 800), Words(30, u"alpha") + u"\r" + Words(30, u"beta") + u"\r" + Words(30, u"gamma"));
    ASSERT_TRUE(story.ExistsInDB());
    // Composing first clears the damage left by building the story. From then on, -1 means that
    // nothing has changed since the last composition.
    ASSERT_NE(ComposeStory(DB(), story.GetUID(), false), nullptr);
    EXPECT_EQ(StoryDamageStart(DB(), story.GetUID()), -1);
    // The + 1 steps over the paragraph's return. The second paragraph starts at 179 + 1 = 180, and
    // the third at 180 + 149 + 1 = 330.
    const int32_t second = int32_t(Words(30, u"alpha").size()) + 1;
    const int32_t third = second + int32_t(Words(30, u"beta").size()) + 1;

    struct Case {
        const char* what;
        // The edit is a function so that it runs when its case is reached, not while the table is
        // being built.
        std::function<int32_t()> edit;
        int32_t damage;
    };
    // The expected damage is the start of the paragraph, not the place edited: inserting at 180 +
    // 12 = 192 gives 180, and deleting at 330 + 6 = 336 gives 330. Deleting the return at 179
    // gives 0, because the joined paragraph begins where the first one did.
    const std::vector<Case> cases{
        {"a word inserted in the second paragraph", [&] { return Insert(story, second + 12, u"inserted "); }, second},
        {"a word deleted from the third", [&] { return Delete(story, third + 6, 5); }, third},
        {"a size set in the second", [&] { return Apply(story, second + 3, 4, List({Real(kTextAttrPointSizeBoss, 20)})); },
         second},
        {"an alignment of the third", [&] { return Apply(story, third, 1, List({Int(kTextAttrAlignmentBoss, 1)})); },
         third},
        {"the first two paragraphs joined", [&] { return Delete(story, second - 1, 1); }, 0},
        {"a word at the very start", [&] { return Insert(story, 0, u"first "); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.edit(), 0);
        EXPECT_EQ(StoryDamageStart(DB(), story.GetUID()), c.damage) << c.what;
        // Read after the damage query and just before composing, so the difference of 1 below
        // belongs to the ComposeStory call.
        const uint64_t before = StoriesComposed();
        const auto wax = ComposeStory(DB(), story.GetUID(), false);
        ASSERT_NE(wax, nullptr);
        EXPECT_EQ(StoriesComposed(), before + 1);
        EXPECT_EQ(StoryDamageStart(DB(), story.GetUID()), -1);
        // What was kept and what was set again is what composing all sets.
        Composer fresh(*SessionFontCatalog());
        // A new Composer has no earlier composition to keep lines from, so its result is the
        // reference for the partly kept one.
        const Composition whole = fresh.Compose(StoryStyledText(DB(), story.GetUID()),
                                                StoryFrameGeometries(DB(), story.GetUID()));
        ExpectSameSetting(*wax, whole);
        // Each case ends by undoing its edit. The next one then starts from the original text,
        // where the offsets 180 and 330 still hold.
        ASSERT_TRUE(Session<ICommandProcessor>()->Undo(DB()));
        // Both temporaries live until the end of the full expression, so the references passed to
        // the helper stay valid during the comparison.
        ExpectSameSetting(*ComposeStory(DB(), story.GetUID(), false), *ComposeStory(DB(), story.GetUID(), true));
    }
}

// Through two threaded frames of two columns: edits that move lines from
// column to column and frame to frame, and edits that leave the rest where
// it was, set what composing all of it sets.
TEST_F(CurrentCompositionTest, EditsThatMoveTheFollowingLinesOnSetWhatComposingAllSets) {
    const UIDRef first = NewFrame(DB(), PMRect(0, 0, 240, 80));
    const UIDRef second = NewFrame(DB(), PMRect(0, 200, 240, 280));
    // Threading comes before the text goes in, so the one story of the first frame flows through
    // both frames.
    ASSERT_EQ(Process(Utils()->BuildThreadCmd(first, second)), 0);
    const UIDRef story = StoryOfFrame(first);
    ITextFrameOptions::Options twoColumns;
    twoColumns.columns = 2;
    twoColumns.gutter = 12;
    ASSERT_EQ(Process(Utils()->BuildSetFrameOptionsCmd(UIDList(first), twoColumns)), 0);
    std::u16string text;
    // Six paragraphs of 6 to 11 words, alternating between "odd" and "even". Their differing
    // lengths let a line kept from the wrong paragraph show up in the comparison.
    for (int p = 0; p < 6; ++p) text += Words(6 + p, p % 2 ? u"even" : u"odd") + u"\r";
    ASSERT_EQ(Insert(story, 0, text), 0);
    ASSERT_NE(ComposeStory(DB(), story.GetUID(), false), nullptr);
    // In the text as first inserted this is 23 + 34 + 2 = 59: two paragraphs and their two
    // returns.
    const int32_t third = int32_t(Words(6, u"odd").size() + Words(7, u"even").size()) + 2;
    const std::vector<std::function<int32_t()>> edits{
        [&] { return Insert(story, 4, Words(12, u"pushed")); },             // the rest moves on
        [&] { return Replace(story, third + 4, 3, u"ddo"); },               // nothing moves
        [&] { return Insert(story, third, u"short\r"); },                  // a paragraph more
        [&] { return Delete(story, third, int32_t(Words(8, u"odd").size()) + 1); },  // one less
        [&] { return Apply(story, third, 3, List({Real(kTextAttrPointSizeBoss, 30)})); },
    };
    // Nothing is undone between these edits, so each one works on the text and the composition
    // that the previous one left. Reordering them changes what is tested.
    for (std::size_t e = 0; e < edits.size(); ++e) {
        SCOPED_TRACE(e);
        ASSERT_EQ(edits[e](), 0);
        const auto wax = ComposeStory(DB(), story.GetUID(), false);
        ASSERT_NE(wax, nullptr);
        Composer fresh(*SessionFontCatalog());
        ExpectSameSetting(*wax, fresh.Compose(StoryStyledText(DB(), story.GetUID()),
                                              StoryFrameGeometries(DB(), story.GetUID())));
    }
}

TEST_F(CurrentCompositionTest, AHeldCompositionOutlivesTwoThousandOthersAndTheEditsOfItsStory) {
    const UIDRef story = FramedStory(PMRect(0, 0, 200, 100), u"held as it was set");
    ASSERT_TRUE(story.ExistsInDB());
    const std::shared_ptr<const Composition> held = ComposeStory(DB(), story.GetUID(), false);
    ASSERT_NE(held, nullptr);
    // The expected values are copied out now. Reading them from the held composition later would
    // compare it with itself.
    const std::u16string text = held->Text();
    const std::size_t lines = held->Lines().size();
    const int32_t length = held->Lines().back().textLength;

    const uint64_t before = StoriesComposed();
    for (int n = 0; n < 2000; ++n) {
        const UIDRef other = NewStory(DB());
        ASSERT_EQ(Insert(other, 0, u"another story"), 0);
        ASSERT_NE(ComposeStory(DB(), other.GetUID(), false), nullptr);
    }
    // Exactly one composition for each new story: the insertions compose nothing by themselves.
    EXPECT_EQ(StoriesComposed(), before + 2000);
    // Its own story changed too: the holder still has what it was given.
    ASSERT_EQ(Insert(story, 0, Words(50)), 0);
    // The held pointer is still owned here, so its address cannot have been reused. Different
    // pointers therefore mean a different composition.
    ASSERT_NE(ComposeStory(DB(), story.GetUID(), false), held);
    EXPECT_EQ(held->Text(), text);
    ASSERT_EQ(held->Lines().size(), lines);
    EXPECT_EQ(held->Lines().back().textLength, length);
    EXPECT_FALSE(held->IsOverset());
}

TEST_F(CurrentCompositionTest, AnUnchangedDocumentOfAThousandStoriesComposesNothingTheSecondTime) {
    std::vector<UIDRef> stories;
    for (int n = 0; n < 1000; ++n) {
        // Tops repeat every twenty stories, from 0 to 570, so frames coincide. That does no harm,
        // as each frame has a story of its own, and its few characters fit in 150 by 28.
        const PMReal top = (n % 20) * 30;
        stories.push_back(FramedStory(PMRect(0, top, 150, top + 28), u"story " + std::u16string(1, u'a' + n % 26)));
        ASSERT_TRUE(stories.back().ExistsInDB());
    }
    InterfacePtr<ITextUtils> utils = Utils();
    uint64_t before = StoriesComposed();
    EXPECT_FALSE(utils->IsDocumentOverset(DB(), 0));
    EXPECT_EQ(StoriesComposed(), before + 1000);  // each story once
    // Both values of the second argument must be answered from the compositions already made.
    for (int32_t flag : {0, 1}) {
        before = StoriesComposed();
        EXPECT_FALSE(utils->IsDocumentOverset(DB(), flag));
        EXPECT_EQ(StoriesComposed(), before) << "flag " << flag;
    }
    // One story edited: that one alone composes again.
    ASSERT_EQ(Insert(stories[500], 0, Words(40)), 0);
    // The counter is read after the insertion. The 2 expected below are one composition for the
    // overset text and one after the deletion; the other 999 stories add nothing.
    before = StoriesComposed();
    EXPECT_TRUE(utils->IsDocumentOverset(DB(), 0));
    ASSERT_EQ(Delete(stories[500], 0, 40 * 5), 0);
    EXPECT_FALSE(utils->IsDocumentOverset(DB(), 0));
    EXPECT_EQ(StoriesComposed(), before + 2);
}

TEST_F(CurrentCompositionTest, ClosingADocumentFreesItsCompositions) {
    hosttest::DocumentFixture closing;
    const UIDRef other = closing.Doc();
    ASSERT_TRUE(other.ExistsInDB());
    const UIDRef frame = NewFrame(other.GetDataBase(), PMRect(0, 0, 200, 100));
    const UIDRef story = StoryOfFrame(frame);
    ASSERT_EQ(Insert(story, 0, u"soon closed"), 0);
    // A weak pointer watches the composition without keeping it alive. That it has not expired on
    // the next line shows that something else owns it; a shared pointer here would make the final
    // check fail.
    std::weak_ptr<const Composition> kept = ComposeStory(story.GetDataBase(), story.GetUID(), false);
    ASSERT_FALSE(kept.expired());
    InterfacePtr<IDocFileHandler> handler(Session<IDocumentUtils>()->QueryDocFileHandler(other));
    ASSERT_TRUE(handler);
    ASSERT_EQ(handler->Close(other, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    // The fixture lets go of the document as well before the last check, so that nothing in this
    // test still holds on to it.
    closing.Release();
    EXPECT_TRUE(kept.expired());
}

}  // namespace
