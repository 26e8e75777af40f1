// The merge's lookups in the preflight tables: a recorded clone swapped in
// for a file, page and placing options, the use flag of a clone, freeing
// the tables, and which items may be cloned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "StandInControl.h"
#include "TestHost.h"
#include "WalkTestSupport.h"
#include "bus/ModuleCodes.h"
#include "docops/clones/CloneLookups.h"
#include "docops/clones/CloneMoves.h"
#include "docops/clones/LinkSearchCriteria.h"
#include "docops/clones/PreflightTables.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/text/TextRanges.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/state/VNCVMergeState.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

// Journal of the moves a lookup asks for, in call order. It sits at namespace scope because the
// hooks that fill it are lambdas without captures. The fixture's constructor empties it, so a test
// can compare the whole vector.
std::vector<std::string> moves;

std::string Name(const UIDRef& item) { return walktest::NameOf(item, walktest::WalkNames()); }

// The three move hooks are replaced by recorders, so a swap shows up as lines of text in `moves`
// while the document's geometry stays put. The lookups also read process-wide tables and
// MergeState, which the destructor puts back for the next test.
class CloneLookups : public ::testing::Test {
protected:
    CloneLookups() {
        moves.clear();
        // Returns 0, the value the real move gives on success, so the lookup carries on to its
        // next step.
        CloneMoves().transformItemToItem = [](const UIDRef& moved, const UIDRef& target) {
            moves.push_back("move " + Name(moved) + " to " + Name(target));
            return int32_t{0};
        };
        CloneMoves().fitItemToBounds = [](const UIDRef& item, int32_t mode) {
            moves.push_back("fit " + Name(item) + " " + std::to_string(mode));
            return int32_t{0};
        };
        CloneMoves().reanchorCloneAsInline = [](const UIDRef& inlineItem, const UIDRef& clone) {
            moves.push_back("inline " + Name(clone) + " for " + Name(inlineItem));
            return int32_t{0};
        };
        // The merge state holds a plain pointer to the list of extra items. It is pointed at the
        // fixture's own list so that tests can read what a lookup appends.
        savedList = MergeState.extraItemList;
        MergeState.extraItemList = &cloneItems;
    }
    // This body runs before the members are destroyed, so MergeState stops pointing at cloneItems
    // while that list still exists. Assigning a fresh CloneMoveHooks brings back the default
    // functions, also for a hook that a test has set itself.
    ~CloneLookups() override {
        FreePreflightTables();
        CloneMoves() = CloneMoveHooks{};
        MergeState.extraItemList = savedList;
    }
    // Finds top-level items by name. An item that has become inline is not found, and the result
    // then has an invalid UID.
    UIDRef Item(const char* name) { return walktest::FindItem(doc, name); }
    // Any item the walk visits, by name ("in1" is anchored, "g1b" a text
    // frame in a group).
    UIDRef Walked(const char* name) {
        // A local class cannot use the enclosing function's variables, so the wanted name and the
        // result are members. If several items had the name, the last one visited would win;
        // without a match `found` keeps its default value, which is why callers assert a valid
        // UID.
        struct Finder : VNCVFrameCallback {
            std::string wanted;
            UIDRef found;
            int32_t ProcessFrame(UIDRef& item, int16_t*) override {
                if (Name(item) == wanted) found = item;
                return 0;
            }
        } finder;
        finder.wanted = name;
        InterfacePtr<IDocument> document = walktest::DocumentOf(doc.Doc());
        WalkDocument(document, &finder, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
        return finder.found;
    }
    // One asset "/files/a.pdf" with one use (flag 0x21) of one pair
    // (p1a the clone to swap in, p1b the further copy), recorded for page 2,
    // crop 1, transparent for `item`.
    void Record(const UIDRef& item, UID further) {
        // Each call appends a new asset, but the entry below names asset 0. A second call in the
        // same test therefore adds an object that still points at the first call's asset.
        AssetRecord asset;
        asset.path = "/files/a.pdf";
        AssetPlacement use;
        use.flag = 0x21;
        // The pair is {clone, further copy}; kInvalidUID as the second half means there is no
        // further copy.
        use.pairs.push_back({Item("p1a").GetUID(), further});
        asset.uses.push_back(use);
        AssetUseList().push_back(asset);
        PreflightCloneObject object;
        object.item = item.GetUID();
        // In order: asset 0, use 0, pair 0, then page 2, crop 1, transparent 1. The first three
        // are indexes into the tables, the last three are what a lookup has to match.
        object.entries.push_back({0, 0, 0, 2, 1, 1});
        PreflightCloneObjects().push_back(object);
    }

    // Declaration order matters: the host must be up before the document is opened, and cloneItems
    // needs the document's database. Destruction runs the other way round.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{walktest::Fixture("walk.json")}};
    UIDList cloneItems{doc.DB()};
    UIDList* savedList = nullptr;
};

TEST_F(CloneLookups, TheInlineSwapIsTheTextHelpersReanchoring) {
    EXPECT_EQ(CloneMoveHooks{}.reanchorCloneAsInline, &ReanchorCloneAsInline);
    // The constructor put a recorder in this hook. The real function goes back in, so that the
    // document really changes and the anchoring can be checked afterwards.
    CloneMoves().reanchorCloneAsInline = &ReanchorCloneAsInline;
    const UIDRef anchored = Walked("in1");
    ASSERT_TRUE(anchored.GetUID().IsValid());
    Record(anchored, kInvalidUID);
    const UIDRef clone = Item("p1a");
    UIDRef ref = anchored;
    EXPECT_EQ(FindFileInRecordTable(&ref, "/files/a.pdf", 2, 1, 1, nullptr), 1);
    EXPECT_EQ(ref, clone);
    EXPECT_EQ(IsAnchoredItem(clone), 1) << "the clone now sits where the inline item was";
    EXPECT_FALSE(Item("p1a").GetUID().IsValid()) << "no longer a top-level item";
}

TEST_F(CloneLookups, AnUnrecordedPageFindsNothingAndLeavesTheReference) {
    const UIDRef frame = Item("p4");
    Record(frame, Item("p1b").GetUID());
    const struct {
        const char* path;
        int32_t page, crop;
        int16_t transparent;
    } misses[] = {{"/files/a.pdf", 3, 1, 1}, {"/files/a.pdf", 2, 0, 1}, {"/files/a.pdf", 2, 1, 0}, {"/files/b.pdf", 2, 1, 1}};
    // Each row differs from the recorded use in one value: page 3 for 2, crop 0 for 1, transparent
    // 0 for 1, or another path. So every one of the four has to take part in the match.
    for (const auto& miss : misses) {
        UIDRef ref = frame;
        // Starts at 9 so that the 0 expected below proves the lookup writes the flag on a miss
        // too.
        int16_t flag = 9;
        EXPECT_EQ(FindFileInRecordTable(&ref, miss.path, miss.page, miss.crop, miss.transparent, &flag), 0);
        EXPECT_EQ(ref, frame);
        EXPECT_EQ(flag, 0);
    }
    // Path, page, crop and transparency all match here, but no object is recorded for t3, so the
    // source item is part of the key as well.
    UIDRef other = Item("t3");
    EXPECT_EQ(FindFileInRecordTable(&other, "/files/a.pdf", 2, 1, 1, nullptr), 0);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(cloneItems.Length(), 0);
}

TEST_F(CloneLookups, ARecordedCloneIsSwappedInWithItsFurtherCopyAndUseFlag) {
    const UIDRef frame = Item("p4");
    Record(frame, Item("p1b").GetUID());
    UIDRef ref = frame;
    int16_t flag = 0;
    EXPECT_EQ(FindFileInRecordTable(&ref, "/files/a.pdf", 2, 1, 1, &flag), 1);
    EXPECT_EQ(ref, Item("p1a"));
    EXPECT_EQ(flag, 0x21);
    // Both copies go to the frame while it is still in its place; then the frame itself is fitted
    // with mode 0, which in the real function pushes it off the left side of the spread. Fitting
    // first would send the copies to the wrong position.
    EXPECT_EQ(moves, (std::vector<std::string>{"move p1a to p4", "move p1b to p4", "fit p4 0"}));
    ASSERT_EQ(cloneItems.Length(), 1);
    // The further copy is handed to the merge through MergeState.extraItemList; the clone itself
    // is returned through `ref` and is not in the list.
    EXPECT_EQ(cloneItems.At(0), Item("p1b").GetUID());
    // The use flag is looked up by the further copy. Asking with the swapped-in clone of the same
    // pair gives 0.
    EXPECT_EQ(GetCloneUseFlag(Item("p1b")), 0x21);
    EXPECT_EQ(GetCloneUseFlag(Item("p1a")), 0);
}

TEST_F(CloneLookups, WithoutAFurtherCopyTheUseFlagStaysZero) {
    const UIDRef frame = Item("p4");
    Record(frame, kInvalidUID);
    UIDRef ref = frame;
    // The use still carries 0x21, but the flag describes a further copy. With none in the pair the
    // 9 is overwritten with 0.
    int16_t flag = 9;
    EXPECT_EQ(FindFileInRecordTable(&ref, "/files/a.pdf", 2, 1, 1, &flag), 1);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(moves, (std::vector<std::string>{"move p1a to p4", "fit p4 0"}));
    EXPECT_EQ(cloneItems.Length(), 0);
}

TEST_F(CloneLookups, AnInlineItemTakesItsCloneAsInline) {
    const UIDRef anchored = Walked("in1");
    ASSERT_TRUE(anchored.GetUID().IsValid());
    Record(anchored, Item("p1b").GetUID());
    UIDRef ref = anchored;
    EXPECT_EQ(FindFileInRecordTable(&ref, "/files/a.pdf", 2, 1, 1, nullptr), 1);
    EXPECT_EQ(ref, Item("p1a"));
    // Reanchoring replaces both the move and the fit. The recorded further copy p1b is not moved
    // either, so the journal has a single line.
    EXPECT_EQ(moves, (std::vector<std::string>{"inline p1a for in1"}));
}

TEST_F(CloneLookups, AnEntryWithoutItsUseOrAPairOutsideTheTablesYieldsNothing) {
    const UIDRef frame = Item("p4");
    Record(frame, kInvalidUID);
    // The tables hold just use 0 and pair 0. Each round breaks one index and keeps the other
    // valid: -1 stands for unset, 5 lies past the end. Both must be refused before the vectors are
    // indexed.
    for (auto [use, pair] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{5, 0}, std::pair{0, 5}}) {
        PreflightCloneObjects()[0].entries[0].useIndex = use;
        PreflightCloneObjects()[0].entries[0].pairIndex = pair;
        UIDRef ref = frame;
        EXPECT_EQ(FindFileInRecordTable(&ref, "/files/a.pdf", 2, 1, 1, nullptr), 0);
        EXPECT_EQ(ref, frame);
    }
    EXPECT_TRUE(moves.empty());
}

TEST_F(CloneLookups, APlacedCopyIsMovedOntoItsFrame) {
    // The object exists but names no placed copy, so the answer is 0 and nothing moves.
    PreflightCloneObjects().push_back({Item("p4").GetUID(), kInvalidUID, {}});
    EXPECT_EQ(FindFrameInRecordTable(Item("p4")), 0);
    // A second object for the same frame, behind the one without a copy. The lookup must go on
    // past the first match to find t3.
    PreflightCloneObjects().push_back({Item("p4").GetUID(), Item("t3").GetUID(), {}});
    EXPECT_EQ(FindFrameInRecordTable(Item("p4")), 1);
    EXPECT_EQ(moves, (std::vector<std::string>{"move t3 to p4", "fit p4 0"}));
}

TEST_F(CloneLookups, FreeingTheTablesLeavesBothCountsZero) {
    Record(Item("p4"), Item("p1b").GetUID());
    Record(Item("t3"), kInvalidUID);
    FreePreflightTables();
    EXPECT_EQ(AssetUseList().size(), 0u);
    EXPECT_EQ(PreflightCloneObjects().size(), 0u);
    // The flag is read from the tables, so once they are freed the lookup has no pair left to
    // match and answers 0.
    EXPECT_EQ(GetCloneUseFlag(Item("p1b")), 0);
}

TEST_F(CloneLookups, ThreadedTextFramesAndAFramesContentCannotBeCloned) {
    EXPECT_EQ(CanCloneForPreflight(Item("t2")), 0) << "threaded";
    EXPECT_EQ(CanCloneForPreflight(Item("t3")), 0) << "threaded";
    EXPECT_EQ(CanCloneForPreflight(Item("p4")), 1);
    const UIDRef unthreaded = Walked("g1b");
    ASSERT_TRUE(unthreaded.GetUID().IsValid());
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    // Makes sure g1b really is a text frame. Otherwise the 1 below could merely mean that it is
    // some other kind of item, and would say nothing about threading.
    ASSERT_TRUE(types->IsTextFrame(unthreaded));
    EXPECT_EQ(CanCloneForPreflight(unthreaded), 1);
    // The text column inside a frame is the frame's content.
    InterfacePtr<IHierarchy> frame(InstantiateAs<IHierarchy>(unthreaded));
    ASSERT_GT(frame->GetChildCount(), 0);
    EXPECT_EQ(CanCloneForPreflight(UIDRef(doc.DB(), frame->GetChildUID(0))), 0);
    EXPECT_EQ(CanCloneForPreflight(UIDRef::gNull), 0);
    EXPECT_EQ(CanCloneForPreflight(doc.Doc()), 0) << "no page item";
}

TEST(CloneForPreflight, ItemsWithRulesOfKinds14To18CannotBeCloned) {
    bustest::BusTestHost host{{"OutsideRules"}};
    hosttest::DocumentFixture doc(1);
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    const UIDRef item = doc.Item(0);
    EXPECT_EQ(CanCloneForPreflight(item), 1) << "the module finds no rule";
    struct Row {
        std::vector<int32_t> kinds;
        int16_t canClone;
    };
    // The blocked range is 14 to 18 with both ends included: 13 and 19 together still allow
    // cloning. One blocked kind among others is enough, as {3, 16, 29} shows through its 16.
    const Row rows[] = {
        {{}, 1},     {{14}, 0},     {{15}, 0},     {{16}, 0}, {{17}, 0},
        {{18}, 0},   {{13, 19}, 1}, {{29}, 1},     {{3, 16, 29}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.kinds));
        standin::ScriptedAnswer answer;
        answer.result = 0;
        answer.lists.push_back({1, row.kinds});
        ASSERT_TRUE(rules->SetAnswer(2001, answer));
        // Drops the calls of earlier rows, so that calls[0] below belongs to this row's check.
        rules->ClearCalls();
        EXPECT_EQ(CanCloneForPreflight(item), row.canClone);
        const auto calls = rules->Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls[0].selector, 2001);
    }
    // Kinds the module lists but reports failure for are not taken.
    standin::ScriptedAnswer failed;
    // Kind 14 with result 0 blocked the item in the table above, so the 1 expected here comes from
    // the negative result alone.
    failed.result = -1004;
    failed.lists.push_back({1, {14}});
    ASSERT_TRUE(rules->SetAnswer(2001, failed));
    EXPECT_EQ(CanCloneForPreflight(item), 1);
}

}  // namespace

namespace {

// Writes a length byte followed by the text, without a terminating zero. "City" becomes 4, C, i,
// t, y. The field needs room for strlen + 1 bytes, the text may have at most 255 characters, and
// bytes after it keep their old content.
void SetP(uint8_t* field, const char* text) {
    field[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// Builds the process-wide record definitions that a link is resolved against: one set with the
// definition "Orders", made current, whose one search criteria is "ByCity".
class LinkSearchCriteriaTest : public ::testing::Test {
protected:
    LinkSearchCriteriaTest() {
        ClearRecordDefinitionSet(0);
        uint8_t setName[32], defName[32];
        SetP(setName, "Test Definitions");
        SetP(defName, "Orders");
        LoadedRecordDefinitionSets = AllocateRecordDefinitionSet(setName);
        RecordDefinition* definition = nullptr;
        InsertNewRecordDefinition(LoadedRecordDefinitionSets, defName, &definition, 0);
        MakeRecordDefinitionCurrent(defName, 0);
        auto* criteria = static_cast<SearchCriteria*>(NewPtrClear(sizeof(SearchCriteria)));
        SetP(criteria->name, "ByCity");
        definition->searchCriteria[0] = criteria;
        // Kept so that tests can compare the pointer itself: the lookup must hand back this very
        // entry, not an equal one.
        wanted = criteria;
    }
    // The current definition is held in globals beside the set. Name and pointer are reset after
    // the set is cleared, so that the next test does not start with a pointer into a set that is
    // gone.
    ~LinkSearchCriteriaTest() override {
        ClearRecordDefinitionSet(0);
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
    }
    void Link(const UIDRef& item, int16_t kind, const char* criteria) {
        dbLinkRec link;
        // Fields not set below, and the bytes behind the short strings, are stored as zero rather
        // than as stack leftovers.
        std::memset(&link, 0, sizeof link);
        link.kind = kind;
        SetP(link.key, "City");
        SetP(link.searchCriteria, criteria);
        // A fatal assertion in a helper leaves the helper, not the calling test, which goes on
        // with the item unlinked.
        ASSERT_EQ(StoreVarLinkOnItem(item, &link), 0);
    }
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{3};
    SearchCriteria* wanted = nullptr;
};

TEST_F(LinkSearchCriteriaTest, ALinkOfKindZeroFindsTheCriteriaItNames) {
    // Written in lower case while the definition has "ByCity": the names are compared without
    // regard to case.
    Link(doc.Item(0), 0, "bycity");
    SearchCriteria* found = nullptr;
    PStr255 name{};
    EXPECT_EQ(GetItemLinkSearchCriteria(doc.Item(0), &found, name), 0);
    EXPECT_EQ(found, wanted);
    // The name handed back is the link's key, not the name of the criteria. name[0] is its length,
    // 4, and the characters start at name[1].
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name) + 1, name[0]), "City");

    Link(doc.Item(1), 0, "ByStreet");
    // `found` still holds the criteria from the first call, so nullptr shows that a failed lookup
    // clears it. The name may be left out by passing nullptr.
    EXPECT_EQ(GetItemLinkSearchCriteria(doc.Item(1), &found, nullptr), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GetItemLinkSearchCriteria(doc.Item(2), &found, nullptr), 1) << "no link";
}

TEST_F(LinkSearchCriteriaTest, ALinkOfAnotherKindIsNotUsable) {
    for (int16_t kind : {int16_t{1}, int16_t{2}}) {
        SCOPED_TRACE(kind);
        Link(doc.Item(0), kind, "bycity");
        // Preset to the right criteria, although the link names it correctly. Only the kind
        // differs from the passing case, so the nullptr expected below is due to the kind.
        SearchCriteria* found = wanted;
        PStr255 name{};
        EXPECT_EQ(GetItemLinkSearchCriteria(doc.Item(0), &found, name), 1);
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(name[0], 0) << "no name is handed back";
    }
}

}  // namespace
