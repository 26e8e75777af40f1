// Attribute strands: runs that merge only when equal (data tags with other
// stamps never do, also after a save and reopen), clearing overrides as one
// command and one undo step, paragraph formatting over whole paragraphs.
#include "TextTestSupport.h"

#include "ICommandProcessor.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

class AttributeStrandTest : public StoryFixture {
protected:
    AttributeStrandTest() : StoryFixture(u"first second third") {}
};

TEST_F(AttributeStrandTest, AdjacentDataTagsWithOtherStampsStayTwoRunsAfterSaveAndReopen) {
    // Two tags side by side with the same link but their own stamps, and a
    // tag applied in two steps with one stamp.
    ASSERT_EQ(Apply(story, 0, 5, List({DataTag(101)})), 0);
    ASSERT_EQ(Apply(story, 5, 7, List({DataTag(102)})), 0);
    ASSERT_EQ(Apply(story, 12, 3, List({DataTag(103)})), 0);
    ASSERT_EQ(Apply(story, 15, 3, List({DataTag(103)})), 0);
    const std::vector<int32_t> expected{5, 7, 6, 1};
    EXPECT_EQ(RunLengths(story), expected);

    const UIDRef reopened = SaveAndReopen(doc.Doc(), "tags.indd");
    doc.Release();
    ASSERT_TRUE(reopened.ExistsInDB());
    const UIDRef again = StoryOf(reopened);
    EXPECT_EQ(Text(again), u"first second third$");
    EXPECT_EQ(RunLengths(again), expected);
    EXPECT_EQ(StampAt(again, 0), 101);
    EXPECT_EQ(StampAt(again, 5), 102);
    EXPECT_EQ(StampAt(again, 17), 103);
    EXPECT_EQ(StampAt(again, 18), -1);
    InterfacePtr<IDataTagTextAttr> tag(static_cast<IDataTagTextAttr*>(
        Strand(again)->QueryAttributeAt(6, kCorvaneDataTagAttrBoss, IID_IDATATAGTEXTATTR, nullptr)));
    ASSERT_TRUE(tag);
    std::vector<uint8_t> data;
    EXPECT_TRUE(tag->GetData(&data));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(tag->GetDescription().GetUTF8String(), "<Corvane_Highlight_Green_Spare>");

    // Text typed inside a tag stays in it; equal runs merge again.
    ASSERT_EQ(Insert(again, 7, u"xx"), 0);
    EXPECT_EQ(RunLengths(again), (std::vector<int32_t>{5, 9, 6, 1}));
    ASSERT_EQ(Apply(again, 5, 9, List({DataTag(101)})), 0);
    EXPECT_EQ(RunLengths(again), (std::vector<int32_t>{14, 6, 1}));
}

TEST_F(AttributeStrandTest, TheTagsOfTheTwoOwnersAreTwoClasses) {
    ASSERT_EQ(Apply(story, 0, 5, List({DataTag(7, {}, kVendoraDataTagAttrBoss)})), 0);
    EXPECT_EQ(StampAt(story, 0, kVendoraDataTagAttrBoss), 7);
    EXPECT_EQ(StampAt(story, 0, kCorvaneDataTagAttrBoss), -1);
    ASSERT_EQ(Apply(story, 0, 5, List({DataTag(8)})), 0);  // both on one run
    EXPECT_EQ(StampAt(story, 2, kVendoraDataTagAttrBoss), 7);
    EXPECT_EQ(StampAt(story, 2, kCorvaneDataTagAttrBoss), 8);
}

TEST_F(AttributeStrandTest, RemovingAClassIsOneCommandAndUndoesAsOneStep) {
    ASSERT_EQ(Apply(story, 0, 12, List({DataTag(5), Real(kTextAttrPointSizeBoss, 14)})), 0);
    const int32_t steps = Processor()->GetUndoStepCount(doc.DB());
    // Take the tag off the middle of the run: it splits, the size stays.
    InterfacePtr<ICommand> cmd(
        Session<ITextAttributeUtils>()->BuildClearOverridesCmd(story, 3, 5, {kCorvaneDataTagAttrBoss}));
    ASSERT_TRUE(cmd);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps + 1);
    EXPECT_EQ(RunLengths(story), (std::vector<int32_t>{3, 5, 4, 7}));
    EXPECT_EQ(StampAt(story, 2), 5);
    EXPECT_EQ(StampAt(story, 3), -1);
    EXPECT_EQ(StampAt(story, 8), 5);
    EXPECT_EQ(SizeAt(story, 5), 14);

    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_EQ(RunLengths(story), (std::vector<int32_t>{12, 7}));
    EXPECT_EQ(StampAt(story, 5), 5);
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps);
}

TEST_F(AttributeStrandTest, AttributesReadFromTheStoryAreCopies) {
    ASSERT_EQ(Apply(story, 0, 5, List({DataTag(9)})), 0);
    AttributeBossList overrides;
    ASSERT_TRUE(Strand(story)->GetRunAttributes(0, &overrides, nullptr));
    InterfacePtr<IDataTagTextAttr> tag(
        static_cast<IDataTagTextAttr*>(overrides.QueryByClassID(kCorvaneDataTagAttrBoss, IID_IDATATAGTEXTATTR)));
    ASSERT_TRUE(tag);
    tag->SetStamp(99);
    EXPECT_EQ(StampAt(story, 0), 9);
    // A list changed after a command ran does not change the text either.
    InterfacePtr<IPMUnknown> size = Real(kTextAttrPointSizeBoss, 30);
    ASSERT_EQ(Apply(story, 0, 5, List({size})), 0);
    InterfacePtr<IRealNumberData>(size, IID_IREALNUMBERDATA)->Set(40);
    EXPECT_EQ(SizeAt(story, 0), 30);
}

TEST_F(AttributeStrandTest, ParagraphFormattingCoversWholeParagraphs) {
    ASSERT_EQ(Replace(story, 5, 1, u"\r"), 0);  // "first\rsecond third$"
    ASSERT_EQ(Replace(story, 12, 1, u"\r"), 0);  // "first\rsecond\rthird$"
    // Alignment on a range inside "second" reaches all of it, only it.
    ASSERT_EQ(Apply(story, 8, 2, List({Int(kTextAttrAlignmentBoss, 2)})), 0);
    EXPECT_EQ(RunLengths(story, true), (std::vector<int32_t>{6, 7, 6}));
    auto alignment = [&](int32_t index) {
        InterfacePtr<IIntData> value(static_cast<IIntData*>(Session<ITextAttributeUtils>()->QueryAttributeInEffect(
            story, index, kTextAttrAlignmentBoss, IID_IINTDATA)));
        return value ? value->Get() : -1;
    };
    EXPECT_EQ(alignment(6), 2);
    EXPECT_EQ(alignment(12), 2);
    EXPECT_EQ(alignment(13), 0);  // the root style's
    // Joining two paragraphs gives the joined one the first one's formatting.
    ASSERT_EQ(Delete(story, 5, 1), 0);
    EXPECT_EQ(alignment(8), 0);
    EXPECT_EQ(RunLengths(story, true), (std::vector<int32_t>{18}));
    // ... and the other way round: the second paragraph's alignment goes.
    ASSERT_EQ(Apply(story, 0, 1, List({Int(kTextAttrAlignmentBoss, 1)})), 0);
    ASSERT_EQ(Delete(story, 11, 1), 0);
    EXPECT_EQ(RunLengths(story, true), (std::vector<int32_t>{17}));
    EXPECT_EQ(alignment(14), 1);
    // A paragraph attribute through the character call lands on the paragraph strand.
    EXPECT_EQ(Strand(story)->GetRunCount(), 1);
}

TEST_F(AttributeStrandTest, ClearingAClassThatNothingSetsChangesNothingAndOutsideFails) {
    const auto before = hosttest::Snapshot(doc.DB());
    EXPECT_EQ(Clear(story, 0, 19, {kTextAttrTrackingBoss}), 0);
    EXPECT_EQ(hosttest::Snapshot(doc.DB()), before);
    EXPECT_EQ(Clear(story, 20, 1, {kTextAttrTrackingBoss}), kFailure);
    EXPECT_EQ(Apply(story, -1, 3, List({Real(kTextAttrTrackingBoss, 5)})), kFailure);
    // Something that is not a text attribute never gets into a list.
    AttributeBossList list;
    InterfacePtr<IRealNumberData> plain(CreateObject2<IRealNumberData>(kSessionBoss));
    EXPECT_FALSE(list.ApplyAttribute(plain));
    EXPECT_FALSE(list.ApplyAttribute(nullptr));
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
