// Copies of text frames keep their stories: frames threaded among the
// copies share one copied story, threaded in their original order; a thread
// that runs out of the copied set still gives the copies the whole story; a
// single frame gets its own copy. Duplicating a spread, duplicating items
// and copying into another document all do so, undo takes copies and their
// stories away as one step, and a copy that cannot be made whole fails and
// changes nothing.
#include "TableTestSupport.h"
#include "TextTestSupport.h"

#include <set>

#include "Database.h"
#include "ICommandProcessor.h"
#include "IDuplicateCmdData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IMasterSpreadUtils.h"
#include "INewPageItemCmdData.h"
#include "IPageMaster.h"
#include "IOwnedItemStrand.h"
#include "IStoryFrameList.h"
#include "ITableModel.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "TextChar.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;
namespace layout = host::layout;

namespace {

// 50 characters: two data-tag runs, [0, 20) and [20, 50).
constexpr std::u16string_view kText = u"Forty-two apples, a dozen pears and seven plums.\u2028!";

const PMRect kBoxA(0, 0, 120, 32);
const PMRect kBoxB(0, 100, 120, 132);
const PMRect kBoxD(0, 200, 120, 232);
const PMRect kBoxC(200, 0, 320, 32);

UIDList Items(IDataBase* db, const std::vector<UID>& uids) {
    UIDList list(db);
    for (UID uid : uids) list.Append(uid);
    return list;
}

class StoryCopiesTest : public ::testing::Test {
protected:
    TestHost host{NoPlugIns()};
    DocumentFixture doc;
    UIDRef a = NewFrame(doc.DB(), kBoxA);
    UIDRef b = NewFrame(doc.DB(), kBoxB);
    UIDRef c = NewFrame(doc.DB(), kBoxC);
    UIDRef story;
    UIDRef single;

    void SetUp() override {
        ASSERT_EQ(kText.size(), 50u);
        ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(a, b)), 0);
        story = StoryOfFrame(a);
        ASSERT_EQ(Insert(story, 0, kText), 0);
        ASSERT_EQ(Apply(story, 0, 20, List({DataTag(7)})), 0);
        ASSERT_EQ(Apply(story, 20, 30, List({DataTag(9)})), 0);
        single = StoryOfFrame(c);
        ASSERT_EQ(Insert(single, 0, u"On its own"), 0);
        ASSERT_EQ(FramesOf(story), (std::vector<UID>{TextItem(a), TextItem(b)}));
    }

    IDataBase* DB() { return doc.DB(); }
    static InterfacePtr<ICommandProcessor> Processor() { return Session<ICommandProcessor>(); }

    static UID TextItem(const UIDRef& frame) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
        return node ? node->GetChildUID(0) : kInvalidUID;
    }
    // The text items a story threads, in order.
    static std::vector<UID> FramesOf(const UIDRef& s) {
        std::vector<UID> frames;
        InterfacePtr<IStoryFrameList> list(InstantiateAs<IStoryFrameList>(s));
        for (int32_t n = 0; list && n < list->GetFrameCount(); ++n) frames.push_back(list->GetNthFrameUID(n));
        return frames;
    }
    static std::set<uint32_t> Stories(IDataBase* db) {
        std::set<uint32_t> stories;
        for (UID uid : host::Database::From(db)->UIDs()) {
            if (db->GetClass(uid) == kTextStoryBoss) stories.insert(uid.Get());
        }
        return stories;
    }
    // The frame among `items` whose path is `box` (copies keep their path).
    static UIDRef WithPath(IDataBase* db, const std::vector<UID>& items, const PMRect& box) {
        for (UID uid : items) {
            InterfacePtr<IGeometry> geometry = layout::Query<IGeometry>(db, uid);
            if (db->GetClass(uid) == kSplineItemBoss && geometry && geometry->GetPathBoundingBox() == box) {
                return UIDRef(db, uid);
            }
        }
        return UIDRef::gNull;
    }

    // Duplicates `items` (into `target`, a spread layer, when given);
    // answers the copies, empty when the command failed.
    static std::vector<UID> Duplicate(const UIDList& items, const UIDRef& target = UIDRef::gNull) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
        InterfacePtr<IDuplicateCmdData> data(cmd, IID_IDUPLICATECMDDATA);
        data->Set(PMPoint(0, 300), target);
        cmd->SetItemList(items);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        ClearGlobalErrorCode();
        if (result != 0) return {};
        return std::vector<UID>(cmd->GetItemList().begin(), cmd->GetItemList().end());
    }
    UID DuplicateSpread() {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
        cmd->SetItemList(UIDList(UIDRef(DB(), layout::Spreads(DB()).front())));
        if (Process(cmd.forget()) != 0) return kInvalidUID;
        const std::vector<UID> spreads = layout::Spreads(DB());
        return spreads.size() == 2 ? spreads.back() : kInvalidUID;
    }

    // The copies of A, B and C among `items` share and own what the
    // originals did: A' and B' one new story threaded A' -> B' with the
    // same text, runs and stamps; C' a copy of its own.
    void ExpectCopiesOfTheSpread(IDataBase* db, const std::vector<UID>& items) {
        const UIDRef a2 = WithPath(db, items, kBoxA), b2 = WithPath(db, items, kBoxB), c2 = WithPath(db, items, kBoxC);
        ASSERT_TRUE(a2.ExistsInDB() && b2.ExistsInDB() && c2.ExistsInDB());
        const UIDRef shared = StoryOfFrame(a2);
        ASSERT_TRUE(shared.ExistsInDB()) << "a copied frame shows no story";
        EXPECT_NE(shared, story);
        EXPECT_EQ(StoryOfFrame(b2), shared);
        EXPECT_EQ(FramesOf(shared), (std::vector<UID>{TextItem(a2), TextItem(b2)}));
        EXPECT_EQ(Text(shared), Text(story));
        EXPECT_EQ(RunLengths(shared), RunLengths(story));
        EXPECT_EQ(StampAt(shared, 0), 7);
        EXPECT_EQ(StampAt(shared, 19), 7);
        EXPECT_EQ(StampAt(shared, 20), 9);
        EXPECT_EQ(StampAt(shared, 49), 9);
        const UIDRef own = StoryOfFrame(c2);
        ASSERT_TRUE(own.ExistsInDB());
        EXPECT_NE(own, shared);
        EXPECT_NE(own, single);
        EXPECT_EQ(Text(own), u"On its own$");
        EXPECT_EQ(FramesOf(own), std::vector<UID>{TextItem(c2)});
        // The originals are as they were.
        EXPECT_EQ(FramesOf(story), (std::vector<UID>{TextItem(a), TextItem(b)}));
        EXPECT_EQ(FramesOf(single), std::vector<UID>{TextItem(c)});
    }
};

TEST_F(StoryCopiesTest, ADuplicatedSpreadThreadsItsCopiesInOneNewStoryAndUndoLeavesTheOriginalStories) {
    const std::set<uint32_t> before = Stories(DB());
    const auto snapshot = hosttest::Snapshot(DB());
    const int32_t steps = Processor()->GetUndoStepCount(DB());
    const UID copy = DuplicateSpread();
    ASSERT_TRUE(copy.IsValid());
    ExpectCopiesOfTheSpread(DB(), layout::SpreadItems(DB(), copy));
    EXPECT_EQ(Stories(DB()).size(), before.size() + 2);

    ASSERT_EQ(Processor()->GetUndoStepCount(DB()), steps + 1);
    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(Stories(DB()), before);
    EXPECT_EQ(hosttest::Snapshot(DB()), snapshot);
}

TEST_F(StoryCopiesTest, DuplicatedItemsThreadTheirCopiesInOneNewStoryAndUndoLeavesTheOriginalStories) {
    const std::set<uint32_t> before = Stories(DB());
    const auto snapshot = hosttest::Snapshot(DB());
    // Given out of their order: the copies still thread A' -> B'.
    const std::vector<UID> copies = Duplicate(Items(DB(), {c.GetUID(), b.GetUID(), a.GetUID()}));
    ASSERT_EQ(copies.size(), 3u);
    ExpectCopiesOfTheSpread(DB(), copies);
    EXPECT_EQ(Stories(DB()).size(), before.size() + 2);

    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(Stories(DB()), before);
    EXPECT_EQ(hosttest::Snapshot(DB()), snapshot);
}

TEST_F(StoryCopiesTest, CopiesIntoAnotherDocumentThreadThere) {
    DocumentFixture other;
    const UIDRef there = NewFrame(other.DB(), PMRect(400, 400, 410, 410));
    const UIDRef layer(other.DB(), layout::Parent(other.DB(), there.GetUID()));
    const std::set<uint32_t> here = Stories(DB());
    const auto there0 = hosttest::Snapshot(other.DB());
    const std::vector<UID> copies = Duplicate(Items(DB(), {a.GetUID(), b.GetUID(), c.GetUID()}), layer);
    ASSERT_EQ(copies.size(), 3u);
    ExpectCopiesOfTheSpread(other.DB(), copies);
    EXPECT_EQ(Stories(DB()), here);
    // Undone in the document that received them.
    ASSERT_TRUE(Processor()->Undo(other.DB()));
    EXPECT_EQ(hosttest::Snapshot(other.DB()), there0);
}

// A thread that runs out of the copied set: the copies get the whole story,
// threaded among them in the original order, wherever they go.
TEST_F(StoryCopiesTest, AThreadThatCrossesTheCopiedSetGivesTheCopiesTheWholeStory) {
    const UIDRef d = NewFrame(DB(), kBoxD);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(b, d)), 0);
    ASSERT_EQ(FramesOf(story), (std::vector<UID>{TextItem(a), TextItem(b), TextItem(d)}));
    const std::u16string whole = Text(story);
    DocumentFixture other;
    const UIDRef there = NewFrame(other.DB(), PMRect(400, 400, 410, 410));
    const UIDRef layer(other.DB(), layout::Parent(other.DB(), there.GetUID()));

    struct Case {
        const char* what;
        std::vector<UID> copied;
        UIDRef target;
        std::vector<PMRect> threaded;  // the copies' thread, by their paths
    };
    const Case cases[] = {
        {"the last two, given backwards", {d.GetUID(), b.GetUID()}, UIDRef::gNull, {kBoxB, kBoxD}},
        {"the first and the last", {d.GetUID(), a.GetUID()}, UIDRef::gNull, {kBoxA, kBoxD}},
        {"the middle one alone", {b.GetUID()}, UIDRef::gNull, {kBoxB}},
        {"the middle one into another document", {b.GetUID()}, layer, {kBoxB}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        IDataBase* db = test.target.IsNil() ? DB() : other.DB();
        const std::vector<UID> copies = Duplicate(Items(DB(), test.copied), test.target);
        ASSERT_EQ(copies.size(), test.copied.size());
        std::vector<UID> expected;
        for (const PMRect& box : test.threaded) expected.push_back(TextItem(WithPath(db, copies, box)));
        const UIDRef copied = StoryOfFrame(UIDRef(db, copies.front()));
        ASSERT_TRUE(copied.ExistsInDB());
        EXPECT_NE(copied, story);
        EXPECT_EQ(FramesOf(copied), expected);
        EXPECT_EQ(Text(copied), whole);
        EXPECT_EQ(StampAt(copied, 20), 9);
        for (UID item : copies) EXPECT_EQ(StoryOfFrame(UIDRef(db, item)), copied);
        EXPECT_EQ(FramesOf(story), (std::vector<UID>{TextItem(a), TextItem(b), TextItem(d)}));
        EXPECT_EQ(Text(story), whole);
    }
}

// An item anchored in a threaded story goes with the copied story and hangs
// below the copies' first frame, also when the story's first frame stays.
TEST_F(StoryCopiesTest, AnItemAnchoredInACopiedThreadGoesWithTheCopy) {
    ASSERT_EQ(Insert(story, 5, u"\uFFFC"), 0);
    const UIDRef item = NewFrame(DB(), PMRect(300, 300, 340, 320), IFrameContentKind::kGraphic);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildInlineCmd(story, 5, item)), 0);
    const std::vector<UID> copies = Duplicate(UIDList(b));
    ASSERT_EQ(copies.size(), 1u);
    const UIDRef copied = StoryOfFrame(UIDRef(DB(), copies.front()));
    ASSERT_TRUE(copied.ExistsInDB());
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(Model(copied)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    ASSERT_TRUE(owned);
    InterfacePtr<IOwnedItemStrand> originalOwned(
        static_cast<IOwnedItemStrand*>(Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    const UID holder = owned->GetOwnedUID(5);
    ASSERT_TRUE(holder.IsValid());
    EXPECT_NE(holder, originalOwned->GetOwnedUID(5));
    InterfacePtr<IInlineData> anchor = layout::Query<IInlineData>(DB(), holder);
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->GetAnchorFrameUID(), copies.front());
    EXPECT_EQ(layout::Parent(DB(), holder), copies.front());
    const std::vector<UID> inside = layout::Children(DB(), holder);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_NE(inside.front(), item.GetUID());
}

// Overriding master frames threaded on the master: the page's copies share
// one new story, threaded as on the master.
TEST_F(StoryCopiesTest, OverriddenMasterFramesStayThreadedOnThePage) {
    const UID master = layout::MasterSpreads(DB()).front();
    const UID layer = layout::SpreadLayerFor(DB(), master, layout::DocLayerOf(DB(), layout::Parent(DB(), a.GetUID())));
    auto onMaster = [&](const PMRect& box) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd, IID_INEWPAGEITEMCMDDATA)
            ->Set(UIDRef(DB(), layer), box, IFrameContentKind::kText);
        cmd->SetItemList(UIDList(doc.Doc()));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        return cmd->GetItemList().GetRef(0);
    };
    const UIDRef first = onMaster(kBoxA), second = onMaster(kBoxB);
    ASSERT_TRUE(first.ExistsInDB() && second.ExistsInDB());
    ASSERT_EQ(layout::SpreadOf(DB(), first.GetUID()), master);
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(first, second)), 0);
    const UIDRef onTheMaster = StoryOfFrame(first);
    ASSERT_EQ(Insert(onTheMaster, 0, kText), 0);

    const UID page = layout::PagesOf(DB(), layout::Spreads(DB()).front()).front();
    InterfacePtr<ICommand> cmd(Session<IMasterSpreadUtils>()->CreateOverrideCommand(UIDList(UIDRef(DB(), page)), false, 0));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    InterfacePtr<IPageMaster> applied(InstantiateAs<IPageMaster>(UIDRef(DB(), page)));
    const UIDRef first2(DB(), applied->GetOverride(first.GetUID()));
    const UIDRef second2(DB(), applied->GetOverride(second.GetUID()));
    ASSERT_TRUE(first2.ExistsInDB() && second2.ExistsInDB());
    const UIDRef copied = StoryOfFrame(first2);
    ASSERT_TRUE(copied.ExistsInDB());
    EXPECT_NE(copied, onTheMaster);
    EXPECT_EQ(FramesOf(copied), (std::vector<UID>{TextItem(first2), TextItem(second2)}));
    EXPECT_EQ(Text(copied), Text(onTheMaster));
}

// A table in a threaded story is copied with the story, for the copy alone.
TEST_F(StoryCopiesTest, ATableInACopiedThreadBelongsToTheCopy) {
    const UIDRef table = NewTable(story, 10, 2, 2);
    ASSERT_TRUE(table.ExistsInDB());
    const std::vector<UID> copies = Duplicate(UIDList(b));
    ASSERT_EQ(copies.size(), 1u);
    const UIDRef copied = StoryOfFrame(UIDRef(DB(), copies.front()));
    ASSERT_TRUE(copied.ExistsInDB());
    const UIDRef copy = Tables()->GetTableAt(copied, 10);
    ASSERT_TRUE(copy.ExistsInDB());
    EXPECT_NE(copy, table);
    InterfacePtr<ITableModel> model(InstantiateAs<ITableModel>(copy));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetStoryRef(), copied);
    EXPECT_EQ(Tables()->GetTableAt(story, 10), table);
}

// A story that cannot be copied whole (its strand is gone) fails the copy,
// which changes nothing.
TEST_F(StoryCopiesTest, ACopyThatCannotBeMadeWholeFailsAndChangesNothing) {
    InterfacePtr<IPMUnknown> owned(Model(story)->QueryStrand(kOwnedItemStrandBoss, IID_IUNKNOWN));
    ASSERT_TRUE(owned);
    const UID strand = ::GetUID(owned.get());
    owned.reset();
    ASSERT_TRUE(host::Database::From(DB())->DeleteUID(strand));
    const auto snapshot = hosttest::Snapshot(DB());
    const int32_t steps = Processor()->GetUndoStepCount(DB());

    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
    InterfacePtr<IDuplicateCmdData>(cmd, IID_IDUPLICATECMDDATA)->Set(PMPoint(0, 300), UIDRef::gNull);
    cmd->SetItemList(Items(DB(), {a.GetUID(), b.GetUID()}));
    EXPECT_NE(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_EQ(cmd->GetCommandState(), ICommand::kFailed);
    ClearGlobalErrorCode();
    EXPECT_EQ(hosttest::Snapshot(DB()), snapshot);
    EXPECT_EQ(Processor()->GetUndoStepCount(DB()), steps);
}

}  // namespace
