// Stories and the text-model commands: the final end mark, the formatting
// inserted and replaced text takes, and one undo step per command.
#include "TextTestSupport.h"

#include "ICommandProcessor.h"
#include "IStoryList.h"
#include "TextChar.h"
#include "TextIterator.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Edits a story through the text-model commands and checks what the commands must keep true. The
// fixture's story starts as "Hello world", at indexes 0 to 10, with the end mark at 11, shown as
// '$' by Text. Tests change it by insert, replace and delete, then read back its text, its point
// sizes or the document's story list. Undo and redo run on the document's command stack, which
// already holds two steps, the new story and the first insert, when a test starts.
class TextModelTest : public StoryFixture {
protected:
    TextModelTest() : StoryFixture(u"Hello world") {}
};

TEST_F(TextModelTest, NewStoryHoldsOnlyTheEndMarkAndIsListed) {
    const UIDRef fresh = NewStory(doc.DB());
    EXPECT_EQ(Text(fresh), u"$");
    InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc.Doc()));
    ASSERT_TRUE(list);
    // The fixture's own story is listed first, so the new one makes two and has index 1.
    EXPECT_EQ(list->GetStoryCount(), 2);
    EXPECT_EQ(list->GetStoryIndex(fresh.GetUID()), 1);
}

// The list is kept between queries: each answer must still follow every
// story made, deleted, undone and redone in between.
TEST_F(TextModelTest, StoryListFollowsMakeDeleteUndoAndRedo) {
    InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc.Doc()));
    ASSERT_TRUE(list);
    // Reads the whole list again at each call through the one interface held from the start, so a
    // stale answer would show.
    auto listed = [&] {
        std::vector<UID> uids;
        for (int32_t i = 0; i < list->GetStoryCount(); ++i) uids.push_back(list->GetNthStoryUID(i));
        return uids;
    };
    const UID first = story.GetUID();
    EXPECT_EQ(listed(), std::vector<UID>{first});
    const UIDRef fresh = NewStory(doc.DB());
    EXPECT_EQ(listed(), (std::vector<UID>{first, fresh.GetUID()}));

    InterfacePtr<ICommand> remove(Session<ITextUtils>()->BuildDeleteStoryCmd(UIDList(story)));
    ASSERT_TRUE(remove);
    ASSERT_EQ(CmdUtils::ProcessCommand(remove), 0);
    EXPECT_EQ(listed(), std::vector<UID>{fresh.GetUID()});
    EXPECT_EQ(list->GetStoryIndex(first), -1);
    // One story is left, so index 1 is past the end and gives the invalid UID.
    EXPECT_EQ(list->GetNthStoryUID(1), kInvalidUID);

    InterfacePtr<ICommandProcessor> processor = Session<ICommandProcessor>();
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(listed(), (std::vector<UID>{first, fresh.GetUID()}));
    // Undoing the delete puts the story back at its old place, ahead of the newer one, and not at
    // the end.
    EXPECT_EQ(list->GetStoryIndex(first), 0);
    ASSERT_TRUE(processor->Redo(doc.DB()));
    EXPECT_EQ(listed(), std::vector<UID>{fresh.GetUID()});
    ASSERT_TRUE(processor->Undo(doc.DB()));  // the delete
    ASSERT_TRUE(processor->Undo(doc.DB()));  // the new story
    EXPECT_EQ(listed(), std::vector<UID>{first});
}

TEST_F(TextModelTest, EditsKeepTheFinalEndMark) {
    struct Case {
        const char* what;
        int32_t start, length;
        std::u16string_view replacement;  // empty: a delete
        std::u16string expected;
    };
    // A range that starts inside the story is cut at the end mark: 1,000 characters from 5 removes
    // only the 6 up to index 11. A range covering just the mark is cut to nothing, so deleting it
    // changes nothing and replacing it inserts before it.
    const Case cases[] = {
        {"delete to far past the end", 5, 1000, u"", u"Hello$"},
        {"delete the end mark alone", 11, 1, u"", u"Hello world$"},
        {"replace past the end", 6, 50, u"there", u"Hello there$"},
        {"replace the end mark alone", 11, 1, u"!", u"Hello world!$"},
        {"delete everything", 0, 12, u"", u"$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own story, so no result depends on the edits before it.
        const UIDRef s = NewStory(doc.DB());
        ASSERT_EQ(Insert(s, 0, u"Hello world"), 0);
        const int32_t result =
            c.replacement.empty() ? Delete(s, c.start, c.length) : Replace(s, c.start, c.length, c.replacement);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Text(s), c.expected);
    }
}

TEST_F(TextModelTest, RangesOutsideTheStoryFailAndChangeNothing) {
    // Index 11, the end mark's own, is the last place that takes text; 12 is the first that fails.
    // Unlike a length that runs too far, a bad start or a negative length is refused, not cut.
    EXPECT_EQ(Insert(story, 12, u"x"), kFailure);  // past the end mark
    EXPECT_EQ(Insert(story, -1, u"x"), kFailure);
    EXPECT_EQ(Delete(story, 12, 1), kFailure);
    EXPECT_EQ(Delete(story, 2, -1), kFailure);
    EXPECT_EQ(Replace(story, -3, 2, u"x"), kFailure);
    EXPECT_EQ(Text(story), u"Hello world$");
    // A refused command leaves no step behind, so an undo after it would reach the last edit that
    // worked.
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), 2);  // new story, insert
}

TEST_F(TextModelTest, EachEditIsOneUndoStep) {
    ASSERT_EQ(Replace(story, 6, 5, u"there"), 0);
    ASSERT_EQ(Delete(story, 0, 6), 0);
    ASSERT_EQ(Insert(story, 5, u"!"), 0);
    EXPECT_EQ(Text(story), u"there!$");
    // The texts as the undos reach them, newest edit first. The fourth undo takes back the
    // fixture's own insert, and the step that made the story stays.
    const std::u16string expected[] = {u"there$", u"Hello there$", u"Hello world$", u"$"};
    for (const std::u16string& before : expected) {
        ASSERT_TRUE(Processor()->Undo(doc.DB()));
        EXPECT_EQ(Text(story), before);
    }
    // Redo goes forward from the empty story: first the fixture's insert, then the replacement.
    ASSERT_TRUE(Processor()->Redo(doc.DB()));
    ASSERT_TRUE(Processor()->Redo(doc.DB()));
    EXPECT_EQ(Text(story), u"Hello there$");
}

TEST_F(TextModelTest, ReplaceTakesTheFirstReplacedCharactersFormatting) {
    // "Hello" at 20 pt, " world" at 9 pt.
    ASSERT_EQ(Apply(story, 0, 5, List({Real(kTextAttrPointSizeBoss, 20)})), 0);
    ASSERT_EQ(Apply(story, 5, 6, List({Real(kTextAttrPointSizeBoss, 9)})), 0);
    // Replacing "o wor" starts inside the 20 pt run: all of "XYZXYZ" is 20 pt.
    ASSERT_EQ(Replace(story, 4, 5, u"XYZXYZ"), 0);
    EXPECT_EQ(Text(story), u"HellXYZXYZld$");
    // The first ten characters are the 4 kept from "Hello" and the 6 new ones. Index 10 is the "l"
    // of "ld", which keeps its 9 pt.
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(SizeAt(story, i), 20) << i;
    EXPECT_EQ(SizeAt(story, 10), 9);
}

TEST_F(TextModelTest, DeleteAllButFirstThenReplaceKeepsTheFirstCharactersFormatting) {
    // The frame-text idiom: of a story of total length n, delete n - 2
    // characters from 1, then replace the one left by the new text.
    ASSERT_EQ(Apply(story, 0, 1, List({Real(kTextAttrPointSizeBoss, 25)})), 0);
    ASSERT_EQ(Apply(story, 1, 10, List({Real(kTextAttrPointSizeBoss, 7)})), 0);
    InterfacePtr<ITextModel> model = Model(story);
    // With 12 characters in all, 10 are deleted from index 1, leaving the first one and the end
    // mark. That first character carries the formatting over to the new text, so it must not be
    // deleted before the replace.
    ASSERT_EQ(Delete(story, 1, model->TotalLength() - 2), 0);
    EXPECT_EQ(Text(story), u"H$");
    ASSERT_EQ(Replace(story, 0, 1, u"value"), 0);
    EXPECT_EQ(Text(story), u"value$");
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(SizeAt(story, i), 25) << i;
}

TEST_F(TextModelTest, InsertedTextTakesTheFormattingInEffect) {
    ASSERT_EQ(Insert(story, 11, u"\rNext"), 0);  // "Hello world\rNext$"
    ASSERT_EQ(Apply(story, 0, 5, List({Real(kTextAttrPointSizeBoss, 20)})), 0);
    ASSERT_EQ(Apply(story, 12, 4, List({Real(kTextAttrPointSizeBoss, 30)})), 0);
    ASSERT_EQ(Insert(story, 5, u"!"), 0);   // after "Hello": continues it
    EXPECT_EQ(SizeAt(story, 5), 20);
    ASSERT_EQ(Insert(story, 0, u">"), 0);   // at a paragraph start: takes the first character's
    EXPECT_EQ(SizeAt(story, 0), 20);
    // The two inserts before it have moved "Next" from 12 to 14. The character in front is a
    // paragraph end at 12 pt, so 30 pt shows that text at a paragraph start takes its format from
    // what follows.
    ASSERT_EQ(Insert(story, 14, u"*"), 0);  // start of "Next"
    EXPECT_EQ(Text(story), u">Hello! world\r*Next$");
    EXPECT_EQ(SizeAt(story, 14), 30);
    EXPECT_EQ(SizeAt(story, 8), 12);  // the root style's default
}

TEST_F(TextModelTest, ReadsCodePointsAndSpans) {
    // Indexes count UTF-16 units, so the emoji fills 12 and 13, "x" is at 14, the end mark at 15,
    // and the total is 16. The iterator must therefore move by two across the pair in both
    // directions.
    ASSERT_EQ(Insert(story, 11, u"\r\U0001F600x"), 0);  // a surrogate pair
    InterfacePtr<ITextModel> model = Model(story);
    EXPECT_EQ(model->TotalLength(), 16);
    TextIterator it(model, 12);
    EXPECT_EQ(*it, U'\U0001F600');
    ++it;
    EXPECT_EQ(it.Position(), 14);
    EXPECT_EQ(*it, U'x');
    --it;
    EXPECT_EQ(it.Position(), 12);
    int32_t start = -1, length = -1;
    // Index 13 is the second half of the pair and still finds its paragraph, whose length of 4
    // includes the end mark. A paragraph end belongs to the paragraph it closes, so index 11 gives
    // the first one, 12 characters long.
    ASSERT_TRUE(model->GetParagraphSpan(13, &start, &length));
    EXPECT_EQ(start, 12);
    EXPECT_EQ(length, 4);
    ASSERT_TRUE(model->GetParagraphSpan(11, &start, &length));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 12);
    ASSERT_TRUE(model->GetStoryThreadSpan(3, &start, &length));
    EXPECT_EQ(length, 16);
    EXPECT_FALSE(model->GetStoryThreadSpan(16, &start, &length));
    WideString part;
    // The count is cut to what is there, and the end mark is copied as a plain CR.
    EXPECT_EQ(model->CopyRange(14, 100, &part), 2);
    EXPECT_EQ(part.UTF16(), u"x\r");
    EXPECT_TRUE(IsUnicodeWhiteSpace(0x2003));
    EXPECT_FALSE(IsUnicodeWhiteSpace(U'x'));
}

}  // namespace
