// Putting prepared preflight clones onto their source items, the two moves
// behind it, and the frame and asset checks the preflight check asks of a
// document.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IBoundsUtils.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IItemLockUtils.h"
#include "ILayerUtils.h"
#include "IStringData.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"
#include "docops/clones/ClonePlacement.h"
#include "docops/clones/CloneMoves.h"
#include "docops/clones/PreflightAssetChecks.h"
#include "docops/clones/PreflightTables.h"
#include "docops/clones/PlacementComparison.h"
#include "docops/items/ItemStacking.h"
#include "bus/MergeBusCall.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionBlocks.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/JobLog.h"
#include "records/utilities/ItemQueries.h"
#include "reports/preflight/PreflightBusHandlers.h"

namespace {

namespace fs = std::filesystem;

// Transforms the item's box from its own coordinates to those of its spread. An item without
// geometry gives an empty rectangle instead of a failure.
PMRect SpreadBounds(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    return geometry ? geometry->GetBBox(geometry->GetInnerToSpreadMatrix()) : PMRect();
}

// Both pages share one spread, so an item can sit on a different page of the same spread and the
// spread is two page widths wide.
NewDocumentSettings TwoPageSpread() {
    NewDocumentSettings settings;
    settings.pageCount = 2;
    settings.pagesPerSpread = 2;
    return settings;
}

// Works with the real move functions on a real document, so results are read back as geometry. The
// preflight tables and the log path are process-wide: the tables are emptied on both sides of a
// test, and the log path is reset afterwards.
class ClonePlacement : public ::testing::Test {
protected:
    ClonePlacement() { FreePreflightTables(); }
    ~ClonePlacement() override {
        FreePreflightTables();
        SetLogFilePath(nullptr);
    }
    // Moves the item to (left, top) in spread coordinates, `width` wide.
    void Place(const UIDRef& item, double left, double top, double width = 72, double height = 72) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        ASSERT_TRUE(geometry);
        // SetItemBounds takes pasteboard coordinates while tests think in spread coordinates.
        // Measuring the item in both systems gives the shift between them. If its top is 150 in
        // the spread and 950 on the pasteboard, dy is 800, and a wanted top of 100 is passed as
        // 900.
        const PMRect now = SpreadBounds(item);
        const PMRect board = geometry->TransformInnerRectToPasteboard(geometry->GetPathBoundingBox());
        const double dx = board.Left() - now.Left();
        const double dy = board.Top() - now.Top();
        InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
        ASSERT_EQ(transforms->SetItemBounds(item, PMRect(left + dx, top + dy, left + dx + width, top + dy + height)),
                  0);
    }
    // One asset whose use 0 holds the pairs; the clone object for `source`
    // names (asset, use, pair) for each given pair index.
    void Record(const UIDRef& source, const std::vector<AssetUsePair>& pairs,
                const std::vector<std::pair<int32_t, int32_t>>& indexes) {
        // Every call appends an asset, yet the clones below are given asset index 0. A test that
        // records twice has to set the second object's index to 1 itself.
        AssetRecord asset;
        AssetPlacement use;
        use.pairs = pairs;
        asset.uses.push_back(use);
        AssetUseList().push_back(asset);
        // The invalid second UID means that no placed copy is recorded; the clones are reached
        // through the entries alone.
        PreflightCloneObject object{source.GetUID(), kInvalidUID, {}};
        // The indexes are stored unchecked, so a test can pass -1 for an unset use or pair.
        for (const auto& [useIndex, pairIndex] : indexes) {
            PreflightClone clone;
            clone.assetIndex = 0;
            clone.useIndex = useIndex;
            clone.pairIndex = pairIndex;
            object.entries.push_back(clone);
        }
        PreflightCloneObjects().push_back(object);
    }

    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{3, TwoPageSpread()};
};

TEST_F(ClonePlacement, FitToBoundsPushesTheItemOffItsSpread) {
    InterfacePtr<IBoundsUtils> bounds(GetExecutionContextSession(), IID_IBOUNDSUTILS);
    ASSERT_TRUE(bounds);
    const UIDRef item = doc.Item(0);
    PMRect spread;
    ASSERT_TRUE(bounds->GetBounds(item, 3, &spread));
    // Two pages of 612 each. The check comes first because the last expectation in this test
    // relies on the number 1224.
    ASSERT_DOUBLE_EQ(spread.Width(), 1224);
    Place(item, spread.Left() + 200, spread.Top() + 30, 100);
    EXPECT_EQ(FitItemToBounds(item, 1), 0);
    // Mode 1 puts the item's left edge on the spread's right edge, so it lies just outside. The
    // top stays 30 below the spread's top, since the push is horizontal.
    EXPECT_DOUBLE_EQ(SpreadBounds(item).Left(), spread.Right());
    EXPECT_DOUBLE_EQ(SpreadBounds(item).Top(), spread.Top() + 30);
    EXPECT_EQ(FitItemToBounds(item, 0), 0);
    // Mode 0 goes to the other side: the right edge meets the spread's left edge, so the left edge
    // is one item width, 100, further out.
    EXPECT_DOUBLE_EQ(SpreadBounds(item).Left(), spread.Left() - 100);
    EXPECT_DOUBLE_EQ(SpreadBounds(item).Width(), 100);
    // The absolute number holds only for a spread that starts at 0; in other cases the relative
    // checks above have to do.
    if (spread.Left() == 0) {
        EXPECT_EQ(FitItemToBounds(item, 1), 0);
        EXPECT_DOUBLE_EQ(SpreadBounds(item).Left(), 1224);
    }
    // A null reference and a UID that no item has both give 1 rather than a crash.
    EXPECT_EQ(FitItemToBounds(UIDRef::gNull, 1), 1);
    EXPECT_EQ(FitItemToBounds(UIDRef(doc.DB(), UID(999999)), 1), 1);
}

TEST_F(ClonePlacement, TransformItemToItemPutsTheCornersTogether) {
    const UIDRef a = doc.Item(0);
    const UIDRef b = doc.Item(1);
    // The two items differ in size, 50 by 40 against 72 by 72, so that scaling to the target would
    // show up in the width check.
    Place(a, 10, 20, 50, 40);
    Place(b, 300, 400);
    EXPECT_EQ(TransformItemToItem(a, b), 0);
    EXPECT_DOUBLE_EQ(SpreadBounds(a).Left(), 300);
    EXPECT_DOUBLE_EQ(SpreadBounds(a).Top(), 400);
    EXPECT_DOUBLE_EQ(SpreadBounds(a).Width(), 50);  // not scaled
    EXPECT_EQ(TransformItemToItem(UIDRef::gNull, b), 1);
    EXPECT_EQ(TransformItemToItem(a, UIDRef(doc.DB(), UID(999999))), 1);
    // The clone lookups move with these unless a test replaces them.
    EXPECT_EQ(CloneMoveHooks{}.transformItemToItem, &TransformItemToItem);
    EXPECT_EQ(CloneMoveHooks{}.fitItemToBounds, &FitItemToBounds);
}

TEST_F(ClonePlacement, ClonesMoveOntoTheirSourceAndUnsetOnesAreSkipped) {
    const UIDRef source = doc.Item(0);
    const UIDRef first = doc.Item(1);
    const UIDRef second = doc.Item(2);
    Place(source, 100, 100);
    Place(first, 500, 500);
    Place(second, 600, 600);
    // Pair 0 is empty, pair 1 is set; a clone with an unset placement or
    // element is skipped even though pair 1 exists.
    Record(source, {{kInvalidUID, kInvalidUID}, {first.GetUID(), second.GetUID()}}, {{0, 0}, {-1, 1}, {0, -1}});
    const UIDRef document = doc.Doc();
    int32_t mode = 2;
    // 7 is neither of the answers the call writes in this test, so it shows whether the two outs
    // were touched at all. Mode 2 leaves them alone, mode 3 fills them.
    int16_t none = 7;
    int16_t has = 7;
    EXPECT_EQ(ApplyPreflightClones(&document, &none, &mode, &has), 0);
    EXPECT_DOUBLE_EQ(SpreadBounds(first).Left(), 500);
    EXPECT_DOUBLE_EQ(SpreadBounds(second).Left(), 600);
    EXPECT_EQ(none, 7);
    EXPECT_EQ(has, 7);

    // Asset 0, use 0, pair 1: the first complete entry. The three incomplete ones stay in front of
    // it, so the loop has to pass over them and go on.
    PreflightCloneObjects()[0].entries.push_back({0, 0, 1});
    mode = 3;
    EXPECT_EQ(ApplyPreflightClones(&document, &none, &mode, &has), 0);
    // Both halves of the pair go to the source's corner, not just the first.
    for (const UIDRef& moved : {first, second}) {
        EXPECT_DOUBLE_EQ(SpreadBounds(moved).Left(), 100);
        EXPECT_DOUBLE_EQ(SpreadBounds(moved).Top(), 100);
    }
    EXPECT_EQ(none, 1);  // the merge counted no rule pages
    EXPECT_EQ(has, 0);   // no rules module: no page has rules
    EXPECT_EQ(ApplyPreflightClones(nullptr, &none, &mode, &has), -1);
}

TEST_F(ClonePlacement, AFailedMoveIsLoggedAndTheAnswerStaysZero) {
    const fs::path log = fs::path(std::getenv("HOME")) / "clones.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    const UIDRef source = doc.Item(0);
    // The clone is a UID that no item has, so the move fails without the document being involved.
    Record(source, {{UID(999999), kInvalidUID}}, {{0, 0}});
    // Sent as a driver sends 617: a1 document, a2 and a4 the outs, a3 the mode.
    UIDRef document = doc.Doc();
    int16_t none = 7;
    int32_t mode = 2;
    int16_t has = 7;
    ModuleArgsRecord args{};
    // The bus passes plain pointers to these locals. The same call is sent a second time further
    // down, so the variables have to live until the end of the test.
    args.param[0] = &document;
    args.param[1] = &none;
    args.param[2] = &mode;
    args.param[3] = &has;
    ModuleReplyRecord reply{};
    MergeBusCall call;
    call.selector = 617;
    call.args = &args;
    call.reply = &reply;
    // The failed move changes neither the answer nor the outs; the log line with the clone's UID
    // is its one trace.
    EXPECT_EQ(HandleApplyPreflightClones(call), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("999999"), std::string::npos) << text.str();
    EXPECT_EQ(none, 7);

    // A move the host refuses (a locked clone) does not stop the next one.
    FreePreflightTables();
    const UIDRef locked = doc.Item(1);
    const UIDRef unlocked = doc.Item(2);
    Place(source, 100, 100);
    Place(locked, 500, 500);
    Place(unlocked, 600, 600);
    InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
    ASSERT_EQ(locks->SetLocked(UIDList(locked), true), 0);
    Record(source, {{locked.GetUID(), kInvalidUID}}, {{0, 0}});
    Record(source, {{unlocked.GetUID(), kInvalidUID}}, {{0, 0}});
    // Record gave this object asset index 0, which belongs to the locked clone. Its own asset was
    // appended second, so the index is set to 1; otherwise the locked clone would be tried twice
    // and the other one left where it is.
    PreflightCloneObjects()[1].entries[0].assetIndex = 1;
    EXPECT_EQ(HandleApplyPreflightClones(call), 0);
    EXPECT_DOUBLE_EQ(SpreadBounds(locked).Left(), 500);
    EXPECT_DOUBLE_EQ(SpreadBounds(unlocked).Left(), 100);
    // The refused command must not leave its error in the global error code, because later host
    // commands look at that value before they run.
    EXPECT_EQ(GetGlobalErrorCode(), kSuccess);
    // Opened anew, because the first stream was read to its end before the second call added its
    // lines.
    std::ifstream again(log);
    std::stringstream logged;
    logged << again.rdbuf();
    EXPECT_NE(logged.str().find("clone " + std::to_string(locked.GetUID().Get())), std::string::npos) << logged.str();
}

TEST_F(ClonePlacement, FrameValuesCompareTheirPageAndTransformation) {
    const UIDRef a = doc.Item(0);
    const UIDRef b = doc.Item(1);
    Place(a, 10, 10);
    Place(b, 200, 300);  // elsewhere on the same page
    // Position is not part of the comparison: (10, 10) and (200, 300) count as the same as long as
    // page and transformation agree.
    EXPECT_TRUE(ItemsHaveSameFrameValues(a, b));
    EXPECT_EQ(ArePlacementsEqual(a, b), 1);  // neither holds a graphic
    InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    // A turn of 10 degrees changes the transformation while b stays on its page, so the next check
    // fails for that reason alone.
    ASSERT_EQ(transforms->RotateItems(UIDList(b), 10, PMPoint(0, 0)), 0);
    EXPECT_FALSE(ItemsHaveSameFrameValues(a, b));
    const UIDRef c = doc.Item(2);
    Place(c, 700, 10);  // on the spread's second page
    // Neither a nor c has been rotated, so here the page makes the difference.
    EXPECT_FALSE(ItemsHaveSameFrameValues(a, c));
    EXPECT_FALSE(ItemsHaveSameFrameValues(a, UIDRef(doc.DB(), UID(999999))));
    EXPECT_EQ(ArePlacementsEqual(a, UIDRef::gNull), 0);
}

// The children of the item's parent, back to front.
std::vector<UID> Siblings(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    InterfacePtr<IHierarchy> parent(InstantiateAs<IHierarchy>(UIDRef(item.GetDataBase(), node->GetParentUID())));
    std::vector<UID> kids;
    for (int32_t i = 0; i < parent->GetChildCount(); ++i) kids.push_back(parent->GetChildUID(i));
    return kids;
}

UID LayerOf(const UIDRef& item) {
    InterfacePtr<ILayerUtils> layers(GetExecutionContextSession(), IID_ILAYERUTILS);
    return layers->GetItemLayerUID(item);
}

TEST_F(ClonePlacement, AnItemMovesDirectlyAboveItsReference) {
    const UIDRef a = doc.Item(0);
    const UIDRef b = doc.Item(1);
    const UIDRef c = doc.Item(2);
    Place(a, 10, 10);
    const PMRect where = SpreadBounds(a);
    ASSERT_EQ(Siblings(a), (std::vector<UID>{a.GetUID(), b.GetUID(), c.GetUID()}));
    // The moved item is passed as a bare UID and the reference as a full UIDRef, which gives the
    // one database in the call. From a, b, c this makes b, a, c.
    EXPECT_EQ(MoveItemAboveItem(a.GetUID(), b), 0);
    EXPECT_EQ(Siblings(a), (std::vector<UID>{b.GetUID(), a.GetUID(), c.GetUID()}));
    EXPECT_EQ(SpreadBounds(a), where);  // only the stacking order changed
    // Already there: nothing runs, nothing changes.
    EXPECT_EQ(MoveItemAboveItem(a.GetUID(), b), 0);
    EXPECT_EQ(Siblings(a), (std::vector<UID>{b.GetUID(), a.GetUID(), c.GetUID()}));
    // Downwards as well.
    EXPECT_EQ(MoveItemAboveItem(c.GetUID(), b), 0);
    EXPECT_EQ(Siblings(a), (std::vector<UID>{b.GetUID(), c.GetUID(), a.GetUID()}));
    // An item cannot be stacked above itself. This gives 1 like the missing items below, unlike
    // the case where the item is already in place, which gives 0.
    EXPECT_EQ(MoveItemAboveItem(a.GetUID(), a), 1);
    EXPECT_EQ(MoveItemAboveItem(a.GetUID(), UIDRef::gNull), 1);
    EXPECT_EQ(MoveItemAboveItem(UID(999999), b), 1);
    EXPECT_EQ(MoveItemAboveItem(kInvalidUID, b), 1);
}

// Flagged placements bring their second item onto the source item's layer
// unless it is locked or the move left it on the pasteboard.
class CloneLayers : public ClonePlacement {
protected:
    CloneLayers() {
        for (int i = 0; i < 3; ++i) items.push_back(doc.Item(i));
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IStringData> name(cmd, IID_ISTRINGDATA);
        name->Set(PMString("Front", PMString::kNoTranslate));
        // The command's item list works both ways: before processing it names the document that
        // gets the layer, afterwards it holds the new layer, which is read below.
        cmd->SetItemList(UIDList(doc.Doc()));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        front = cmd->GetItemList().At(0);
    }
    std::vector<UIDRef> items;  // source, first, second
    UID front;
};

TEST_F(CloneLayers, AFlaggedCloneJoinsItsSourcesLayer) {
    struct Row {
        const char* name;
        int16_t flag;
        bool locked;
        bool onPasteboard;  // the source lies beside the spread
        bool moved;
    };
    const Row rows[] = {
        {"flagged", 1, false, false, true},
        {"not flagged", 0, false, false, false},
        {"flagged but locked", 1, true, false, false},
        {"flagged, on the pasteboard", 1, false, true, false},
    };
    InterfacePtr<IBoundsUtils> bounds(GetExecutionContextSession(), IID_IBOUNDSUTILS);
    PMRect spread;
    ASSERT_TRUE(bounds->GetBounds(doc.Item(0), 3, &spread));
    // The rows share one document, so each one first undoes what the last left behind: the tables,
    // the positions and the second item's layer.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FreePreflightTables();
        const UIDRef source = items[0];
        const UIDRef first = items[1];
        const UIDRef second = items[2];
        // The item is 72 wide, so from 300 left of the spread its right edge ends 228 outside it.
        // The clone takes over this position and lands on the pasteboard too.
        const double sourceLeft = row.onPasteboard ? spread.Left() - 300 : spread.Left() + 100;
        Place(source, sourceLeft, 100);
        Place(first, 500, 500);
        Place(second, 600, 600);
        const UID home = LayerOf(first);  // the first item never changes layer
        ASSERT_EQ(MoveItemsToLayer(UIDList(second), UIDRef(doc.DB(), home)), 0);  // back from the last row
        // The source sits on the new layer while both clones start on another, so a change of
        // layer can be told from staying put.
        ASSERT_EQ(MoveItemsToLayer(UIDList(source), UIDRef(doc.DB(), front)), 0);
        ASSERT_NE(home, front);
        InterfacePtr<IItemLockUtils> locks(GetExecutionContextSession(), IID_IITEMLOCKUTILS);
        // Locking comes after the placing and layer moves above, since the host refuses to move a
        // locked item.
        if (row.locked) {
            ASSERT_EQ(locks->SetLocked(UIDList(second), true), 0);
        }
        Record(source, {{first.GetUID(), second.GetUID()}}, {{0, 0}});
        // The flag belongs to the use, not to the pair or the clone object. The tables were freed
        // at the start of the row, so index 0 is the asset just recorded.
        AssetUseList()[0].uses[0].flag = row.flag;
        const UIDRef document = doc.Doc();
        int32_t mode = 2;
        // Both outs may be null when the caller does not want them.
        EXPECT_EQ(ApplyPreflightClones(&document, nullptr, &mode, nullptr), 0);
        // A locked clone is not moved onto the source either, so its position says nothing here.
        if (!row.locked) {
            EXPECT_DOUBLE_EQ(SpreadBounds(second).Left(), sourceLeft);
        }
        EXPECT_EQ(LayerOf(second), row.moved ? front : home);
        EXPECT_EQ(LayerOf(first), home);  // the first item keeps its layer
        // Without unlocking, placing the item and moving it to its layer would fail in the next
        // row.
        if (row.locked) {
            ASSERT_EQ(locks->SetLocked(UIDList(second), false), 0);
        }
    }
    // An empty item list and a null layer are both answered with 1.
    EXPECT_EQ(MoveItemsToLayer(UIDList(doc.DB()), UIDRef(doc.DB(), front)), 1);
    EXPECT_EQ(MoveItemsToLayer(UIDList(doc.Item(0)), UIDRef::gNull), 1);
}

// Stores the length in the first byte and the text behind it, without a terminating zero, so the
// field must hold one byte more than the text and the text at most 255 characters.
void SetP(uint8_t* field, const char* text) {
    field[0] = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(field + 1, text, field[0]);
}

// The frame check over a document whose first items carry usable links.
class AssetFrames : public ClonePlacement {
protected:
    AssetFrames() {
        ClearRecordDefinitionSet(0);
        uint8_t setName[32], defName[32];
        SetP(setName, "Test Definitions");
        SetP(defName, "Orders");
        LoadedRecordDefinitionSets = AllocateRecordDefinitionSet(setName);
        RecordDefinition* definition = nullptr;
        InsertNewRecordDefinition(LoadedRecordDefinitionSets, defName, &definition, 0);
        MakeRecordDefinitionCurrent(defName, 0);
        // The set owns its entries: they come from its pool.
        auto* criteria = NewPoolEntry<SearchCriteria>(LoadedRecordDefinitionSets);
        SetP(criteria->name, "ByCity");
        definition->searchCriteria[0] = criteria;
    }
    // Runs before the base destructor, which frees the tables. The globals naming the current
    // definition are cleared along with the set, so they do not outlive it.
    ~AssetFrames() override {
        ClearRecordDefinitionSet(0);
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
    }
    void Link(const UIDRef& item) {
        dbLinkRec link;
        // Zeroing also sets the link's kind to 0, the kind whose search criteria can be used.
        std::memset(&link, 0, sizeof link);
        SetP(link.key, "City");
        SetP(link.searchCriteria, "ByCity");
        ASSERT_EQ(StoreVarLinkOnItem(item, &link), 0);
        // Checks the preparation itself, so that a frame missed later on cannot be blamed on a
        // link that was not recognised.
        ASSERT_TRUE(GetItemGraphicKind(item, nullptr, 1));
    }
    // Recorded objects: the given items, then `extra` UIDs no item has.
    static void Objects(const std::vector<UIDRef>& items, int extra) {
        for (const UIDRef& item : items) PreflightCloneObjects().push_back({item.GetUID(), kInvalidUID, {{}}});
        // The numbering starts at 900000 in every call, so two calls with three extras record
        // 900000 to 900002 twice. Extras get two blank clones, given items one.
        for (int i = 0; i < extra; ++i)
            PreflightCloneObjects().push_back({UID(static_cast<uint32_t>(900000 + i)), kInvalidUID, {{}, {}}});
    }
    // Keeps the order of the table, so comparing two results also shows a reordering.
    std::vector<uint32_t> Uids() const {
        std::vector<uint32_t> uids;
        for (const PreflightCloneObject& object : PreflightCloneObjects()) uids.push_back(object.item.Get());
        return uids;
    }
};

TEST_F(AssetFrames, ALinkedFrameNeverRecordedFails) {
    Link(doc.Item(0));
    Link(doc.Item(1));
    // Item 1 is linked but has no object. The record without a frame would be few enough to prune,
    // but the missing one fails the check first, and the table must come out unchanged.
    Objects({doc.Item(0)}, 1);
    const std::vector<uint32_t> before = Uids();
    uint8_t changed = 0;
    EXPECT_EQ(CollectAssetFrames(doc.Doc(), &changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Uids(), before);
}

TEST_F(AssetFrames, UpToSixUnlinkedRecordsArePrunedSevenFail) {
    Link(doc.Item(0));
    // One linked frame and seven records without one. That is over the limit of six, so nothing is
    // pruned, not even part of them.
    Objects({doc.Item(0)}, 7);
    std::vector<uint32_t> before = Uids();
    uint8_t changed = 0;
    EXPECT_EQ(CollectAssetFrames(doc.Doc(), &changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Uids(), before);

    FreePreflightTables();
    // The linked frame in the middle of the recorded ones: each object keeps
    // its own clone list when the others are removed around it.
    Objects({}, 3);
    // Asset index 1 serves as a mark: the other objects have blank clones. If removal shifted the
    // objects but not their clone lists, the check at the end would find a different entry.
    PreflightCloneObjects().push_back({doc.Item(0).GetUID(), kInvalidUID, {{1, 0, 0}}});
    Objects({}, 3);
    // Three records before and three after make six, which is still pruned. The result is 0 and
    // `changed` tells the caller that the table is now shorter.
    EXPECT_EQ(CollectAssetFrames(doc.Doc(), &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Uids(), std::vector<uint32_t>{doc.Item(0).GetUID().Get()});
    ASSERT_EQ(PreflightCloneObjects()[0].entries.size(), 1u);
    EXPECT_EQ(PreflightCloneObjects()[0].entries[0].assetIndex, 1);
}

TEST_F(AssetFrames, FramesWhoseLinkIsUnusableNeedNoRecord) {
    Link(doc.Item(0));
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    SetP(link.key, "Street");
    SetP(link.searchCriteria, "ByStreet");  // not in the current definition
    ASSERT_EQ(StoreVarLinkOnItem(doc.Item(1), &link), 0);
    // Item 1 has a link and no record, like the failing case above. Its criteria cannot be found,
    // so it does not count as a frame that needs one.
    Objects({doc.Item(0)}, 0);
    uint8_t changed = 0;
    EXPECT_EQ(CollectAssetFrames(doc.Doc(), &changed), 0);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(CollectAssetFrames(UIDRef::gNull, &changed), 1);
}

TEST_F(AssetFrames, AssetsAreResolvedAgainAndAnEmptyListChangesNothing) {
    uint8_t changed = 0;
    EXPECT_EQ(CheckItemAssets(doc.Doc(), &changed), 0);
    EXPECT_EQ(changed, 0);
    const fs::path file = fs::path(std::getenv("HOME")) / "back.jpg";
    AssetRecord asset;
    asset.path = file.string();
    asset.status = "MISSING";
    AssetUseList().push_back(asset);
    // The file does not exist yet, so the result is 1. `changed` is set although the status reads
    // MISSING both before and after.
    EXPECT_EQ(CheckItemAssets(doc.Doc(), &changed), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(AssetUseList()[0].status, "MISSING");
    EXPECT_EQ(AssetUseList()[0].resolved, "");
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the next check looks for it.
    std::ofstream(file) << "jpg";
    // Reset so that the 1 below comes from the second check and not from the first.
    changed = 0;
    EXPECT_EQ(CheckItemAssets(doc.Doc(), &changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(AssetUseList()[0].status, "OK");
    // The resolved path is the canonical one. The home folder may be reached through a symbolic
    // link, so comparing with the plain path could fail.
    EXPECT_EQ(AssetUseList()[0].resolved, fs::canonical(file).string());
    EXPECT_EQ(CheckItemAssets(UIDRef::gNull, &changed), 1);
}

}  // namespace
