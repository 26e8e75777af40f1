// Stories in text frames: every text frame shows a story, a story's frames
// are its frame list; inline items are found through the owned-item strand
// at their anchor index and go with their anchor character; threading joins
// stories.
#include "TextTestSupport.h"

#include "ICommandProcessor.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IStoryFrameList.h"
#include "IUIDData.h"
#include "IDuplicateCmdData.h"
#include "IFontFamilyList.h"
#include "IStyleInfo.h"
#include "LayoutModel.h"
#include "IDocument.h"
#include "TextChar.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Gives a test its own document with one text frame. The fields are built in the order written and
// depend on it: the document needs the host, the frame needs the document's database, and the
// story is read from the frame.
class TextFrameTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    UIDRef frame = NewFrame(doc.DB());
    UIDRef story = StoryOfFrame(frame);

    // Field initializers cannot stop a test, so what they made is checked here. A failed ASSERT in
    // SetUp keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(frame.ExistsInDB());
        ASSERT_TRUE(story.ExistsInDB());
    }
    InterfacePtr<ICommandProcessor> Processor() { return Session<ICommandProcessor>(); }
    InterfacePtr<IOwnedItemStrand> Owned(const UIDRef& s) {
        return InterfacePtr<IOwnedItemStrand>(
            static_cast<IOwnedItemStrand*>(Model(s)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    }
    // The text content is the frame's first child, and the UID of that child, not of the frame,
    // stands in a story's frame list. Gives kInvalidUID for an item without a hierarchy.
    UID TextItem(const UIDRef& f) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(f));
        return node ? node->GetChildUID(0) : kInvalidUID;
    }
    // Anchors `item` at the U+FFFC that must already stand at `index`; the command adds no
    // character to the text. Answers 0 or the command's error.
    int32_t Inline(const UIDRef& s, int32_t index, const UIDRef& item) {
        return Process(Session<ITextUtils>()->BuildInlineCmd(s, index, item));
    }
    int32_t StoryCount() {
        InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc.Doc()));
        return list->GetStoryCount();
    }
};

TEST_F(TextFrameTest, ATextFrameShowsItsOwnStory) {
    const UIDRef text(doc.DB(), TextItem(frame));
    InterfacePtr<IMultiColumnTextFrame> content(InstantiateAs<IMultiColumnTextFrame>(text));
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetTextModelUID(), story.GetUID());
    EXPECT_TRUE(content->IsEmpty());
    // The text item answers this interface under its default ID and again as a column. Both must
    // name the same story, and IID_ICOLUMNFRAMEUID leads back up to the frame.
    InterfacePtr<IMultiColumnTextFrame> column(InstantiateAs<IMultiColumnTextFrame>(text, IID_ITEXTCOLUMN));
    ASSERT_TRUE(column);
    EXPECT_EQ(column->GetTextModelUID(), story.GetUID());
    InterfacePtr<IUIDData> columnFrame(InstantiateAs<IUIDData>(text, IID_ICOLUMNFRAMEUID));
    ASSERT_TRUE(columnFrame);
    EXPECT_EQ(columnFrame->GetRef(), frame);
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->GetFrameCount(), 1);
    // The list names the text item, while GetFirstFrameOfStory below answers the frame around it,
    // so the two checks expect different UIDs.
    EXPECT_EQ(frames->GetNthFrameUID(0), text.GetUID());
    EXPECT_EQ(Session<ITextUtils>()->GetFirstFrameOfStory(story), frame);

    ASSERT_EQ(Insert(story, 0, u"Shown"), 0);
    // The spans are the composition's: recomposed, the frame shows the text.
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildRecomposeThruTextIndexCmd(story, Model(story)->TotalLength() - 1)), 0);
    // Once composed, the span is 6: the 5 letters of "Shown" and the story's final character.
    EXPECT_FALSE(content->IsEmpty());
    EXPECT_EQ(content->GetTextStart(), 0);
    EXPECT_EQ(content->GetTextSpan(), 6);
    EXPECT_EQ(Session<ITextUtils>()->GetFrameOfTextIndex(story, 3), frame);
    std::vector<std::pair<int32_t, int32_t>> ranges;
    EXPECT_EQ(Session<ITextUtils>()->GetFrameTextRanges(frame, &ranges), 1);
    EXPECT_EQ(ranges.at(0), std::make_pair(0, 5));
    // A graphic frame shows no story; a story in no frame is an orphan.
    EXPECT_TRUE(StoryOfFrame(NewFrame(doc.DB(), PMRect(0, 0, 50, 50), IFrameContentKind::kGraphic)).IsNil());
    const UIDRef orphan = NewStory(doc.DB());
    EXPECT_TRUE(Session<ITextUtils>()->GetFirstFrameOfStory(orphan).IsNil());
    EXPECT_TRUE(Session<ITextUtils>()->GetFrameOfTextIndex(orphan, 0).IsNil());
}

TEST_F(TextFrameTest, DeletingTheFrameDeletesItsStoryAndUndoBringsBothBack) {
    ASSERT_EQ(Insert(story, 0, u"Gone with the frame"), 0);
    const int32_t stories = StoryCount();
    // A story that a frame shows is not deleted on its own.
    EXPECT_EQ(Process(Session<ITextUtils>()->BuildDeleteStoryCmd(UIDList(story))), kFailure);
    // The command is given the frame and nothing about the story, so the story has to follow by
    // itself.
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    del->SetItemList(UIDList(frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    EXPECT_FALSE(story.ExistsInDB());
    EXPECT_EQ(StoryCount(), stories - 1);
    // One Undo has to bring back both, so the story's deletion must be part of the frame's step.
    // The story returns under its old UID, since `story` is used again without a new lookup.
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_EQ(Text(story), u"Gone with the frame$");
    EXPECT_EQ(StoryOfFrame(frame), story);
}

TEST_F(TextFrameTest, AnInlineItemIsFoundAtItsAnchorAndGoesWithItsCharacter) {
    ASSERT_EQ(Insert(story, 0, u"ab\uFFFCcd"), 0);
    const UIDRef item = NewFrame(doc.DB(), PMRect(300, 300, 340, 320), IFrameContentKind::kGraphic);
    ASSERT_TRUE(item.ExistsInDB());
    // Anchoring makes a holder and puts the item under it, yet it must count as a single undo
    // step.
    const int32_t steps = Processor()->GetUndoStepCount(doc.DB());
    ASSERT_EQ(Inline(story, 2, item), 0);
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps + 1);

    // Through the strand: the owned item at its anchor holds the item.
    InterfacePtr<IOwnedItemStrand> owned = Owned(story);
    // The strand does not give the item itself but the object that holds it; the item is child 0
    // of that holder.
    const UID holder = owned->GetOwnedUID(2);
    ASSERT_TRUE(holder.IsValid());
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(doc.DB(), holder)));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetChildUID(0), item.GetUID());
    std::vector<IOwnedItemStrand::OwnedItem> items;
    EXPECT_EQ(owned->GetOwnedItems(0, Model(story)->TotalLength(), &items), 1);
    // This range begins after the anchor at 2 and finds nothing. A null list asks for the count
    // alone.
    EXPECT_EQ(owned->GetOwnedItems(3, 6, nullptr), 0);
    // The anchor moves with the text, and the anchored object knows where.
    ASSERT_EQ(Insert(story, 0, u">>"), 0);
    // `owned` was fetched before the insertion and still answers for the changed text. Two
    // characters in front move the anchor from 2 to 4, and index 2 is now the "a".
    EXPECT_EQ(owned->GetOwnedUID(4), holder);
    EXPECT_FALSE(owned->GetOwnedUID(2).IsValid());
    InterfacePtr<IInlineData> anchor(InstantiateAs<IInlineData>(UIDRef(doc.DB(), holder)));
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->GetAnchorIndex(), 4);
    EXPECT_EQ(anchor->GetAnchorFrameUID(), frame.GetUID());

    // Deleting a range that holds the anchor deletes the item with it.
    ASSERT_EQ(Delete(story, 3, 2), 0);
    // The text was ">>ab", the anchor and "cd", so characters 3 and 4 were the "b" and the anchor.
    EXPECT_EQ(Text(story), u">>acd$");
    EXPECT_FALSE(item.ExistsInDB());
    EXPECT_FALSE(UIDRef(doc.DB(), holder).ExistsInDB());
    EXPECT_EQ(owned->GetOwnedItems(0, 100, nullptr), 0);
    // Undo must restore the same UIDs, as `item` and `holder` are used again without being looked
    // up anew.
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_TRUE(item.ExistsInDB());
    EXPECT_EQ(owned->GetOwnedUID(4), holder);

    // Replacing the anchor takes the item too.
    ASSERT_EQ(Replace(story, 4, 1, u"X"), 0);
    EXPECT_FALSE(item.ExistsInDB());
}

// The items anchored in a frame's text are looked up through its story's
// anchors; at every step they are those that name the frame anywhere in
// the document, in anchor order.
TEST_F(TextFrameTest, TheItemsAnchoredInAFrameFollowAnchoringDeletingUndoRedoAndThreading) {
    namespace layout = host::layout;
    const UIDRef second = NewFrame(doc.DB(), PMRect(0, 200, 200, 300));
    const UIDRef other = StoryOfFrame(second);
    ASSERT_EQ(Insert(story, 0, u"a\uFFFCb\uFFFCc"), 0);
    ASSERT_EQ(Insert(other, 0, u"\uFFFCz"), 0);
    std::vector<UIDRef> items;
    for (int i = 0; i < 3; ++i) items.push_back(NewFrame(doc.DB(), PMRect(300, 300 + 30 * i, 340, 320 + 30 * i),
                                                         IFrameContentKind::kGraphic));
    // Reads the UIDs of the holders at the given anchors as they stand now. A holder keeps its UID
    // while its anchor moves, so lists taken once serve for the later steps.
    const auto holders = [&](const UIDRef& s, std::initializer_list<int32_t> anchors) {
        std::vector<UID> out;
        for (int32_t at : anchors) out.push_back(Owned(s)->GetOwnedUID(at));
        return out;
    };
    // Checks the lookup through the story against the map over the whole document, for both
    // frames, and then against the expected lists. A frame that is missing from the map counts as
    // having no anchored items, to match the lookup's empty list.
    const auto expectFound = [&](const char* step, const std::vector<UID>& inFirst, const std::vector<UID>& inSecond) {
        SCOPED_TRACE(step);
        const auto all = layout::AnchoredObjectsByFrame(doc.DB());
        for (const UIDRef& f : {frame, second}) {
            const auto it = all.find(f.GetUID().Get());
            EXPECT_EQ(layout::AnchoredObjectsInText(doc.DB(), f.GetUID()),
                      it == all.end() ? std::vector<UID>() : it->second);
        }
        EXPECT_EQ(layout::AnchoredObjectsInText(doc.DB(), frame.GetUID()), inFirst);
        EXPECT_EQ(layout::AnchoredObjectsInText(doc.DB(), second.GetUID()), inSecond);
    };
    expectFound("nothing anchored", {}, {});
    // Anchored out of text order: found in text order.
    ASSERT_EQ(Inline(story, 3, items[0]), 0);
    ASSERT_EQ(Inline(story, 1, items[1]), 0);
    ASSERT_EQ(Inline(other, 0, items[2]), 0);
    // both[0] holds items[1], anchored at 1, and both[1] holds items[0], anchored at 3: text
    // order, although items[0] was anchored first.
    const std::vector<UID> both = holders(story, {1, 3});
    const std::vector<UID> last = holders(other, {0});
    ASSERT_TRUE(both[0].IsValid() && both[1].IsValid() && last[0].IsValid());
    expectFound("anchored", both, last);
    // Deleting the text that holds an anchor deletes its item.
    ASSERT_EQ(Delete(story, 0, 2), 0);
    // Characters 0 and 1 were the "a" and the first anchor. The second anchor moves from 3 to 1
    // and keeps its holder.
    expectFound("anchor deleted", {both[1]}, last);
    // Deleting the anchored item itself leaves its anchor in the text.
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    del->SetItemList(UIDList(items[2]));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    EXPECT_FALSE(items[2].ExistsInDB());
    // The holder remains although its child is gone. The lists name holders and not items, so the
    // expected list does not change.
    expectFound("item deleted", {both[1]}, last);
    // The text was deleted first and the item second, so Undo brings the item back before the
    // anchor, and Redo deletes the anchor before the item.
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    expectFound("item back", {both[1]}, last);
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    expectFound("anchor back", both, last);
    ASSERT_TRUE(Processor()->Redo(doc.DB()));
    expectFound("anchor deleted again", {both[1]}, last);
    ASSERT_TRUE(Processor()->Redo(doc.DB()));
    expectFound("item deleted again", {both[1]}, last);
    EXPECT_FALSE(items[2].ExistsInDB());
    // Takes back the item's deletion, so threading starts with items[2] in place.
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    // Threading moves the second story's anchors into the first: its frame
    // shows them all.
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(frame, second)), 0);
    // The joined text is "b", an anchor, "c", a return, an anchor and "z". The first frame shows
    // both anchors, so the second frame has none.
    expectFound("threaded", {both[1], last[0]}, {});
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    expectFound("unthreaded by undo", {both[1]}, last);
}

// Anchor characters stand at 1 and 3. The item refused at first is then anchored at 1, so a
// refusal must leave it usable. Index 3 is still free at the end, so the failure there is due to
// the item and not to the place.
TEST_F(TextFrameTest, TheInlineCommandRefusesWhatCannotBeAnchored) {
    ASSERT_EQ(Insert(story, 0, u"a\uFFFCb\uFFFC"), 0);
    const UIDRef item = NewFrame(doc.DB(), PMRect(300, 300, 340, 320), IFrameContentKind::kGraphic);
    EXPECT_EQ(Inline(story, 0, item), kFailure);   // no anchor character there
    EXPECT_EQ(Inline(story, 1, frame), kFailure);  // the story's own frame
    EXPECT_EQ(Inline(NewStory(doc.DB()), 0, item), kFailure);  // a story in no frame
    ASSERT_EQ(Inline(story, 1, item), 0);
    EXPECT_EQ(Inline(story, 1, NewFrame(doc.DB())), kFailure);  // taken
    EXPECT_EQ(Inline(story, 3, item), kFailure);   // anchored already
    EXPECT_TRUE(item.ExistsInDB());
}

TEST_F(TextFrameTest, ThreadingJoinsTheTargetsStoryAfterTheSourcesAndUndoes) {
    const UIDRef second = NewFrame(doc.DB(), PMRect(0, 200, 200, 300));
    const UIDRef other = StoryOfFrame(second);
    ASSERT_EQ(Insert(story, 0, u"first"), 0);
    // The two stories are formatted differently, alignment in the first and point size in the
    // second, so formatting that spills over or gets lost in the join shows below.
    ASSERT_EQ(Apply(story, 0, 5, List({Int(kTextAttrAlignmentBoss, 1)})), 0);
    ASSERT_EQ(Insert(other, 0, u"x\uFFFCy"), 0);
    ASSERT_EQ(Apply(other, 0, 1, List({Real(kTextAttrPointSizeBoss, 30)})), 0);
    const UIDRef item = NewFrame(doc.DB(), PMRect(300, 300, 340, 320), IFrameContentKind::kGraphic);
    ASSERT_EQ(Inline(other, 1, item), 0);
    const int32_t stories = StoryCount();

    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(frame, second)), 0);
    EXPECT_EQ(StoryOfFrame(second), story);
    EXPECT_FALSE(other.ExistsInDB());
    EXPECT_EQ(StoryCount(), stories - 1);
    // A return is put between the stories, which keeps their paragraphs apart. Indexes of the
    // second story grow by 5 + 1 = 6: "x" goes from 0 to 6 and the anchor from 1 to 7.
    EXPECT_EQ(Text(story), u"first\rx\uFFFCy$");
    EXPECT_EQ(SizeAt(story, 6), 30);
    InterfacePtr<IIntData> alignment(static_cast<IIntData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
        story, 7, kTextAttrAlignmentBoss, IID_IINTDATA)));
    EXPECT_EQ(alignment->Get(), 0);  // the joined paragraph keeps its own
    InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
    EXPECT_EQ(frames->GetFrameCount(), 2);
    EXPECT_EQ(frames->GetNthFrameUID(1), TextItem(second));
    const UID holder = Owned(story)->GetOwnedUID(7);
    ASSERT_TRUE(holder.IsValid());
    InterfacePtr<IInlineData> anchor(InstantiateAs<IInlineData>(UIDRef(doc.DB(), holder)));
    // The anchored object has a record of its index besides the strand's, and the join must move
    // both.
    EXPECT_EQ(anchor->GetAnchorIndex(), 7);
    // Threading frames of one story again is refused.
    EXPECT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(frame, second)), kFailure);

    // One Undo reverses the whole join. The refused threading just before must have left no step,
    // or this would undo that one.
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_EQ(StoryOfFrame(second), other);
    EXPECT_EQ(Text(other), u"x\uFFFCy$");
    EXPECT_EQ(Text(story), u"first$");
    EXPECT_EQ(Owned(other)->GetOwnedUID(1), holder);
}

TEST_F(TextFrameTest, FramesStoriesAndAnchoredItemsSurviveSaveAndReopen) {
    ASSERT_EQ(Insert(story, 0, u"kept \uFFFC"), 0);
    const UIDRef item = NewFrame(doc.DB(), PMRect(300, 300, 340, 320), IFrameContentKind::kGraphic);
    ASSERT_EQ(Inline(story, 5, item), 0);
    // A UIDRef is tied to its database, so the bare UID is what carries over; it is paired with
    // the reopened database below, as is the UID of `item`.
    const UID frameUID = frame.GetUID();
    const UIDRef reopened = SaveAndReopen(doc.Doc(), "frames.indd");
    doc.Release();
    ASSERT_TRUE(reopened.ExistsInDB());
    const UIDRef again = StoryOfFrame(UIDRef(reopened.GetDataBase(), frameUID));
    EXPECT_EQ(Text(again), u"kept \uFFFC$");
    const UID holder = Owned(again)->GetOwnedUID(5);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(UIDRef(reopened.GetDataBase(), holder)));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetChildUID(0), item.GetUID());
    // Still deleted with its character after the reopen.
    ASSERT_EQ(Delete(again, 5, 1), 0);
    EXPECT_FALSE(UIDRef(reopened.GetDataBase(), item.GetUID()).ExistsInDB());
}

// Duplicates `item` with the layout's command, into `target` (a spread
// layer) or beside it; answers the copy.
UIDRef Duplicate(const UIDRef& item, const UIDRef& target = UIDRef::gNull) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
    InterfacePtr<IDuplicateCmdData> data(cmd, IID_IDUPLICATECMDDATA);
    data->Set(PMPoint(10, 10), target);
    cmd->SetItemList(UIDList(item));
    if (CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    // After the command has run, its item list names the copy and no longer the original.
    return cmd->GetItemList().GetRef(0);
}

TEST_F(TextFrameTest, ACopiedFrameHasACopyOfItsStoryHereAndInAnotherDocument) {
    ASSERT_EQ(Insert(story, 0, u"Copy \uFFFCme"), 0);
    const UIDRef item = NewFrame(doc.DB(), PMRect(300, 300, 340, 320), IFrameContentKind::kGraphic);
    ASSERT_EQ(Inline(story, 5, item), 0);
    InterfacePtr<ICommand> style(Session<ITextUtils>()->BuildNewStyleCmd(
        doc.DB(), PMString("Body", PMString::kNoTranslate), true, kInvalidUID, List({Real(kTextAttrPointSizeBoss, 9)})));
    ASSERT_EQ(CmdUtils::ProcessCommand(style), 0);
    const UID body = style->GetItemList().At(0);
    ASSERT_EQ(Process(Cmds(story)->ApplyStyleCmd(0, 1, body)), 0);
    InterfacePtr<ICommand> family(
        Session<ITextUtils>()->BuildAddFontFamilyCmd(doc.DB(), PMString("Nimbus Sans", PMString::kNoTranslate)));
    ASSERT_EQ(CmdUtils::ProcessCommand(family), 0);
    InterfacePtr<IUIDData> font(CreateObject2<IUIDData>(kTextAttrFontFamilyBoss));
    // The attribute points to the family by UID. That number has no meaning in another document,
    // so the check there goes by the family's name.
    font->Set(family->GetItemList().GetRef(0));
    // The font covers the 4 letters of "Copy" and not the rest, so the story has more than one run
    // for the RunLengths comparisons.
    ASSERT_EQ(Apply(story, 0, 4, List({InterfacePtr<IPMUnknown>(font, IID_IUNKNOWN)})), 0);
    const int32_t stories = StoryCount();

    // Here: its own story, with the same text, runs, styles and anchored item.
    const UIDRef copy = Duplicate(frame);
    ASSERT_TRUE(copy.ExistsInDB());
    const UIDRef copied = StoryOfFrame(copy);
    ASSERT_TRUE(copied.ExistsInDB());
    EXPECT_NE(copied, story);
    EXPECT_EQ(StoryCount(), stories + 1);
    EXPECT_EQ(Text(copied), Text(story));
    EXPECT_EQ(RunLengths(copied), RunLengths(story));
    // Both stories are in one document, so the copy uses the same style item and not a duplicate
    // of it.
    EXPECT_EQ(Strand(copied, true)->GetStyleAt(0, nullptr), body);
    const UID holder = Owned(copied)->GetOwnedUID(5);
    EXPECT_TRUE(holder.IsValid());
    EXPECT_NE(holder, Owned(story)->GetOwnedUID(5));
    // Deleting the original leaves the copy whole.
    InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeleteCmdBoss));
    // Had the copy shared its story or its anchored object with the original, this deletion would
    // take them along.
    del->SetItemList(UIDList(frame));
    ASSERT_EQ(CmdUtils::ProcessCommand(del), 0);
    EXPECT_EQ(Text(copied), u"Copy \uFFFCme$");
    EXPECT_TRUE(UIDRef(doc.DB(), holder).ExistsInDB());

    // Into another document: styles and fonts by name.
    DocumentFixture other;
    // This frame serves to find a spread layer in the other document: its parent is the layer that
    // Duplicate takes as target.
    const UIDRef there = NewFrame(other.DB(), PMRect(0, 0, 10, 10));
    const UIDRef layer(other.DB(), host::layout::Parent(other.DB(), there.GetUID()));
    // Copies the copy, since the original is deleted by now. Text, runs, style, font and anchored
    // item have then come through two duplications.
    const UIDRef moved = Duplicate(copy, layer);
    ASSERT_TRUE(moved.ExistsInDB());
    const UIDRef away = StoryOfFrame(moved);
    EXPECT_EQ(Text(away), u"Copy \uFFFCme$");
    EXPECT_EQ(RunLengths(away), RunLengths(copied));
    InterfacePtr<IStyleInfo> info(InstantiateAs<IStyleInfo>(UIDRef(other.DB(), Strand(away, true)->GetStyleAt(0, nullptr))));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->GetName().GetUTF8String(), "Body");
    InterfacePtr<IUIDData> awayFont(static_cast<IUIDData*>(
        Strand(away)->QueryAttributeAt(0, kTextAttrFontFamilyBoss, IID_IUIDDATA, nullptr)));
    ASSERT_TRUE(awayFont);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(other.Doc()));
    InterfacePtr<IFontFamilyList> fonts(InstantiateAs<IFontFamilyList>(document->GetDocWorkSpace()));
    EXPECT_EQ(fonts->GetFamilyName(awayFont->GetUID()).GetUTF8String(), "Nimbus Sans");
    EXPECT_TRUE(Owned(away)->GetOwnedUID(5).IsValid());
}

}  // namespace
