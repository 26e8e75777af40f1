// The data-tag attributes: key names, stamps, the factories, trimming a
// tagged range, clearing a story, and the table attribute with its stored
// form, description and clear command.
#include "DataTagSupport.h"

#include "AttributeBossList.h"
#include "CreateObject.h"
#include "IAttributeStrand.h"
#include "ICommandProcessor.h"
#include "ITableAttrAccess.h"
#include "ITableAttrReport.h"
#include "ITableUtils.h"
#include "ITextAttributeUtils.h"
#include "links/datatags/DataTagRangeTrim.h"
#include "links/datatags/DataTagText.h"
#include "links/datatags/IBNXClearTableOverridesCmdData.h"
#include "links/datatags/IBNXDataTagTableAttr.h"
#include "links/datatags/ItemLayoutView.h"

namespace {

using namespace datatagtest;

// Just the first key depends on the mode; the other three get the same words for 0, 1 and unknown
// modes. A caller with an unknown mode therefore keeps whatever its first key held before.
TEST(TagDataKeyNames, FollowTheModeAndLeaveTheFirstForAnother) {
    const struct {
        int16_t mode;
        const char* first;
    } cases[] = {{0, "Corvane"}, {1, "Vendora"}, {2, "unchanged"}, {-1, "unchanged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The starting texts differ from the words that are filled in, so a key that was skipped
        // can be told from one that was written.
        PMString keys[4] = {Plain("unchanged"), Plain("x"), Plain("y"), Plain("z")};
        FillTagDataKeyNames(keys, c.mode);
        EXPECT_EQ(keys[0].GetUTF8String(), c.first);
        EXPECT_EQ(keys[1].GetUTF8String(), "Highlight");
        EXPECT_EQ(keys[2].GetUTF8String(), "Green");
        EXPECT_EQ(keys[3].GetUTF8String(), "Spare");
    }
}

class DataTagAttrTest : public DataTagTest {};

// A stamp has to be new within its kind. The second text attribute finds the current tick already
// used, waits, and so moves the clock on by one. The first table attribute is then free to take
// that same tick, since text stamps do not count for it, while the second table attribute must
// differ again. Nothing may wait on the clock between these calls, or the equal stamps would no
// longer match.
TEST_F(DataTagAttrTest, AttributesMadeInOneTickGetDifferentStampsAndEachKindRemembersItsOwn) {
    // The virtual clock stands still unless something waits on it.
    InterfacePtr<IDataTagTextAttr> a(CreateDataTagTextAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"),
                                                           Plain("Spare"), nullptr, 0));
    InterfacePtr<IDataTagTextAttr> b(CreateDataTagTextAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"),
                                                           Plain("Spare"), nullptr, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetStamp(), b->GetStamp());
    EXPECT_EQ(b->GetStamp(), a->GetStamp() + 1);  // one tick of waiting, no more
    // The table attributes keep their own last stamp: the tick now is theirs to take.
    InterfacePtr<IBNXDataTagTableAttr> t(CreateDataTagTableAttr(Plain("a"), Plain("b"), Plain("c"), Plain("d"), nullptr));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetStamp(), b->GetStamp());
    InterfacePtr<IBNXDataTagTableAttr> u(CreateDataTagTableAttr(Plain("a"), Plain("b"), Plain("c"), Plain("d"), nullptr));
    EXPECT_NE(u->GetStamp(), t->GetStamp());
}

// Mode 0 and mode 1 give different attribute classes, and mode 2 gives a null pointer even with a
// data block at hand. An attribute made without a block answers false from GetData, which keeps
// "no data" apart from data that can be read.
TEST_F(DataTagAttrTest, TheTextAttributeClassFollowsTheModeAndAnotherModeGetsNone) {
    InterfacePtr<IDataTagTextAttr> corvane(
        CreateDataTagTextAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"), Plain("Spare"), Block({7, 8}), 0));
    InterfacePtr<IDataTagTextAttr> vendora(
        CreateDataTagTextAttr(Plain("Vendora"), Plain("Highlight"), Plain("Green"), Plain("Spare"), nullptr, 1));
    ASSERT_TRUE(corvane && vendora);
    EXPECT_EQ(GetClass(corvane.get()), kCorvaneDataTagAttrBoss);
    EXPECT_EQ(GetClass(vendora.get()), kVendoraDataTagAttrBoss);
    std::vector<uint8_t> data;
    EXPECT_TRUE(corvane->GetData(&data));
    EXPECT_EQ(data, (std::vector<uint8_t>{7, 8}));
    EXPECT_FALSE(vendora->GetData(&data));
    EXPECT_EQ(corvane->GetDescription().GetUTF8String(), "<Corvane_Highlight_Green_Spare>");
    EXPECT_EQ(CreateDataTagTextAttr(Plain("a"), Plain("b"), Plain("c"), Plain("d"), Block({1}), 2), nullptr);
}

// ---- trimming a tagged range ------------------------------------------------

class TrimTest : public DataTagTest {
protected:
    // The ranges in these tests count on this layout: the first tab at 2, "Hello" at 3 to 7, the
    // break at 8, "cd" at 9 and 10, and three tabs at 11 to 13. The same attribute list serves for
    // tagging and for clearing.
    TrimTest() {
        EXPECT_EQ(Insert(story, 0, u"ab\tHello\rcd\t\t\tef"), 0);
        attr.reset(CreateDataTagTextAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"), Plain("Spare"),
                                         LinkBlock("K"), 0));
        list.ApplyAttribute(attr.get());
    }
    // Applies the attribute straight to the given characters, so tabs and breaks at the ends
    // really carry the tag before the trim runs. A failed assertion in here leaves just this
    // helper, and the calling test goes on.
    void TagRange(int32_t start, int32_t length) {
        ASSERT_EQ(Process(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, start, length, list)), 0);
    }
    // Asks the character attributes for the Corvane class at one position. This looks below the
    // tag's reported extent, so it can check single characters at the edges.
    bool Tagged(int32_t at) {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            StoryModel()->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IPMUnknown> found(strand->QueryAttributeAt(at, kCorvaneDataTagAttrBoss, IID_IUNKNOWN, nullptr));
        return found != nullptr;
    }
    InterfacePtr<IDataTagTextAttr> attr;
    AttributeBossList list;
    WideString scratch;
};

// The range covers 2 to 8. The tab in front moves the start from 2 to 3 and the break behind takes
// one more off, so the length falls from 7 to 5. The result 2 is the number of characters that
// lost the tag.
TEST_F(TrimTest, TabsAndBreaksAtTheEndsLeaveTheTag) {
    TagRange(2, 7);  // tab, "Hello", CR
    int32_t start = 2, length = 7;
    EXPECT_EQ(ClearDataTagAttrInRange(StoryModel().get(), &start, &length, 0, &scratch, list), 2);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 5);
    EXPECT_TRUE(scratch.IsEmpty());
    EXPECT_FALSE(Tagged(2));
    for (int32_t at = 3; at < 8; ++at) EXPECT_TRUE(Tagged(at)) << at;
    EXPECT_FALSE(Tagged(8));
    EXPECT_EQ(TagAt(3), "3+5");
}

// Trimming uses up the whole range, so the length ends at 0 and the result is 3. The start is not
// checked for this case, so a caller should go by the length.
TEST_F(TrimTest, ARangeOfTabsOnlyLosesItsTag) {
    TagRange(11, 3);
    int32_t start = 11, length = 3;
    EXPECT_EQ(ClearDataTagAttrInRange(StoryModel().get(), &start, &length, 0, &scratch, list), 3);
    EXPECT_EQ(length, 0);
    for (int32_t at = 11; at < 14; ++at) EXPECT_FALSE(Tagged(at)) << at;
}

// Both ends are letters, so nothing is taken off and the result is 0. The caller's range and the
// tag come back as they were.
TEST_F(TrimTest, ARangeWithoutTabsOrBreaksAtItsEndsIsLeftAlone) {
    TagRange(3, 5);
    int32_t start = 3, length = 5;
    EXPECT_EQ(ClearDataTagAttrInRange(StoryModel().get(), &start, &length, 0, &scratch, list), 0);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 5);
    EXPECT_TRUE(Tagged(3));
}

// The fourth argument is the length of the tail to pass over. With 1, the range 3 to 8 is judged
// by the "o" at 7 and not by the break at 8, so nothing is trimmed and the length still counts the
// tail. With 0, as in the first trim test, such a break is taken off.
TEST_F(TrimTest, TheUntaggedTailIsNotLookedAt) {
    TagRange(3, 5);  // "Hello", then the CR as an untagged tail
    int32_t start = 3, length = 6;
    EXPECT_EQ(ClearDataTagAttrInRange(StoryModel().get(), &start, &length, 1, &scratch, list), 0);
    EXPECT_EQ(length, 6);
}

TEST_F(DataTagAttrTest, ClearingAStoryTakesEveryTagOfTheModeOff) {
    const UIDRef frame = NewTextFrame(doc.DB());
    ASSERT_TRUE(frame.ExistsInDB());
    const UIDRef frameStory = StoryOfFrame(frame);
    ASSERT_EQ(Insert(frameStory, 0, u"one two three"), 0);
    // The tag helpers work on the fixture's story, so it is pointed at the story of the new frame,
    // while the clearing call gets the frame itself.
    story = frameStory;
    ASSERT_EQ(Tag(0, 3, "A"), 0);
    ASSERT_EQ(Tag(8, 5, "B"), 0);
    // The mode is a global that decides which kind of tag is written and read. It is switched for
    // the middle word alone and set back before the clearing, which would otherwise remove the
    // wrong kind.
    MergeModuleMode = 1;
    ASSERT_EQ(Tag(4, 3, "P"), 0);
    MergeModuleMode = 0;
    ClearDataTagAttrInStory(frame);
    // The search range of 20 reaches past the 13 characters of the text, so this one check covers
    // both removed tags.
    EXPECT_EQ(TagAt(0, 20), "none");
    MergeModuleMode = 1;
    EXPECT_EQ(TagAt(4), "4+3");  // the other mode's tags stay
    ClearDataTagAttrInStory(doc.AddItem());  // no story: nothing
}

// The lookup depends on an open window, so the same frame first gives the null reference and
// afterwards its document. A null reference and a valid database with an invalid UID are both
// answered with null as well.
TEST_F(DataTagAttrTest, AnItemsLayoutViewIsTheDocumentItsWindowShows) {
    const UIDRef frame = NewTextFrame(doc.DB());
    ASSERT_TRUE(frame.ExistsInDB());
    EXPECT_EQ(GetItemLayoutViewRef(frame), UIDRef::gNull) << "no window yet";
    const InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc.Doc());
    ASSERT_TRUE(window);
    EXPECT_EQ(GetItemLayoutViewRef(frame), doc.Doc());
    EXPECT_EQ(GetItemLayoutViewRef(UIDRef::gNull), UIDRef::gNull);
    EXPECT_EQ(GetItemLayoutViewRef(UIDRef(doc.DB(), kInvalidUID)), UIDRef::gNull);
}

// ---- the table attribute ----------------------------------------------------

UIDRef NewTable(const UIDRef& story, int32_t index) {
    InterfacePtr<ICommand> cmd(Session<ITableUtils>()->BuildNewTableCmd(story, index, 1, 2, {}));
    // A failure gives the null reference, which the callers catch by asking whether the table
    // exists. The table's own reference is taken from the command's item list after the command
    // has been processed.
    if (!cmd || CmdUtils::ProcessCommand(cmd) != 0) return UIDRef::gNull;
    return cmd->GetItemList().GetRef(0);
}

// Gives null both for an item without table attributes and for a table without this attribute, so
// a caller that must tell these apart has to check the item first.
InterfacePtr<IBNXDataTagTableAttr> TableTag(const UIDRef& table) {
    InterfacePtr<ITableAttrAccess> access(InstantiateAs<ITableAttrAccess>(table));
    return InterfacePtr<IBNXDataTagTableAttr>(
        access ? static_cast<IBNXDataTagTableAttr*>(access->QueryAttribute(kBNXDataTagTableAttrBoss, IID_IBNXDATATAGTABLEATTR))
               : nullptr);
}

TEST_F(DataTagAttrTest, TheTableAttributeKeepsStampTextsAndDataThroughSaveAndReopen) {
    ASSERT_EQ(Insert(story, 0, u"x"), 0);
    const UIDRef first = NewTable(story, 0);
    // Goes in at index 1, behind the first table, so that the two have a known order in the story.
    // The checks after reopening find them by that order.
    const UIDRef second = NewTable(story, 1);
    ASSERT_TRUE(first.ExistsInDB() && second.ExistsInDB());
    InterfacePtr<IBNXDataTagTableAttr> full(
        CreateDataTagTableAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"), Plain("Spare"),
                               Block({'{', '"', 'a', '"', '}'})));
    InterfacePtr<IBNXDataTagTableAttr> empty(
        CreateDataTagTableAttr(Plain("Vendora"), Plain("H"), Plain("G"), Plain("S"), Block({})));
    ASSERT_TRUE(full && empty);
    EXPECT_EQ(full->GetDescription().GetUTF8String(), "<Corvane_Highlight_Green_Spare>");
    // An empty block is not the same as no block: the size is 0 but the pointer is set. The stored
    // form has to keep this difference, which is checked again after reopening.
    EXPECT_EQ(empty->GetDataSize(), 0);
    EXPECT_NE(empty->GetData(), nullptr);
    const int32_t stamp = full->GetStamp();
    InterfacePtr<ITableAttributes> a(InstantiateAs<ITableAttributes>(first));
    InterfacePtr<ITableAttributes> b(InstantiateAs<ITableAttributes>(second));
    ASSERT_EQ(a->ApplyAttribute(full.get()), 0);
    ASSERT_EQ(b->ApplyAttribute(empty.get()), 0);
    // The report is asked of a fresh object of the class, so its answers do not depend on any
    // texts or data.
    InterfacePtr<ITableAttrReport> report(CreateObject2<ITableAttrReport>(kBNXDataTagTableAttrBoss));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->GetScope(), 3);
    EXPECT_EQ(report->GetInheritance(), 0);

    const UIDRef reopened = SaveAndReopen(doc, "table-tags.indd");
    // From here on the tables are looked up in the reopened database. The references taken before
    // saving belong to the earlier one and are not used again.
    ASSERT_TRUE(reopened.ExistsInDB());
    UIDList tables(reopened.GetDataBase());
    ASSERT_EQ(Session<ITableUtils>()->GetStoryTables(StoryOf(reopened), &tables), 2);
    InterfacePtr<IBNXDataTagTableAttr> one = TableTag(tables.GetRef(0));
    InterfacePtr<IBNXDataTagTableAttr> two = TableTag(tables.GetRef(1));
    ASSERT_TRUE(one && two);
    // The stamp must come from the file. An attribute that took a new stamp when it was read would
    // fail here.
    EXPECT_EQ(one->GetStamp(), stamp);
    EXPECT_EQ(one->GetDescription().GetUTF8String(), "<Corvane_Highlight_Green_Spare>");
    ASSERT_EQ(one->GetDataSize(), 5);
    EXPECT_EQ(Take(one->CopyData()), (std::vector<uint8_t>{'{', '"', 'a', '"', '}'}));
    EXPECT_EQ(two->GetText1().GetUTF8String(), "Vendora");
    EXPECT_EQ(two->GetDataSize(), 0);
    EXPECT_NE(two->GetData(), nullptr);  // an empty block, not none

    // SetData takes a block over; a null block changes nothing.
    two->SetData(Block({1, 2, 3}));
    EXPECT_EQ(two->GetDataSize(), 3);
    // Passing null is not a way to empty the attribute: the three bytes set just before are still
    // there.
    two->SetData(nullptr);
    EXPECT_EQ(two->GetDataSize(), 3);
}

TEST_F(DataTagAttrTest, TheClearCommandStopsWithErrorOneAtAnItemWithoutTableAttributes) {
    ASSERT_EQ(Insert(story, 0, u"x"), 0);
    const UIDRef table = NewTable(story, 0);
    ASSERT_TRUE(table.ExistsInDB());
    InterfacePtr<IBNXDataTagTableAttr> attr(
        CreateDataTagTableAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"), Plain("Spare"), Block({1})));
    InterfacePtr<ITableAttributes> attributes(InstantiateAs<ITableAttributes>(table));
    ASSERT_EQ(attributes->ApplyAttribute(attr.get()), 0);
    AttributeBossList list;
    list.ApplyAttribute(attr.get());

    // Builds a fresh command for each case, since the items and attributes differ. The command
    // data must start with an empty list; the extra test of the pointer is needed because a failed
    // expectation does not stop the code that follows.
    auto command = [&](const UIDList& items, const AttributeBossList& with) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kBNXClearTableOverridesCmdBoss));
        InterfacePtr<IBNXClearTableOverridesCmdData> data(cmd, IID_IBNXCLEARTABLEOVERRIDESCMDDATA);
        EXPECT_TRUE(data && data->GetAttributeList().IsEmpty());
        if (data) data->SetAttributeList(with);
        cmd->SetItemList(items);
        return cmd;
    };
    // The order matters: the table comes first and the story second, so the command has already
    // done part of its work when it meets the item it cannot handle.
    UIDList two(table);
    two.Append(story.GetUID());  // a story answers no table attributes

    // Run on its own, the command clears the first table before it stops.
    InterfacePtr<ICommand> direct = command(two, list);
    EXPECT_EQ(direct->GetName().GetUTF8String(), "0xC3900kBNX_M_ClearTableOverridesCmdKey");
    // Calling Do directly goes around command processing, so nothing rolls back the first table:
    // the error is 1 and its tag is gone.
    direct->Do();
    EXPECT_EQ(GetGlobalErrorCode(), 1);
    EXPECT_FALSE(TableTag(table));
    // The direct run left its error in the global state. It is reset so that the processed
    // commands below start without one.
    ClearGlobalErrorCode();

    // Processed, its failure undoes what it did.
    ASSERT_EQ(attributes->ApplyAttribute(attr.get()), 0);
    EXPECT_EQ(Process(command(two, list).forget()), 1);
    EXPECT_TRUE(TableTag(table));
    // No items, or no attributes: error 1.
    EXPECT_EQ(Process(command(UIDList(doc.DB()), list).forget()), 1);
    // An empty attribute list is refused and not taken to mean "clear everything", and the table
    // keeps its tag.
    EXPECT_EQ(Process(command(UIDList(table), AttributeBossList()).forget()), 1);
    EXPECT_TRUE(TableTag(table));
    // With one table and a filled list the command succeeds, which shows that the failures above
    // came from the items or the list and not from the command's set-up.
    EXPECT_EQ(Process(command(UIDList(table), list).forget()), 0);
    EXPECT_FALSE(TableTag(table));
}

}  // namespace
