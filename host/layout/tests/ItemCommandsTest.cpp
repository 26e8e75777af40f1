// The page-item commands: group, ungroup, duplicate and delete keep the
// hierarchy and the stacking order, and undo puts them back exactly;
// arranging, moving between layers, locks and the layer commands.
#include <gtest/gtest.h>

#include "Arranger.h"
#include "IAnchoredGroupUtils.h"
#include "IBoolData.h"
#include "IDuplicateCmdData.h"
#include "IIntData.h"
#include "IItemLockUtils.h"
#include "ILayerList.h"
#include "ILayerOptionsCmdData.h"
#include "IDocumentLayer.h"
#include "IPageItemListUtils.h"
#include "IStringData.h"
#include "ITransformUtils.h"
#include "IUIDData.h"
#include "IUIDListData.h"
#include "LayoutTestSupport.h"
#include "SessionWorkspace.h"
#include "UngroupPrefs.h"

using hosttest::DocumentFixture;
using hosttest::Snapshot;
using hosttest::TestHost;
using layouttest::Kids;
using layouttest::NewItem;
using layouttest::NoPlugIns;
using layouttest::Processor;
using layouttest::RunCommand;
using layouttest::Session;

namespace {

// Gives each test a new document with four frames on its first spread and an empty undo history.
// Tests name the frames by their index in items_, which is also their starting order from back to
// front, so index 3 is frontmost.
class ItemCommands : public ::testing::Test {
protected:
    ItemCommands() : host_(NoPlugIns()) {
        spread_ = UIDRef(doc_.DB(), host::layout::Spreads(doc_.DB()).front());
        // Back to front: a, b, c, d, each 10 points wide, 20 apart.
        for (int i = 0; i < 4; ++i) items_.push_back(NewItem(spread_, PMRect(20 * i, 0, 20 * i + 10, 10)).GetUID());
        // This is the spread's layer object that directly holds the frames, found as the parent of
        // the first one. It is not the document layer that the layer commands take.
        layer_ = UIDRef(doc_.DB(), host::layout::Parent(doc_.DB(), items_[0]));
        // Making the frames leaves undo steps behind. Without this, the count of exactly one in
        // ExpectUndoRestores would fail.
        host::Database::From(doc_.DB())->ClearHistory();
    }
    IDataBase* DB() const { return doc_.DB(); }
    // The list keeps the order in which the indices are given. Several tests pass them front first
    // to show that a command sorts by stacking order and not by list order.
    UIDList List(std::initializer_list<int> which) const {
        UIDList list(DB());
        for (int i : which) list.Append(items_[static_cast<std::size_t>(i)]);
        return list;
    }
    PMRect Bounds(UID item) const { return host::layout::SpreadBounds(DB(), item); }
    // The members travel in the command's UID list data, while the command's own item list stays
    // empty. The new group is the first UID the command returns. A failure is reported without
    // stopping the test.
    UID Group(const UIDList& members) {
        UIDList made;
        EXPECT_EQ(RunCommand(kGroupCmdBoss, UIDList(DB()),
                             [&](ICommand* cmd) { InterfacePtr<IUIDListData>(cmd, IID_IUIDLISTDATA)->Set(members); },
                             &made),
                  0);
        return made.At(0);
    }
    // One undo step that puts `before` back exactly.
    void ExpectUndoRestores(const std::map<uint32_t, host::ObjectState>& before) {
        // Call this after exactly one undoable command since the history was cleared, with
        // `before` taken just ahead of that command. It undoes, redoes and undoes again, so the
        // document is left in the `before` state and UIDs made by the command are no longer valid.
        // Callers rely on that when they carry on with the original items.
        EXPECT_EQ(Processor()->GetUndoStepCount(DB()), 1);
        const auto after = Snapshot(DB());
        ASSERT_TRUE(Processor()->Undo(DB()));
        EXPECT_EQ(Snapshot(DB()), before);
        ASSERT_TRUE(Processor()->Redo(DB()));
        EXPECT_EQ(Snapshot(DB()), after);
        ASSERT_TRUE(Processor()->Undo(DB()));
    }

    // Members are built in this order and destroyed in reverse. The host must exist before the
    // document is made and outlive it, and the error guard, declared first, acts last, after both
    // are gone.
    layouttest::ClearErrorOnExit clear_;
    TestHost host_;
    DocumentFixture doc_;
    UIDRef spread_;
    UIDRef layer_;
    std::vector<UID> items_;
};

TEST_F(ItemCommands, GroupTakesTheFrontmostMembersPlaceAndKeepsTheirOrderAndPlaces) {
    const auto before = Snapshot(DB());
    // Listed front first: the group still holds them back to front.
    const UID group = Group(List({3, 1}));
    ASSERT_TRUE(DB()->IsValidUID(group));
    // Item 3 is the frontmost member, so the group stands where it stood, in front of item 2, and
    // item 1 leaves its place.
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], items_[2], group}));
    EXPECT_EQ(Kids(UIDRef(DB(), group)), (std::vector<UID>{items_[1], items_[3]}));
    // Bounds are measured on the spread, so they stay the same although the parent is now the
    // group.
    EXPECT_EQ(Bounds(items_[1]), PMRect(20, 0, 30, 10));
    EXPECT_EQ(Bounds(items_[3]), PMRect(60, 0, 70, 10));
    EXPECT_EQ(host::layout::Parent(DB(), items_[1]), group);
    ExpectUndoRestores(before);

    // Grouping the middle two puts the group between the others.
    const UID middle = Group(List({1, 2}));
    // The undo inside ExpectUndoRestores has removed the first group, so all four items are direct
    // children again. Item 2 is the frontmost member, and its place lies between items 0 and 3.
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], middle, items_[3]}));
}

TEST_F(ItemCommands, UngroupPutsTheMembersBackInTheGroupsPlaceInOrder) {
    // Builds two levels: the outer group holds this one and item 3. Ungrouping the outer one must
    // release just its direct members.
    const UID inner = Group(List({1, 2}));
    UIDList outerMembers(DB());
    outerMembers.Append(inner);
    outerMembers.Append(items_[3]);
    const UID outer = Group(outerMembers);
    ASSERT_TRUE(Session<ITransformUtils>()->MoveItems(UIDList(UIDRef(DB(), outer)), PMPoint(5, 7)) == 0);
    // Grouping and moving are setup; clearing them leaves the ungroup as the one step to be
    // counted.
    host::Database::From(DB())->ClearHistory();
    const auto before = Snapshot(DB());
    UIDList members;
    ASSERT_EQ(RunCommand(kUngroupCmdBoss, UIDList(UIDRef(DB(), outer)), {}, &members), 0);
    EXPECT_FALSE(DB()->IsValidUID(outer));
    // The command returns the released members back to front. The inner group comes out whole, as
    // a group.
    EXPECT_EQ(std::vector<UID>(members.begin(), members.end()), (std::vector<UID>{inner, items_[3]}));
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], inner, items_[3]}));
    // The moved group's members stay where the move put them.
    EXPECT_EQ(Bounds(items_[1]), PMRect(25, 7, 35, 17));
    // The move by (5, 7) was made on the outer group, so 60 becomes 65 and 0 becomes 7. Item 1,
    // one level deeper, went along in the same way from 20 to 25.
    EXPECT_EQ(Bounds(items_[3]), PMRect(65, 7, 75, 17));
    ExpectUndoRestores(before);
    // Ungrouping what is no group is refused.
    EXPECT_EQ(RunCommand(kUngroupCmdBoss, List({0})), 1);
    ClearGlobalErrorCode();
    // The refused command left nothing half done: the document still matches the state the undo
    // restored, with the outer group in place.
    EXPECT_EQ(Snapshot(DB()), before);
}

TEST_F(ItemCommands, DuplicateCopiesInFrontOfEachOriginalWithEverythingItHolds) {
    const UID group = Group(List({1, 2}));
    host::Database::From(DB())->ClearHistory();
    const auto before = Snapshot(DB());
    UIDList items(DB());
    items.Append(items_[0]);
    items.Append(group);
    UIDList copies;
    ASSERT_EQ(RunCommand(kDuplicateItemsCmdBoss, items,
                         [](ICommand* cmd) {
                             // With a null target parent, each copy stays in the parent of its
                             // original. The offset moves the copies down by 100.
                             InterfacePtr<IDuplicateCmdData>(cmd, IID_IDUPLICATECMDDATA)->Set(PMPoint(0, 100), UIDRef::gNull);
                         },
                         &copies),
              0);
    ASSERT_EQ(copies.Length(), 2);
    const UID copyA = copies.At(0), copyGroup = copies.At(1);
    // Each copy lies directly in front of its own original. The copies are not gathered at the
    // front, so item 3 is still frontmost.
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], copyA, group, copyGroup, items_[3]}));
    EXPECT_EQ(Bounds(copyA), PMRect(0, 100, 10, 110));
    const std::vector<UID> copiedMembers = Kids(UIDRef(DB(), copyGroup));
    ASSERT_EQ(copiedMembers.size(), 2u);
    // The copied group holds new objects rather than sharing the members of the original group.
    EXPECT_NE(copiedMembers[0], items_[1]);
    EXPECT_EQ(host::layout::Parent(DB(), copiedMembers[0]), copyGroup);
    // This is the copy of item 2, which lies at 40 to 50: the offset reaches members through their
    // group, giving 100 to 110 vertically.
    EXPECT_EQ(Bounds(copiedMembers[1]), PMRect(40, 100, 50, 110));
    // The originals are untouched.
    EXPECT_EQ(Kids(UIDRef(DB(), group)), (std::vector<UID>{items_[1], items_[2]}));
    ExpectUndoRestores(before);
}

TEST_F(ItemCommands, DeleteTakesWhatAnItemHoldsAndUndoBringsItAllBack) {
    const UID group = Group(List({1, 2}));
    const UIDRef text = NewItem(spread_, PMRect(0, 50, 100, 100), IFrameContentKind::kText);
    const UID content = Kids(text).front();
    // With an invalid UID the anchor is made empty; the frame created next is put into it as its
    // child.
    const UID holder = host::layout::AnchorItem(DB(), text.GetUID(), 0, kInvalidUID);
    ASSERT_TRUE(DB()->IsValidUID(holder));
    const UIDRef anchored(DB(), host::layout::CreatePageItem(DB(), kSplineItemBoss, holder, -1, PMRect(0, 0, 5, 5)));
    host::Database::From(DB())->ClearHistory();
    const auto before = Snapshot(DB());
    // The list names both a group and one of its members. The delete must cope with the member
    // having gone along with its group.
    UIDList doomed(DB());
    doomed.Append(group);
    doomed.Append(items_[1]);  // inside the group: goes with it
    doomed.Append(text.GetUID());
    ASSERT_EQ(RunCommand(kDeleteCmdBoss, doomed), 0);
    // Three items were listed but seven objects must be gone: the other member of the group, the
    // text frame's content, the anchor and the frame it holds follow their owners.
    for (UID gone : {group, items_[1], items_[2], text.GetUID(), content, holder, anchored.GetUID()}) {
        EXPECT_FALSE(DB()->IsValidUID(gone)) << gone.Get();
    }
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], items_[3]}));
    ExpectUndoRestores(before);
    // The document is in its undone state here, so the text must again report the anchor under its
    // old UID.
    EXPECT_EQ(host::layout::AnchoredObjectsOf(DB(), text.GetUID()), (std::vector<UID>{holder}));
}

// Only a group an anchored object holds is listed: not a group on the page,
// nor an anchored frame.
TEST_F(ItemCommands, TheAnchoredGroupsAreTheGroupsAnAnchorHolds) {
    auto anchoredGroups = Session<IAnchoredGroupUtils>();
    ASSERT_TRUE(anchoredGroups);
    const UID onPage = Group(List({0, 1}));
    // This group starts on the page too. Anchoring it below moves it into the anchor, as the check
    // on its parent shows.
    const UID held = Group(List({2, 3}));
    const UIDRef text = NewItem(spread_, PMRect(0, 50, 100, 100), IFrameContentKind::kText);
    const UID holder = host::layout::AnchorItem(DB(), text.GetUID(), 0, held);
    ASSERT_EQ(host::layout::Parent(DB(), held), holder);
    // A second anchor in the same text holds a plain frame, so being anchored is not enough to be
    // listed.
    const UID frameHolder = host::layout::AnchorItem(DB(), text.GetUID(), 1, kInvalidUID);
    host::layout::CreatePageItem(DB(), kSplineItemBoss, frameHolder, -1, PMRect(0, 0, 5, 5));
    UIDList groups(DB());
    groups.Append(onPage);  // replaced, not added to
    anchoredGroups->GetAnchoredGroups(DB(), &groups);
    EXPECT_EQ(std::vector<UID>(groups.begin(), groups.end()), (std::vector<UID>{held}));
    EXPECT_EQ(groups.GetDataBase(), DB());
    // A null database still empties the list, so results of an earlier call cannot be mistaken for
    // new ones.
    anchoredGroups->GetAnchoredGroups(nullptr, &groups);
    EXPECT_TRUE(groups.IsEmpty());
    anchoredGroups->GetAnchoredGroups(DB(), nullptr);  // nothing to fill: nothing happens
}

TEST_F(ItemCommands, LockedItemsAreNeitherMovedNorDeleted) {
    auto locks = Session<IItemLockUtils>();
    ASSERT_EQ(locks->SetLocked(List({0}), true), 0);
    EXPECT_TRUE(locks->IsLocked(UIDRef(DB(), items_[0])));
    // Taken with the lock already set, so the comparison below shows that neither refused command
    // changed anything.
    const auto before = Snapshot(DB());
    // Item 1 is not locked, yet it survives as well: one locked item makes the whole delete fail
    // instead of being skipped.
    EXPECT_EQ(RunCommand(kDeleteCmdBoss, List({0, 1})), 1);
    ClearGlobalErrorCode();
    EXPECT_EQ(Session<ITransformUtils>()->MoveItems(List({0}), PMPoint(1, 1)), 1);
    ClearGlobalErrorCode();
    EXPECT_EQ(Snapshot(DB()), before);
    // Unlocked through the integer view of the command's data.
    ASSERT_EQ(RunCommand(kSetLockPositionCmdBoss, List({0}),
                         [](ICommand* cmd) { InterfacePtr<IIntData>(cmd, IID_IINTDATA)->Set(0); }),
              0);
    // The integer 0 stands for unlocked, so the earlier lock is gone before the layer is tested.
    EXPECT_FALSE(locks->IsLocked(UIDRef(DB(), items_[0])));
    // A locked layer locks its items.
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc_.Doc()));
    // Layer index 0 is the pages layer, so index 1 is the layer that holds the four items.
    ASSERT_EQ(RunCommand(kSetLayerOptionsCmdBoss, UIDList(UIDRef(DB(), layers->GetNthLayerUID(1))),
                         [](ICommand* cmd) { InterfacePtr<ILayerOptionsCmdData>(cmd, IID_ILAYEROPTIONSCMDDATA)->SetLocked(true); }),
              0);
    // Item 2 was never locked itself; the answer comes from its layer, and the delete below
    // respects it in the same way.
    EXPECT_TRUE(locks->IsLocked(UIDRef(DB(), items_[2])));
    EXPECT_EQ(RunCommand(kDeleteCmdBoss, List({2})), 1);
    ClearGlobalErrorCode();
}

TEST_F(ItemCommands, ArrangingMovesWithinTheParentAndSendBackwardEndsAtTheBack) {
    // The two items move together and keep their order: 0, 1, 2, 3 becomes 2, 3, 0, 1.
    ASSERT_EQ(RunCommand(kBringToFrontCmdBoss, List({0, 1})), 0);
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[2], items_[3], items_[0], items_[1]}));
    ASSERT_EQ(RunCommand(kSendToBackCmdBoss, List({1})), 0);
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[1], items_[2], items_[3], items_[0]}));
    // Forward means past one sibling: item 2 changes places with item 3 and does not reach the
    // front.
    ASSERT_EQ(RunCommand(kBringForwardCmdBoss, List({2})), 0);
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[1], items_[3], items_[2], items_[0]}));
    // Sending backward until it lies behind an item stops at the back.
    const UIDRef item(DB(), items_[0]), anchor(DB(), items_[1]);
    // Item 0 starts frontmost with three siblings behind it, and each command passes one of them,
    // so it gets behind item 1 after three steps. The loop also ends when the command is refused,
    // which happens at the back, so it cannot run forever.
    int steps = 0;
    while (!Arranger::IsBehind(item, anchor) && RunCommand(kSendBackwardCmdBoss, UIDList(item)) == 0) ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(Arranger::IsBehind(item, anchor));
    EXPECT_EQ(RunCommand(kSendBackwardCmdBoss, UIDList(item)), 1);  // already at the back
    ClearGlobalErrorCode();
    // The stacking order is now 0, 1, 3, 2, so sorting the list 3, 0, 2 must give 0, 3, 2.
    UIDList sorted = List({3, 0, 2});
    Arranger::SortItemsBackToFront(&sorted);
    EXPECT_EQ(std::vector<UID>(sorted.begin(), sorted.end()), (std::vector<UID>{items_[0], items_[3], items_[2]}));
    // Directly after a reference item.
    ASSERT_EQ(RunCommand(kMoveItemAfterCmdBoss, List({0}),
                         [&](ICommand* cmd) { InterfacePtr<IUIDData>(cmd, IID_IUIDDATA)->Set(UIDRef(DB(), items_[3])); }),
              0);
    // Item 0 leaves the back and lands directly in front of item 3, between it and item 2.
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[1], items_[3], items_[0], items_[2]}));
}

TEST_F(ItemCommands, NewLayersAndMovingItemsBetweenLayersKeepTheirOrder) {
    UIDList made;
    ASSERT_EQ(RunCommand(kNewLayerCmdBoss, UIDList(doc_.Doc()),
                         [](ICommand* cmd) {
                             InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(PMString(u"Front", PMString::kNoTranslate));
                         },
                         &made),
              0);
    const UID front = made.At(0);
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc_.Doc()));
    // The pages layer, the layer holding the items and the new one. The new layer gets the highest
    // index, 2, which is the front.
    EXPECT_EQ(layers->GetCount(), 3);
    EXPECT_EQ(layers->GetNthLayerUID(2), front);
    // The same name again is refused; an empty name gets a new one.
    EXPECT_EQ(RunCommand(kNewLayerCmdBoss, UIDList(doc_.Doc()), [](ICommand* cmd) {
                  InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(PMString(u"Front", PMString::kNoTranslate));
              }),
              1);
    ClearGlobalErrorCode();
    // No name is set here, so the command makes one up. The result list is reused, but `front`
    // already holds the first new layer's UID.
    ASSERT_EQ(RunCommand(kNewLayerCmdBoss, UIDList(doc_.Doc()), {}, &made), 0);
    InterfacePtr<IDocumentLayer> named(InstantiateAs<IDocumentLayer>(made.GetRef(0)));
    EXPECT_EQ(named->GetName().GetUTF8String(), "Layer 3");

    host::Database::From(DB())->ClearHistory();
    const auto before = Snapshot(DB());
    // The items are listed front first, yet they must arrive on the new layer as 1, 3, in their
    // stacking order.
    ASSERT_EQ(RunCommand(kMoveToLayerCmdBoss, List({3, 1}),
                         [&](ICommand* cmd) { InterfacePtr<IUIDData>(cmd, IID_IUIDDATA)->Set(UIDRef(DB(), front)); }),
              0);
    // The command takes the document layer, but the items hang under that layer's counterpart on
    // the spread, so it has to be looked up first.
    const UID frontLayer = host::layout::SpreadLayerFor(DB(), spread_.GetUID(), front);
    EXPECT_EQ(Kids(UIDRef(DB(), frontLayer)), (std::vector<UID>{items_[1], items_[3]}));
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], items_[2]}));
    EXPECT_EQ(Bounds(items_[3]), PMRect(60, 0, 70, 10));
    // In stacking order the moved items now lie in front of the others.
    UIDList all = List({0, 1, 2, 3});
    Arranger::SortItemsBackToFront(&all);
    // Layer order counts before the order within a layer: items 0 and 2 on the lower layer come
    // first, then 1 and 3, although item 1 used to lie behind item 2.
    EXPECT_EQ(std::vector<UID>(all.begin(), all.end()), (std::vector<UID>{items_[0], items_[2], items_[1], items_[3]}));
    ExpectUndoRestores(before);
    // The pages layer takes no items.
    EXPECT_EQ(RunCommand(kMoveToLayerCmdBoss, List({0}),
                         [&](ICommand* cmd) {
                             InterfacePtr<IUIDData>(cmd, IID_IUIDDATA)->Set(UIDRef(DB(), layers->GetNthLayerUID(0)));
                         }),
              1);
    ClearGlobalErrorCode();
}

TEST_F(ItemCommands, UngroupingPutsMembersBackOnTheirOwnLayersOnlyWhenThePreferenceSaysSo) {
    UIDList made;
    ASSERT_EQ(RunCommand(kNewLayerCmdBoss, UIDList(doc_.Doc()), {}, &made), 0);
    ASSERT_EQ(RunCommand(kMoveToLayerCmdBoss, List({3}),
                         [&](ICommand* cmd) { InterfacePtr<IUIDData>(cmd, IID_IUIDDATA)->Set(made.GetRef(0)); }),
              0);
    const UIDRef front(DB(), host::layout::SpreadLayerFor(DB(), spread_.GetUID(), made.At(0)));
    // The group takes the frontmost member's layer.
    const UID group = Group(List({1, 3}));
    // Item 3 is on the front layer, so the group lands there and takes item 1 away from its old
    // layer. That gives a group whose members come from two layers.
    ASSERT_EQ(host::layout::Parent(DB(), group), front.GetUID());
    // Both members come from the same layer. This group is the control case for the preference.
    const UID other = Group(List({0, 2}));
    // The setting lives in the session workspace and is read there; the command below carries the
    // new value under a separate interface ID.
    InterfacePtr<IBoolData> pref(InstantiateAs<IBoolData>(GetSessionWorkspace(), IID_IUNGROUPPREFS));
    ASSERT_TRUE(pref);
    EXPECT_FALSE(pref->Get());
    auto setPref = [](bool on) {
        // The command gets an empty item list because it changes the session and not the document.
        // Its steps therefore do not show up in the document's undo count, which is still one
        // after the ungroup that follows.
        return RunCommand(kSetUngroupPrefsCmdBoss, UIDList(),
                          [on](ICommand* cmd) { InterfacePtr<IBoolData>(cmd, IID_IUNGROUPPREFSCMDDATA)->Set(on); });
    };
    host::Database::From(DB())->ClearHistory();
    const auto before = Snapshot(DB());

    // Off: every member stays on the group's layer, in the group's place.
    ASSERT_EQ(RunCommand(kUngroupCmdBoss, UIDList(UIDRef(DB(), group))), 0);
    EXPECT_EQ(Kids(front), (std::vector<UID>{items_[1], items_[3]}));
    ExpectUndoRestores(before);

    // On: each member goes back to the layer it came from; members of a group
    // made on one layer stay where the group was.
    ASSERT_EQ(setPref(true), 0);
    EXPECT_TRUE(pref->Get());
    UIDList both(DB());
    both.Append(group);
    both.Append(other);
    // Both groups go in one command, so one undo has to bring both back.
    ASSERT_EQ(RunCommand(kUngroupCmdBoss, both), 0);
    EXPECT_EQ(Kids(front), (std::vector<UID>{items_[3]}));
    // Items 0 and 2 take the place of their group, and item 1 returns to this layer in front of
    // them. Item 3 came from the front layer and stays there.
    EXPECT_EQ(Kids(layer_), (std::vector<UID>{items_[0], items_[2], items_[1]}));
    EXPECT_EQ(Bounds(items_[1]), PMRect(20, 0, 30, 10));
    ExpectUndoRestores(before);
    // Undoing the ungroup keeps what the group remembers.
    ASSERT_EQ(RunCommand(kUngroupCmdBoss, UIDList(UIDRef(DB(), group))), 0);
    EXPECT_EQ(host::layout::Parent(DB(), items_[1]), layer_.GetUID());
    // Brings the group back, since the nested case below needs it.
    ASSERT_TRUE(Processor()->Undo(DB()));

    // A group inside another group: its members stay in the outer group.
    UIDList nested(DB());
    nested.Append(group);
    nested.Append(other);
    // The preference is still on here. Item 1 remembers the lower layer, but the outer group as
    // the direct parent takes precedence over that.
    const UID outer = Group(nested);
    ASSERT_EQ(RunCommand(kUngroupCmdBoss, UIDList(UIDRef(DB(), group))), 0);
    EXPECT_EQ(host::layout::Parent(DB(), items_[1]), outer);
    EXPECT_EQ(host::layout::Parent(DB(), items_[3]), outer);

    ASSERT_EQ(setPref(false), 0);
    EXPECT_FALSE(pref->Get());
}

TEST_F(ItemCommands, NestedListEntriesAreFlaggedAndMended) {
    const UID group = Group(List({1, 2}));
    auto lists = Session<IPageItemListUtils>();
    UIDList list(DB());
    // The member is listed ahead of its group, so it has to be recognised as nested whatever the
    // order.
    list.Append(items_[1]);
    list.Append(group);
    list.Append(items_[0]);
    EXPECT_TRUE(lists->HasNestedItems(list));
    lists->RemoveNestedItems(&list);
    // The nested entry is dropped and its group is kept; the remaining entries stay in their
    // order.
    EXPECT_EQ(std::vector<UID>(list.begin(), list.end()), (std::vector<UID>{group, items_[0]}));
    EXPECT_FALSE(lists->HasNestedItems(list));
    EXPECT_TRUE(lists->CanGroup(list));
    EXPECT_FALSE(lists->CanGroup(List({0})));           // one item
    UIDList nested = List({1});
    nested.Append(group);
    // A list that names an item beside the group already holding it cannot be grouped, although it
    // has two entries.
    EXPECT_FALSE(lists->CanGroup(nested));              // a member beside its group
}

TEST_F(ItemCommands, FramesConvertToTextFramesAndAreHiddenByCommand) {
    const UIDRef frame = NewItem(spread_, PMRect(0, 0, 50, 50), IFrameContentKind::kGraphic);
    const UIDRef picture = NewItem(frame, PMRect(0, 0, 20, 20), IFrameContentKind::kGraphic, kImageItemBoss);
    // Just the content goes: the picture is deleted while the frame itself stays, empty.
    ASSERT_EQ(RunCommand(kDeleteFrameContentCmdBoss, UIDList(frame)), 0);
    EXPECT_FALSE(picture.ExistsInDB());
    EXPECT_TRUE(Kids(frame).empty());
    // The frame is filled again so that the conversion has a picture to remove.
    const UIDRef second = NewItem(frame, PMRect(0, 0, 20, 20), IFrameContentKind::kGraphic, kImageItemBoss);
    ASSERT_EQ(RunCommand(kConvertToTextFrameCmdBoss, UIDList(frame)), 0);
    EXPECT_FALSE(second.ExistsInDB());
    ASSERT_EQ(Kids(frame).size(), 1u);
    // Conversion swaps the old content for a single text content object; the frame keeps its UID,
    // so the same reference is used throughout.
    EXPECT_EQ(DB()->GetClass(Kids(frame).front()), kMultiColumnItemBoss);
    ASSERT_EQ(RunCommand(kSetItemHiddenCmdBoss, UIDList(frame),
                         [](ICommand* cmd) { InterfacePtr<IBoolData>(cmd, IID_IBOOLDATA)->Set(true); }),
              0);
    EXPECT_TRUE(Session<IItemLockUtils>()->IsHidden(frame));
    // Not a spline: refused.
    UIDList group(DB());
    // A group is not a spline item, so the conversion is refused even though its members are
    // frames.
    group.Append(Group(List({0, 1})));
    EXPECT_EQ(RunCommand(kConvertToTextFrameCmdBoss, group), 1);
    ClearGlobalErrorCode();
}

}  // namespace
