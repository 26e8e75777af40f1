// The data-tag manager: tags in text (extent, neighbours, modes, thread
// ends, save and reopen), the link helpers, the sequences it runs callbacks
// in, the blocks of page items and the table operations.
#include "DataTagSupport.h"

#include "AttributeBossList.h"
#include "IAttributeStrand.h"
#include "ITableAttrAccess.h"
#include "ITableUtils.h"
#include "ITextAttributeUtils.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagText.h"
#include "links/datatags/IBNXDataTagTableAttr.h"
#include "links/datatags/TextVarLinks.h"

namespace {

using namespace datatagtest;

// The text puts "Hello" at 0 to 4, "big" at 6 to 8, "world" at 10 to 14, "of" at 16 and 17 and
// "tags" at 19 to 22, which makes 23 characters before the final mark. The positions in the tests
// below rely on this.
class DataTagManagerTest : public DataTagTest {
protected:
    DataTagManagerTest() { EXPECT_EQ(Insert(story, 0, u"Hello big world of tags"), 0); }

    // Reads the stamp directly from the character attributes and gives -1 where there is none. The
    // class is passed in and the mode is not consulted, so it also sees tags that the manager
    // hides in the current mode.
    int32_t StampAt(int32_t at, ClassID cls = kCorvaneDataTagAttrBoss) {
        InterfacePtr<IAttributeStrand> strand(static_cast<IAttributeStrand*>(
            StoryModel()->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IDataTagTextAttr> tag(
            static_cast<IDataTagTextAttr*>(strand->QueryAttributeAt(at, cls, IID_IDATATAGTEXTATTR, nullptr)));
        return tag ? tag->GetStamp() : -1;
    }
    // Hands the block to the decoder, which frees it as well, so a block can be passed here just
    // once.
    std::string Key(void* block) {
        dbLinkRec link{};
        DecodeVarLinkRecAndFree(block, true, &link, 0);
        return PStr(link.key);
    }
};

// The new tag covers 2 to 7. It cuts "A", which held 0 to 4, down to two characters, and leaves of
// "B", at 6 to 8, just the character at 8. The rests stay tags of their own, and the new one has a
// stamp unlike either.
TEST_F(DataTagManagerTest, ApplyingOverTwoTagsLeavesOneTagWithANewStamp) {
    ASSERT_EQ(Tag(0, 5, "A"), 0);
    ASSERT_EQ(Tag(6, 3, "B"), 0);
    const int32_t first = StampAt(0);
    const int32_t second = StampAt(6);
    EXPECT_NE(first, second);
    ASSERT_EQ(Tag(2, 6, "C"), 0);  // over the end of one and the start of the other
    EXPECT_EQ(TagAt(0), "0+2");    // what is left of A
    EXPECT_EQ(TagAt(2), "2+6");
    EXPECT_EQ(TagAt(8), "8+1");    // what is left of B
    const int32_t third = StampAt(2);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);

    ASSERT_EQ(Tag(0, 9, "D"), 0);  // over all three
    EXPECT_EQ(TagAt(4), "0+9");
    PMString keys[4];
    // The position lies inside the tag and has no length. The call widens it to the whole tag, so
    // start goes from 4 to 0 and length from 0 to 9.
    int32_t start = 4, length = 0, tagStart = 0, tagLength = 0;
    void* data = nullptr;
    Manager()->GetDataTagAt(StoryModel().get(), keys, &start, &length, &data, &tagStart, &tagLength);
    EXPECT_EQ(Key(data), "D");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(keys[0].GetUTF8String(), "Corvane");
    EXPECT_EQ(keys[3].GetUTF8String(), "Spare");
}

// Both tags carry the same link and touch at 5, so the stamp is what keeps them from reading as
// one tag of nine characters.
TEST_F(DataTagManagerTest, NeighboursWithEqualLinksAndOtherStampsAreTwoTags) {
    ASSERT_EQ(Tag(0, 5, "Same"), 0);
    ASSERT_EQ(Tag(5, 4, "Same"), 0);
    PMString keys[4];
    int32_t start = 0, length = 0, tagStart = 0, tagLength = 0;
    Manager()->GetNextDataTag(StoryModel().get(), keys, &start, &length, nullptr, &tagStart, &tagLength);
    EXPECT_EQ(tagStart, 0);  // at a tag's start with no length: that tag
    EXPECT_EQ(tagLength, 5);
    // With a length of 1 the search begins behind the tag that holds the range, so it finds the
    // neighbour at 5 and not the tag at 0 again.
    start = 0, length = 1;
    Manager()->GetNextDataTag(StoryModel().get(), keys, &start, &length, nullptr, &tagStart, &tagLength);
    EXPECT_EQ(tagStart, 5);
    EXPECT_EQ(tagLength, 4);
    start = 5, length = 0;
    Manager()->GetPreviousDataTag(StoryModel().get(), keys, &start, &length, nullptr, &tagStart, &tagLength);
    EXPECT_EQ(tagStart, 0);
    EXPECT_EQ(tagLength, 5);
    // The position is inside the first tag, and that tag does not count as its own predecessor.
    // The tag outputs become -1, while the caller's start is kept.
    start = 2, length = 0;  // nothing before the first
    Manager()->GetPreviousDataTag(StoryModel().get(), keys, &start, &length, nullptr, &tagStart, &tagLength);
    EXPECT_EQ(tagStart, -1);
    EXPECT_EQ(tagLength, -1);
    EXPECT_EQ(start, 2);  // unchanged without a tag
}

// The searches start at 2, inside "First", and at 11, inside "Second", and both pass over the tag
// they stand in. A found link has load state 0. Without one, the result is 0xFFFF, the load state
// is -1 and the tag start is -1, so a caller can test any of these.
TEST_F(DataTagManagerTest, TheNextTextLinkFromInsideATagIsTheFollowingOne) {
    ASSERT_EQ(Tag(0, 5, "First"), 0);
    ASSERT_EQ(Tag(10, 3, "Second"), 0);
    dbLinkRec link{};
    int32_t tagStart = 0, tagLength = 0;
    EXPECT_EQ(GetNextTextVarLink(StoryModel().get(), 2, 0, &link, &tagStart, &tagLength), 0);
    EXPECT_EQ(PStr(link.key), "Second");
    EXPECT_EQ(link.loadState, 0);
    EXPECT_EQ(tagStart, 10);
    EXPECT_EQ(tagLength, 3);
    EXPECT_EQ(GetPreviousTextVarLink(StoryModel().get(), 11, 0, &link, &tagStart, &tagLength), 0);
    EXPECT_EQ(PStr(link.key), "First");
    // Past the last tag: no link.
    EXPECT_EQ(GetNextTextVarLink(StoryModel().get(), 11, 0, &link, &tagStart, &tagLength), 0xFFFF);
    EXPECT_EQ(link.loadState, -1);
    EXPECT_EQ(tagStart, -1);
}

// The first tag is written in mode 1 and proved to exist by its stamp before the mode changes.
// That way "none" in mode 0 means hidden, not missing.
TEST_F(DataTagManagerTest, TagsOfTheOtherModeAreInvisible) {
    MergeModuleMode = 1;
    ASSERT_EQ(Tag(0, 5, "Price"), 0);
    EXPECT_NE(StampAt(0, kVendoraDataTagAttrBoss), -1);
    EXPECT_EQ(TagAt(0), "0+5");
    MergeModuleMode = 0;
    EXPECT_EQ(TagAt(0), "none");
    ASSERT_EQ(Tag(6, 3, "Merge"), 0);
    EXPECT_EQ(TagAt(0, 20), "6+3");  // the Vendora tag is passed over
    // Removing in the Corvane mode leaves the Vendora tag alone.
    int32_t start = 0, length = 20;
    ASSERT_EQ(Manager()->RemoveDataTag(StoryModel().get(), &start, &length), 0);
    EXPECT_EQ(TagAt(6), "none");
    MergeModuleMode = 1;
    EXPECT_EQ(TagAt(0), "0+5");
    EXPECT_EQ(TagAt(6), "none");
    // A Corvane-class attribute whose owner word is not the mode's is no tag.
    MergeModuleMode = 0;
    // Mode 0 gives this attribute the Corvane class while its first key says Vendora. The class
    // alone does not make a tag: the first key has to match the mode too.
    InterfacePtr<IDataTagTextAttr> foreign(
        CreateDataTagTextAttr(Plain("Vendora"), Plain("Highlight"), Plain("Green"), Plain("Spare"), LinkBlock("X"), 0));
    AttributeBossList list;
    list.ApplyAttribute(foreign.get());
    // Applied as a plain attribute, so the mismatched pair reaches the text exactly as it was
    // built.
    ASSERT_EQ(Process(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, 10, 3, list)), 0);
    EXPECT_EQ(TagAt(10), "none");
}

// With 23 characters and the final mark the total is 24. A tag from 18 can then cover 18 to 22,
// which is 5 characters, however long the requested range is.
TEST_F(DataTagManagerTest, ATagAtTheEndOfItsThreadIsReportedOneShorter) {
    InterfacePtr<ITextModel> model = StoryModel();
    const int32_t total = model->TotalLength();  // the final mark included
    // The manager leaves the final mark out ...
    ASSERT_EQ(Tag(18, 100, "End"), 0);
    EXPECT_EQ(TagAt(18), "18+" + std::to_string(total - 1 - 18));
    // ... but an attribute run that holds it is one character longer than the tag.
    InterfacePtr<IDataTagTextAttr> attr(
        CreateDataTagTextAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"), Plain("Spare"), LinkBlock("Z"), 0));
    AttributeBossList list;
    list.ApplyAttribute(attr.get());
    // This range includes the final mark, so the attribute run is one character longer than the
    // tag the manager reports. The stamp found on the mark proves that the run really reaches it.
    ASSERT_EQ(Process(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, 18, total - 18, list)), 0);
    EXPECT_NE(StampAt(total - 1), -1);
    EXPECT_EQ(TagAt(18), "18+" + std::to_string(total - 1 - 18));
    // The last character of a thread with no length has no tag.
    EXPECT_EQ(TagAt(total - 1), "none");
}

// The cell's text lies in the same story under other indexes but forms a thread of its own. A
// search by index alone would run from the main text into the cell, or back, and report a tag the
// reader sees elsewhere.
TEST_F(DataTagManagerTest, ASearchNeverLeavesTheThreadOfItsPosition) {
    InterfacePtr<ICommand> cmd(Session<ITableUtils>()->BuildNewTableCmd(story, 23, 1, 2, {}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const UIDRef table = cmd->GetItemList().GetRef(0);
    UIDRef cellStory;
    int32_t cellStart = 0, cellLength = 0;
    ASSERT_TRUE(Session<ITableUtils>()->GetCellTextRange(table, 0, 1, true, &cellStory, &cellStart, &cellLength));
    // The insertion goes to the main story at the cell's own start index, as cells have no
    // separate story here.
    ASSERT_EQ(Insert(story, cellStart, u"cell"), 0);
    // A tag over the cell's text and its end mark ends one short of the thread's end.
    InterfacePtr<IDataTagTextAttr> attr(
        CreateDataTagTextAttr(Plain("Corvane"), Plain("Highlight"), Plain("Green"), Plain("Spare"), LinkBlock("C"), 0));
    AttributeBossList list;
    list.ApplyAttribute(attr.get());
    // Five characters are the four letters and the cell's end mark. The tag is reported with
    // length 4, and the mark itself has none, just as at the end of the main text.
    ASSERT_EQ(Process(Session<ITextAttributeUtils>()->BuildApplyAttributesCmd(story, cellStart, 5, list)), 0);
    EXPECT_EQ(TagAt(cellStart), std::to_string(cellStart) + "+4");
    EXPECT_EQ(TagAt(cellStart + 4), "none");
    // From the main text, the cell's tag is not found.
    ASSERT_EQ(Tag(0, 5, "Main"), 0);
    PMString keys[4];
    // The length of 1 makes the search begin behind "Main". The next tag by index would be the
    // cell's, so -1 shows that the thread's end stopped the search.
    int32_t start = 0, length = 1, tagStart = 0, tagLength = 0;
    Manager()->GetNextDataTag(StoryModel().get(), keys, &start, &length, nullptr, &tagStart, &tagLength);
    EXPECT_EQ(tagStart, -1);
    // Nor the main text's from the cell.
    start = cellStart, length = 0;
    Manager()->GetPreviousDataTag(StoryModel().get(), keys, &start, &length, nullptr, &tagStart, &tagLength);
    EXPECT_EQ(tagStart, -1);
}

TEST_F(DataTagManagerTest, RemovingWithNoLengthTakesTheWholeTagAtTheStart) {
    ASSERT_EQ(Tag(6, 3, "B"), 0);
    // Position 7 is in the middle of the tag at 6 to 8. Without a length the call takes the whole
    // tag and reports its range, 6 and 3, back to the caller.
    int32_t start = 7, length = 0;
    ASSERT_EQ(Manager()->RemoveDataTag(StoryModel().get(), &start, &length), 0);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(TagAt(6, 3), "none");
    // No tag there: nothing changes, the range stays.
    start = 1, length = 0;
    ASSERT_EQ(Manager()->RemoveDataTag(StoryModel().get(), &start, &length), 0);
    EXPECT_EQ(start, 1);
}

// The two neighbours have equal links, so they come back as two tags only if their stamps are
// stored with them. The third tag checks that the kind is kept as well: it is found in mode 1 and
// not in mode 0.
TEST_F(DataTagManagerTest, ATaggedStoryKeepsItsTagsThroughSaveAndReopen) {
    ASSERT_EQ(Tag(0, 5, "Same"), 0);
    ASSERT_EQ(Tag(5, 4, "Same"), 0);
    MergeModuleMode = 1;
    ASSERT_EQ(Tag(12, 3, "Price"), 0);
    MergeModuleMode = 0;
    const UIDRef reopened = SaveAndReopen(doc, "tagged.indd");
    ASSERT_TRUE(reopened.ExistsInDB());
    InterfacePtr<ITextModel> model = Model(StoryOf(reopened));
    ASSERT_TRUE(model);
    FoundDataTag tag;
    ASSERT_TRUE(FindDataTagAt(model.get(), 0, 0, &tag));
    EXPECT_EQ(tag.length, 5);
    ASSERT_TRUE(FindNextDataTag(model.get(), 0, 1, &tag));
    EXPECT_EQ(tag.start, 5);
    EXPECT_EQ(tag.length, 4);
    void* data = nullptr;
    // The keys are passed as null because just the data is wanted; it goes on to Key, which
    // decodes and frees it.
    ReadDataTag(tag.attr.get(), nullptr, &data);
    EXPECT_EQ(Key(data), "Same");
    EXPECT_FALSE(FindDataTagAt(model.get(), 12, 0, &tag));
    MergeModuleMode = 1;
    ASSERT_TRUE(FindDataTagAt(model.get(), 12, 0, &tag));
    EXPECT_EQ(tag.length, 3);
}

// A story callback that records the range it was given.
class RecordingStoryCallback : public StoryWalkCallback {
public:
    // The return value 7 is an arbitrary mark that lets the test recognise the callback's own
    // result when the manager passes it on. The starting values of -1 would show that the callback
    // never ran.
    int32_t ProcessStory(ITextModel*, int32_t* start, int32_t* length, UIDRef, int16_t*) override {
        seenStart = *start;
        seenLength = *length;
        return 7;
    }
    int32_t seenStart = -1;
    int32_t seenLength = -1;
};

class RecordingFrameCallback : public FrameWalkCallback {
public:
    // Notes the item and whether a stop word was passed. Its result 3 differs from that of the
    // story callback, so the two cannot be mistaken for each other.
    int32_t ProcessFrame(UIDRef& item, int16_t* stopWord) override {
        seen = item;
        stopWasNull = stopWord == nullptr;
        return 3;
    }
    UIDRef seen;
    bool stopWasNull = false;
};

// The range 2 to 10 begins inside "A" and ends inside "B". It grows to 0 to 12, so the callback
// sees start 0 and length 13 and no tag is cut in two.
TEST_F(DataTagManagerTest, MergeWidensTheRangeToTheTagsItTouchesAndRunsTheCallbackInOneSequence) {
    ASSERT_EQ(Tag(0, 5, "A"), 0);
    ASSERT_EQ(Tag(10, 3, "B"), 0);
    RecordingStoryCallback callback;
    const PMString name = Plain("Merging");
    int32_t start = 2, length = 9;  // from inside A to inside B
    EXPECT_EQ(Manager()->MergeDataTag(StoryModel().get(), &callback, &name, &start, &length), 7);
    EXPECT_EQ(callback.seenStart, 0);
    EXPECT_EQ(callback.seenLength, 13);
    // The range given back is not the one the callback saw: it is the tag that stands at the new
    // start, here "A" with 5 characters.
    EXPECT_EQ(start, 0);  // the tag at the new start
    EXPECT_EQ(length, 5);

    RecordingFrameCallback frames;
    const UIDRef item = doc.AddItem();
    // A run for a single item passes no stop word, so a callback used this way must accept null
    // there.
    EXPECT_EQ(Manager()->RunInCommandSequence(item, &frames, &name), 3);
    EXPECT_EQ(frames.seen, item);
    EXPECT_TRUE(frames.stopWasNull);
    EXPECT_TRUE(AlertTexts().empty());
}

// ---- page items ---------------------------------------------------------------

TEST_F(DataTagManagerTest, ItemBlocksLiveInTheCurrentModesOwnerAndActionFramesInCorvanes) {
    const UIDRef item = doc.AddItem();
    InterfacePtr<IVNCVDataTagManager> manager = Manager();
    const struct {
        int16_t mode;
        PMIID owner;
    } modes[] = {{0, IID_ICORVANEITEMSTORE}, {1, IID_IVENDORAITEMSTORE}};
    // Both rounds use the same item. The second can find the other owner free of link data only
    // because the first round has removed its own.
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        MergeModuleMode = m.mode;
        const PMIID other = m.mode == 0 ? IID_IVENDORAITEMSTORE : IID_ICORVANEITEMSTORE;
        ASSERT_EQ(manager->SetVarLinkData(item, Block({1, 2, 3})), 0);
        ASSERT_EQ(manager->SetSecondaryData(item, Block({4, 5})), 0);
        std::size_t offset = 0;
        uint32_t length = 0;
        EXPECT_TRUE(FindTagStoreRecord(doc.ItemBlock(item, m.owner), kAttachedVarLink, &offset, &length));
        EXPECT_TRUE(FindTagStoreRecord(doc.ItemBlock(item, m.owner), kAttachedChartTag, &offset, &length));
        EXPECT_FALSE(FindTagStoreRecord(doc.ItemBlock(item, other), kAttachedVarLink, &offset, &length));
        // The two kinds are read back separately with different bytes, so a mix-up between link
        // data and secondary data would show.
        void* block = nullptr;
        EXPECT_EQ(manager->GetVarLinkData(item, &block), 0);
        EXPECT_EQ(Take(block), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(manager->GetSecondaryData(item, &block), 0);
        EXPECT_EQ(Take(block), (std::vector<uint8_t>{4, 5}));
        // Removing, also through the "from text" operations.
        EXPECT_EQ(manager->RemoveVarLinkData(item), 0);
        // For link data a missing block is reported by status 1, and the output is set to null
        // rather than left at its old value.
        EXPECT_EQ(manager->GetVarLinkData(item, &block), 1);
        EXPECT_EQ(block, nullptr);
        // Despite its name this call stores nothing: the secondary data is gone afterwards. The
        // link call below does the same to a block that was just set.
        EXPECT_EQ(manager->SetSecondaryDataFromText(item), 0);
        EXPECT_EQ(manager->GetSecondaryData(item, &block), 1);
        ASSERT_EQ(manager->SetVarLinkData(item, Block({9})), 0);
        EXPECT_EQ(manager->SetVarLinkDataFromText(item), 0);
        EXPECT_EQ(manager->GetVarLinkData(item, &block), 1);

        // Action frames: always the Corvane owner.
        ASSERT_EQ(manager->SetActionFrameData(item, Block({'{', '}'})), 0);
        EXPECT_TRUE(FindTagStoreRecord(doc.ItemBlock(item, IID_ICORVANEITEMSTORE), kAttachedActionFrame, &offset,
                                       &length));
        EXPECT_FALSE(FindTagStoreRecord(doc.ItemBlock(item, IID_IVENDORAITEMSTORE), kAttachedActionFrame, &offset,
                                        &length));
        EXPECT_EQ(manager->GetActionFrameData(item, &block), 0);
        EXPECT_EQ(Take(block), (std::vector<uint8_t>{'{', '}'}));
        EXPECT_EQ(manager->RemoveActionFrameData(item), 0);
        // A missing action frame is answered with status 0 and a null block, unlike link data,
        // which answers 1. Callers have to test the block here.
        EXPECT_EQ(manager->GetActionFrameData(item, &block), 0);
        EXPECT_EQ(block, nullptr);
    }
    // The stubs of the old slots.
    void* out = &out;
    EXPECT_EQ(manager->GetVarLinkDataText(&out), 1);
    EXPECT_EQ(out, nullptr);
    // No item: nothing written.
    EXPECT_EQ(manager->SetVarLinkData(UIDRef::gNull, Block({1})), 1);
}

// ---- tables -------------------------------------------------------------------

TEST_F(DataTagManagerTest, TableTagsAreAppliedReadAndCleared) {
    InterfacePtr<ICommand> cmd(Session<ITableUtils>()->BuildNewTableCmd(story, 0, 2, 2, {}));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const UIDRef table = cmd->GetItemList().GetRef(0);
    InterfacePtr<IPMUnknown> object(InstantiateAs<IPMUnknown>(table, IID_IUNKNOWN));
    ASSERT_TRUE(object);
    InterfacePtr<IVNCVDataTagManager> manager = Manager();
    PMString keys[4];
    FillTagDataKeyNames(keys, 0);

    PMString read[4];
    void* data = nullptr;
    // Status 0 does not mean that a tag was found. The outputs keep what they held, so a caller
    // must set them beforehand to notice an untagged table.
    EXPECT_EQ(manager->GetTableDataTag(object.get(), read, &data), 0);  // none yet: outputs untouched
    EXPECT_TRUE(read[0].IsEmpty());
    EXPECT_EQ(manager->ApplyTableDataTag(object.get(), keys, nullptr), 0);  // no data: nothing
    ASSERT_EQ(manager->ApplyTableDataTag(object.get(), keys, Block({'{', '1', '}'})), 0);
    ASSERT_EQ(manager->GetTableDataTag(object.get(), read, &data), 0);
    EXPECT_EQ(read[0].GetUTF8String(), "Corvane");
    EXPECT_EQ(read[2].GetUTF8String(), "Green");
    EXPECT_EQ(Take(data), (std::vector<uint8_t>{'{', '1', '}'}));

    // Clearing puts an attribute without data in its place.
    InterfacePtr<ITableAttributes> attributes(object, IID_ITABLEATTRIBUTES);
    // This differs from the item call at the end: the attribute stays on the table with its keys
    // and just loses its data. A read therefore succeeds and gives an empty block.
    EXPECT_EQ(manager->ClearTableDataTag(attributes.get(), keys), 0);
    ASSERT_EQ(manager->GetTableDataTag(object.get(), read, &data), 0);
    EXPECT_TRUE(Take(data).empty());  // the stored form keeps no "none": an empty block

    // What has no table interfaces.
    InterfacePtr<IPMUnknown> notATable(InstantiateAs<IPMUnknown>(story, IID_IUNKNOWN));
    EXPECT_EQ(manager->ApplyTableDataTag(notATable.get(), keys, Block({1})), 1);
    EXPECT_EQ(manager->GetTableDataTag(notATable.get(), read, nullptr), 1);
    // The clear command on what is no table fails.
    EXPECT_EQ(manager->ClearItemTableDataTag(story, keys), 1);
    // The failed clear command leaves its error in the global state. It is reset so that the
    // following call on the real table is not affected.
    ClearGlobalErrorCode();
    EXPECT_EQ(manager->ClearItemTableDataTag(table, keys), 0);
    InterfacePtr<ITableAttrAccess> access(object, IID_ITABLEATTRACCESS);
    // The item call takes the attribute off altogether, so the test asks for the attribute itself
    // and not for its data.
    EXPECT_FALSE(access->HasAttribute(kBNXDataTagTableAttrBoss));
}

}  // namespace
