// The document walker: the order of a visit, its filters, the stop word,
// callbacks that replace or insert items, the clone pass and the counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "INewPageItemCmdData.h"
#include "IClassIDData.h"
#include "IPageList.h"
#include "ISpreadLayer.h"
#include "PersistUtils.h"
#include "WalkTestSupport.h"
#include "docops/walk/DocumentWalker.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/clones/PreflightTables.h"
#include "engine/state/VNCVMergeState.h"

using walktest::RecordingFrameCallback;
using walktest::RecordingStoryCallback;
using Log = std::vector<std::string>;

namespace {

// The defaults walk the whole document: no page limit, masters included, nothing skipped. The test
// rows fill these fields by position, so {2, 3, 2, 0, 1, 0} means pages 2 to 3, kind 2, pasteboard
// skipped. Changing the order of the fields would silently change the rows.
struct WalkOptions {
    int32_t firstPage = 0, lastPage = 0, kindMode = 2;
    int16_t skipHidden = 0, skipPasteboard = 0, force = 0;
};

// Walks the walk.json document with two recording callbacks that write into one shared log, F: for
// a frame or group and S: for a story, so a single comparison checks the order across both. Tests
// change a visit by setting onItem on the frame callback, and clear the log before they walk
// again.
class DocumentWalker : public ::testing::Test {
protected:
    void TearDown() override {
        // This state outlives a test. The list pointer refers to a local of the clone test and
        // would dangle, and the clone switch and the preflight tables would change the walks of
        // later tests.
        MergeState.extraItemList = nullptr;
        AppPrefs().walkCloneItems = 0;
        FreePreflightTables();
    }

    int32_t Walk(const WalkOptions& o = {}, int16_t* stop = nullptr) {
        return WalkDocument(document, &frames, &stories, o.firstPage, o.lastPage, o.kindMode, o.skipHidden,
                            o.skipPasteboard, &itemCount, &textCount, stop, o.force);
    }

    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{walktest::Fixture("walk.json")}};
    InterfacePtr<IDocument> document = walktest::DocumentOf(doc.Doc());
    Log log;
    RecordingFrameCallback frames{walktest::WalkNames(), &log};
    RecordingStoryCallback stories{walktest::WalkNames(), &log};
    // The walk sets the item count afresh, so a senseless start value must disappear. The text
    // count is added to instead, which is why it has to start at 0.
    int32_t itemCount = -5;
    int32_t textCount = 0;
};

// Siblings come last to first, p1b before p1a and g1b before g1a. A text frame is followed by its
// story and then by the items anchored in it: g1b, S:g1b, in1, and only then g1a. The frame t3 has
// no S: entry, since the threaded story is reported once, at t2.
const Log kFullWalk{
    "F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1",  "F:g1b", "S:g1b", "F:in1", "F:g1a",
    "F:pb2",   "F:t2",  "S:t2",  "F:t3",   "F:p4",  "F:mA",  "F:mB",
};

TEST_F(DocumentWalker, VisitsSpreadsLayersItemsLastToFirstThenMasters) {
    ASSERT_TRUE(document);
    EXPECT_EQ(Walk(), 0);
    EXPECT_EQ(log, kFullWalk);
    // Frames and groups are counted; text items are not. Every story adds
    // its length without the end mark: "Hi" + anchor (3), "Threaded story" (14).
    EXPECT_EQ(itemCount, 14);
    EXPECT_EQ(textCount, 17);
    // The walk leaves the locked layers locked, the hidden one included.
    EXPECT_TRUE(walktest::LayerLocked(document, PMString("Back")));
    EXPECT_TRUE(walktest::LayerLocked(document, PMString("Hidden")));
}

TEST_F(DocumentWalker, StoriesGetTheirRangeWithoutTheEndMark) {
    Walk();
    ASSERT_EQ(stories.calls.size(), 2u);
    for (const auto& call : stories.calls) {
        EXPECT_EQ(call.start, 0);
        // For "Hi" with its anchor and end mark the length is 4, so the range runs from 0 to 3.
        EXPECT_EQ(call.end, call.length - 1);
    }
    // Every story, placed or not, with its whole length and no frame.
    log.clear();
    stories.calls.clear();
    EXPECT_EQ(WalkDocumentStories(document, &stories), 0);
    ASSERT_EQ(stories.calls.size(), 2u);
    for (const auto& call : stories.calls) EXPECT_EQ(call.end, call.length);
    EXPECT_EQ(log, (Log{"S:-", "S:-"}));
    stories.result = 7;
    EXPECT_EQ(WalkDocumentStories(document, &stories), 7);
    // The calls were not cleared, so 3 means two from the walk before and one from this one: the
    // first result other than 0 ends the story walk and is returned.
    EXPECT_EQ(stories.calls.size(), 3u);
}

TEST_F(DocumentWalker, FiltersPagesKindsLayersAndThePasteboard) {
    struct Row {
        const char* name;
        WalkOptions options;
        Log expected;
    };
    // Kind 1 still visits g1, a group on a document page, but none of its members. Kind 3 leaves
    // out mB, because its master is not in use. The force flag overrides skipHidden, so the last
    // row is the full walk again.
    const std::vector<Row> rows{
        // Groups pass no page filter; the members of g1 lie on page 1.
        {"pages 2-3: pasteboard and master frames pass", {2, 3, 2, 0, 0, 0},
         {"F:g1", "F:pb2", "F:t2", "S:t2", "F:t3", "F:mA", "F:mB"}},
        {"pages 2-3 without the pasteboard", {2, 3, 2, 0, 1, 0},
         {"F:g1", "F:t2", "S:t2", "F:t3", "F:mA", "F:mB"}},
        {"kind 0: document pages only", {0, 0, 0, 0, 0, 0},
         {"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1", "F:g1b", "S:g1b", "F:in1", "F:g1a", "F:pb2", "F:t2", "S:t2",
          "F:t3", "F:p4"}},
        {"kind 1: master frames and groups", {0, 0, 1, 0, 0, 0}, {"F:g1", "F:mA", "F:mB"}},
        {"kind 3: masters only when in use", {0, 0, 3, 0, 0, 0},
         {"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1", "F:g1b", "S:g1b", "F:in1", "F:g1a", "F:pb2", "F:t2", "S:t2",
          "F:t3", "F:p4", "F:mA"}},
        {"kind 9 behaves like 2", {0, 0, 9, 0, 0, 0}, kFullWalk},
        {"hidden layer skipped", {0, 0, 2, 1, 0, 0},
         {"F:back1", "F:p1b", "F:p1a", "F:g1", "F:g1b", "S:g1b", "F:in1", "F:g1a", "F:pb2", "F:t2", "S:t2", "F:t3",
          "F:p4", "F:mA", "F:mB"}},
        {"hidden layer forced", {0, 0, 2, 1, 0, 1}, kFullWalk},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        EXPECT_EQ(Walk(row.options), 0);
        EXPECT_EQ(log, row.expected);
        // Checked after each row, because filters change which layers get opened; the skipped
        // hidden layer must stay locked as well.
        EXPECT_TRUE(walktest::LayerLocked(document, PMString("Back")));
        EXPECT_TRUE(walktest::LayerLocked(document, PMString("Hidden")));
    }
}

TEST_F(DocumentWalker, TheFirstLayerOfTheListIsNeverVisited) {
    // Entry 0 holds the pages; the walk starts with the first user layer.
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    InterfacePtr<IDocumentLayer> first(layers->QueryNthLayer(0));
    ASSERT_TRUE(first && first->IsPagesLayer());
    Walk();
    EXPECT_EQ(log.front(), "F:back1");
}

TEST_F(DocumentWalker, LockedLayersAreOpenDuringTheirVisitAndLockedOnEveryWayOut) {
    // A list rather than a single flag: comparing it with {false} also proves that the visit took
    // place exactly once.
    std::vector<bool> lockedDuringVisit;
    frames.onItem = [&](const std::string& name, UIDRef*, int16_t* stop) -> int32_t {
        if (name == "back1") {
            lockedDuringVisit.push_back(walktest::LayerLocked(document, PMString("Back")));
            *stop = 1;  // end the walk inside the locked layer
        }
        return 0;
    };
    int16_t stop = 0;
    EXPECT_EQ(Walk({}, &stop), 0);
    EXPECT_EQ(log, (Log{"F:back1"}));
    EXPECT_EQ(lockedDuringVisit, (std::vector<bool>{false}));
    EXPECT_TRUE(walktest::LayerLocked(document, PMString("Back")));
    EXPECT_TRUE(walktest::LayerLocked(document, PMString("Hidden")));

    // A callback that leaves a failure pending: the layer is locked again
    // and the failure is still there for the caller.
    log.clear();
    // The callback returns 0, so the walk learns of the failure through the global code alone.
    frames.onItem = [&](const std::string& name, UIDRef*, int16_t*) -> int32_t {
        if (name == "back1") SetGlobalErrorCode(kFailure);
        return 0;
    };
    Walk();
    EXPECT_EQ(GetGlobalErrorCode(), kFailure);
    // TearDown does not reset the error code here, so without this line the failure would reach
    // the next test.
    ClearGlobalErrorCode();
    EXPECT_TRUE(walktest::LayerLocked(document, PMString("Back")));
}

TEST_F(DocumentWalker, StopWordsAndCallbackResults) {
    struct Row {
        const char* name;
        const char* at;
        int16_t stopValue;
        int32_t result;
        Log expected;
    };
    // A stop word ends the whole walk, while a result cuts off just one level. With 5 on p1b, its
    // remaining sibling p1a is missing, but hid1 on the next layer still comes. With 5 on g1b, its
    // story, in1 and the sibling g1a are missing, and the walk goes on with pb2.
    const std::vector<Row> rows{
        {"stop word 1 ends the walk", "p1b", 1, 0, {"F:back1", "F:p1b"}},
        {"stop word 2 ends the walk", "p1b", 2, 0, {"F:back1", "F:p1b"}},
        // A result ends the item and its remaining siblings; the walk goes on
        // one level up.
        {"a result skips the siblings", "p1b", 0, 5,
         {"F:back1", "F:p1b", "F:hid1", "F:g1", "F:g1b", "S:g1b", "F:in1", "F:g1a", "F:pb2", "F:t2", "S:t2", "F:t3",
          "F:p4", "F:mA", "F:mB"}},
        // A text frame's result also leaves its story and anchored items out.
        {"a result on a text frame skips its text", "g1b", 0, 5,
         {"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1", "F:g1b", "F:pb2", "F:t2", "S:t2", "F:t3", "F:p4", "F:mA",
          "F:mB"}},
        {"a result on a group skips its members", "g1", 0, 5,
         {"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1", "F:pb2", "F:t2", "S:t2", "F:t3", "F:p4", "F:mA", "F:mB"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        frames.onItem = [&](const std::string& name, UIDRef*, int16_t* stop) -> int32_t {
            if (name != row.at) return 0;
            if (row.stopValue) *stop = row.stopValue;
            return row.result;
        };
        int16_t stop = 0;
        // The callback's 5 is used up inside the walk and does not become its result.
        EXPECT_EQ(Walk({}, &stop), 0);
        EXPECT_EQ(log, row.expected);
    }
}

TEST_F(DocumentWalker, AnInlineItemStopsOnlyForStopWordOne) {
    // The anchored frame of g1b, reached the way the walker reaches it.
    UIDRef group = walktest::FindItem(doc, "g1");
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(group));
    // Children count from the front, so g1b, visited first in the group, is the child at index 1.
    const UIDRef textFrame(doc.DB(), node->GetChildUID(1));
    ASSERT_EQ(walktest::NameOf(textFrame, walktest::WalkNames()), "g1b");
    Log seen;
    UID anchored;
    frames.onItem = [&](const std::string& name, UIDRef* item, int16_t*) -> int32_t {
        if (name == "in1") anchored = item->GetUID();
        return 0;
    };
    // This first walk serves to learn the UID of in1, which cannot be looked up among the children
    // of a page item.
    Walk();
    ASSERT_TRUE(anchored.IsValid());
    for (int16_t value : {int16_t(0), int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(value);
        log.clear();
        int16_t stop = value;
        // The stop word is set before the call. A 1 keeps the item from being visited at all; a 2,
        // which ends a document walk, has no effect here.
        EXPECT_EQ(WalkInlineItem(doc.DB(), anchored, &frames, &stories, nullptr, nullptr, &stop), 0);
        EXPECT_EQ(log, value == 1 ? Log{} : Log{"F:in1"});
    }
}

TEST_F(DocumentWalker, AReplacementItemIsDescendedInto) {
    const UIDRef group = walktest::FindItem(doc, "g1");
    frames.onItem = [&](const std::string& name, UIDRef* item, int16_t*) -> int32_t {
        // Writing to the reference swaps the item under the walker. It descends into g1 in place
        // of p4 without reporting g1 again, so the group's members appear a second time right
        // after F:p4.
        if (name == "p4") *item = group;
        return 0;
    };
    Walk();
    const Log expected{"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1", "F:g1b", "S:g1b", "F:in1", "F:g1a", "F:pb2",
                       "F:t2",    "S:t2",  "F:t3",  "F:p4",   "F:g1b", "S:g1b", "F:in1", "F:g1a", "F:mA",  "F:mB"};
    EXPECT_EQ(log, expected);
}

TEST_F(DocumentWalker, CloneItemsAreVisitedOnceInTheirOwnPass) {
    UIDList clones(doc.DB());
    clones.Append(walktest::FindItem(doc, "p4").GetUID());
    // The global keeps a pointer to this local list; TearDown resets it.
    MergeState.extraItemList = &clones;
    AppPrefs().walkCloneItems = 1;
    // Being listed takes p4 out of its usual place after t3 and moves it to the clone pass, which
    // runs after the masters.
    Walk();
    const Log expected{"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:g1", "F:g1b", "S:g1b", "F:in1",
                       "F:g1a",   "F:pb2", "F:t2",  "S:t2",   "F:t3", "F:mA",  "F:mB",  "F:p4"};
    EXPECT_EQ(log, expected);
    // Without the clone pass the listed item is left out altogether.
    log.clear();
    AppPrefs().walkCloneItems = 0;
    Walk();
    EXPECT_EQ(std::count(log.begin(), log.end(), "F:p4"), 0);
    // A clone-pass result ends the pass and is the walk's.
    log.clear();
    AppPrefs().walkCloneItems = 1;
    frames.onItem = [](const std::string& name, UIDRef*, int16_t*) { return name == "p4" ? 9 : 0; };
    // In the main pass a callback's result stays inside the walk; from the clone pass it is
    // returned.
    EXPECT_EQ(Walk(), 9);
}

TEST_F(DocumentWalker, TheCopySideOfAPreflightCloneGroupIsNotVisited) {
    AssetRecord asset;
    // Of the pair, the first item, p1a, is visited as usual and the second, g1, is left out.
    // Skipping the group takes its members, the story of g1b and the anchored in1 with it.
    asset.uses.push_back({0, {{walktest::FindItem(doc, "p1a").GetUID(), walktest::FindItem(doc, "g1").GetUID()}}});
    AssetUseList().push_back(asset);
    Walk();
    const Log expected{"F:back1", "F:p1b", "F:p1a", "F:hid1", "F:pb2", "F:t2",
                       "S:t2",    "F:t3",  "F:p4",  "F:mA",   "F:mB"};
    EXPECT_EQ(log, expected);
}

TEST_F(DocumentWalker, ItemsInsertedBesideTheVisitedOneAreVisitedNext) {
    // On p1b the callback puts a new item right behind it and says so.
    frames.onItem = [&](const std::string& name, UIDRef* item, int16_t*) -> int32_t {
        if (name != "p1b") return 0;
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(*item));
        const UIDRef layer(item->GetDataBase(), node->GetParentUID());
        InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        make->SetItemList(UIDList(UIDRef(layer.GetDataBase(), layer.GetDataBase()->GetRootUID())));
        InterfacePtr<INewPageItemCmdData> data(make, IID_INEWPAGEITEMCMDDATA);
        // The rectangle is 199 wide, and the new item shows up in the log as w199.
        data->Set(layer, PMRect(0, 0, 199, 10), IFrameContentKind::kGraphic);
        InterfacePtr<IClassIDData> cls(make, IID_ICLASSIDDATA);
        cls->Set(kSplineItemBoss);
        EXPECT_EQ(CmdUtils::ProcessCommand(make), 0);
        // The new item starts in front of p1b. One step backward gives the child order p1a, new
        // item, p1b, which puts it next in line, since the walk runs from the last child to the
        // first.
        InterfacePtr<ICommand> back(CmdUtils::CreateCommand(kSendBackwardCmdBoss));
        back->SetItemList(make->GetItemList());
        EXPECT_EQ(CmdUtils::ProcessCommand(back), 0);
        EXPECT_EQ(node->GetParentUID(), layer.GetUID());
        InterfacePtr<IHierarchy> layerNode(InstantiateAs<IHierarchy>(layer));
        EXPECT_EQ(layerNode->GetChildUID(1), make->GetItemList().At(0));
        // Inserting has moved p1b from index 1 to 2. The count tells the walker of the shift, so
        // that it continues with index 1, the new item, and then 0, p1a.
        WalkAddedItemCount += 1;
        return 0;
    };
    Walk();
    // Each once: the new item, then the sibling still to come.
    const Log head(log.begin(), log.begin() + 5);
    EXPECT_EQ(head, (Log{"F:back1", "F:p1b", "F:w199", "F:p1a", "F:hid1"}));
}

TEST_F(DocumentWalker, AFramesOnlyWalkStillReachesTheItemsAnchoredInText) {
    int32_t items = 0;
    // The story callback is null, yet texts are still searched for anchored items, so the log is
    // the full walk without its S: entries.
    EXPECT_EQ(WalkDocument(document, &frames, nullptr, 0, 0, 2, 0, 0, &items, nullptr, nullptr, 0), 0);
    Log expected;
    for (const std::string& entry : kFullWalk)
        if (entry.rfind("S:", 0) != 0) expected.push_back(entry);
    EXPECT_EQ(log, expected);  // in1 stands in the text of g1b
    EXPECT_EQ(items, 14);
}

TEST_F(DocumentWalker, ACountingWalkNeedsNoCallbacks) {
    int32_t items = 99, text = 1;
    EXPECT_EQ(WalkDocument(document, nullptr, nullptr, 0, 0, 2, 0, 0, &items, &text, nullptr, 0), 0);
    EXPECT_EQ(items, 14);
    // The text count started at 1 and the walk added 17, whereas the 99 in the item count was
    // replaced by 14.
    EXPECT_EQ(text, 18);  // not reset
    // A null document is accepted: the walk answers 0 and still resets the item count.
    EXPECT_EQ(WalkDocument(nullptr, nullptr, nullptr, 0, 0, 2, 0, 0, &items, &text, nullptr, 0), 0);
    EXPECT_EQ(items, 0);
}

}  // namespace
