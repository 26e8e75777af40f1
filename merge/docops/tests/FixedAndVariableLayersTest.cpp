// Sorting a document's page items onto the fixed and the variable layer:
// mixed groups taken apart and the unlinked members regrouped, an all-linked
// document, a failed move, the one undo step, and the font box's layer
// given only once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "IActiveContext.h"
#include "IDocument.h"
#include "GlobalErrorCode.h"
#include "ICommandProcessor.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "WalkTestSupport.h"
#include "core/actions/ActionDispatch.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/documents/FixedAndVariableLayers.h"
#include "docops/documents/FontBox.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

// One page: a group of three frames 10, 20 and 30 pt high, and a frame 40 pt high.
constexpr char kLayersLayout[] = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "group", "items": [
      {"type": "frame", "content": "text", "bounds": [100, 100, 200, 110]},
      {"type": "frame", "content": "text", "bounds": [100, 200, 200, 220]},
      {"type": "frame", "content": "text", "bounds": [100, 300, 200, 330]}]},
    {"type": "frame", "content": "text", "bounds": [400, 100, 500, 140]}]}]})";

// Runs CreateFixedAndVariableLayers on a small document and reads back which items ended up on
// which layer. Frames are told apart by their heights, so a test names one by a number such as 10,
// and OnLayer gives a layer back as lists of heights that can be compared whole. A test first
// links frames where it needs to, then loads the presses for the coming questions, and then makes
// the call, because the script has to be there before an alert comes up. The host is declared
// ahead of the document and the processor, so it is built first and destroyed last.
class Layers : public ::testing::Test {
protected:
    hosttest::TestHost host{mergetest::LinkedCorvane()};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kLayersLayout}};
    InterfacePtr<ICommandProcessor> processor{GetExecutionContextSession(), IID_ICOMMANDPROCESSOR};

    // Every frame of the document by its height.
    UIDRef FrameOfWidth(int width) const {
        // The top items go in first and the loop then adds their descendants, so a frame inside
        // the group is found as well as one directly on the page.
        UIDList all(doc.DB());
        for (int i = 0; i < doc.ItemCount(); ++i) {
            all.Append(doc.Item(i).GetUID());
            if (InterfacePtr<IHierarchy> node{InstantiateAs<IHierarchy>(doc.Item(i))})
                node->GetDescendents(&all, PMIID{});
        }
        // Groups are passed over, since a group has a height of its own, here 230 for members
        // reaching from 100 to 330, and the link has to go on a frame.
        for (int32_t i = 0; i < all.Length(); ++i)
            if (Width(all.GetRef(i)) == width && doc.DB()->GetClass(all.At(i)) != kGroupItemBoss) return all.GetRef(i);
        return UIDRef::gNull;
    }
    // Measures the height, not the width: the test frames are 100 wide throughout and differ just
    // in height. Adding 0.5 before the cast rounds to the nearest whole point, so 19.99 reads as
    // 20. An item without geometry gives -1, which matches no frame.
    static int Width(const UIDRef& item) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        return geometry ? static_cast<int>(geometry->GetPathBoundingBox().Height() + 0.5) : -1;
    }
    // Attaches eight zero bytes as the link block, which is enough for the item to count as
    // linked. The block is not disposed of here, since the store takes it over. A failing ASSERT
    // leaves just this helper, so the test itself runs on.
    void Link(int width) {
        void* block = NewPtrClear(8);
        ASSERT_EQ(SetItemAttachedData(FrameOfWidth(width), kItemLevel, kAttachedVarLink, block, 8, 0), 1);
    }
    // The top items of `layer` on the first spread: a group as the heights of its members.
    std::vector<std::vector<int>> OnLayer(const char* layer) const {
        InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc.Doc()));
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc.Doc()));
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        std::vector<std::vector<int>> items;
        const UID docLayer = layers->FindByName(PMString(layer, PMString::kNoTranslate));
        // A layer that does not exist gives {{-1}}, while one that exists without items gives an
        // empty list. The tests need the two kept apart.
        if (docLayer == kInvalidUID) return {{-1}};
        // The document layer has its own node in the spread, and the page items are the children
        // of that node.
        InterfacePtr<IHierarchy> node(
            InstantiateAs<IHierarchy>(UIDRef(doc.DB(), spread->GetSpreadLayerUID(docLayer))));
        for (int32_t i = 0; node && i < node->GetChildCount(); ++i) {
            const UIDRef item(doc.DB(), node->GetChildUID(i));
            std::vector<int> widths;
            InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(item));
            if (doc.DB()->GetClass(item.GetUID()) == kGroupItemBoss)
                for (int32_t c = 0; c < group->GetChildCount(); ++c)
                    widths.push_back(Width(UIDRef(doc.DB(), group->GetChildUID(c))));
            else
                widths.push_back(Width(item));
            items.push_back(widths);
        }
        // Sorting takes the stacking order of the top items out of the comparison. The heights
        // within one group stay in child order, so {20, 30} also checks the order of its members.
        std::sort(items.begin(), items.end());
        return items;
    }
    // Turns button numbers into a script of question alerts, in the order they are expected: {1,
    // 2} gives two entries, the first pressing 1 and the second 2. A comma goes in once the text
    // is longer than the opening bracket.
    static void Answer(std::initializer_list<int> presses) {
        std::string script = "[";
        for (int press : presses)
            script += std::string(script.size() > 1 ? "," : "") + R"({ "alert": { "kind": "question" }, "press": )" +
                      std::to_string(press) + " }";
        hosttest::LoadUIScript(script + "]");
    }
    static std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const host::ui::UIEvent& e : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert)) texts.push_back(e.text);
        return texts;
    }
};

TEST_F(Layers, AMixedGroupIsTakenApartAndItsUnlinkedMembersRegroupedOnTheFixedLayer) {
    Link(10);
    const int32_t steps = processor->GetUndoStepCount(doc.DB());
    Answer({1, 1});  // Yes, then Continue past the mixed group
    CreateFixedAndVariableLayers(doc.Doc());
    EXPECT_EQ(OnLayer("Variable"), (std::vector<std::vector<int>>{{10}}));
    EXPECT_EQ(OnLayer("Fixed"), (std::vector<std::vector<int>>{{20, 30}, {40}}));
    EXPECT_TRUE(OnLayer("Layer 1").empty());
    // Depth 0 shows that no command sequence was left open.
    EXPECT_EQ(processor->GetSequenceDepth(), 0);
    // One undo step takes it all back.
    ASSERT_EQ(processor->GetUndoStepCount(doc.DB()), steps + 1);
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(OnLayer("Layer 1"), (std::vector<std::vector<int>>{{10, 20, 30}, {40}}));
    EXPECT_EQ(OnLayer("Fixed"), (std::vector<std::vector<int>>{{-1}})) << "the layer is gone again";
}

TEST_F(Layers, ADocumentWhoseItemsAllCarryLinksGetsAnEmptyFixedLayer) {
    // With 10, 20 and 30 linked the group holds no unlinked member, so there is nothing to
    // regroup.
    for (int width : {10, 20, 30, 40}) Link(width);
    Answer({1, 1});
    CreateFixedAndVariableLayers(doc.Doc());
    // Empty rather than {{-1}}: the layer is created although nothing goes on it.
    EXPECT_TRUE(OnLayer("Fixed").empty());
    // The group has only linked members: taken apart, each on the variable layer.
    EXPECT_EQ(OnLayer("Variable"), (std::vector<std::vector<int>>{{10}, {20}, {30}, {40}}));
}

TEST_F(Layers, NoLinksGiveAnEmptyVariableLayerWithoutTheGroupQuestion) {
    // One press is enough, since without links the group is not mixed and stays whole.
    Answer({1});
    CreateFixedAndVariableLayers(doc.Doc());
    EXPECT_EQ(OnLayer("Fixed"), (std::vector<std::vector<int>>{{10, 20, 30}, {40}}));
    EXPECT_TRUE(OnLayer("Variable").empty());
    EXPECT_EQ(Alerts().size(), 1u) << "only the first question";
}

TEST_F(Layers, NoAndAbortChangeNothing) {
    Link(10);
    const int32_t steps = processor->GetUndoStepCount(doc.DB());
    // Button 2 answers No to the first question.
    Answer({2});
    CreateFixedAndVariableLayers(doc.Doc());
    // Yes to the first question, then button 2 at the group question, which aborts.
    Answer({1, 2});
    CreateFixedAndVariableLayers(doc.Doc());
    EXPECT_EQ(OnLayer("Fixed"), (std::vector<std::vector<int>>{{-1}}));
    EXPECT_EQ(OnLayer("Layer 1"), (std::vector<std::vector<int>>{{10, 20, 30}, {40}}));
    EXPECT_EQ(processor->GetSequenceDepth(), 0);
    // Two calls were made, and together they may add one step at most.
    EXPECT_LE(processor->GetUndoStepCount(doc.DB()), steps + 1);
    CreateFixedAndVariableLayers(UIDRef::gNull);  // nothing asked
}

TEST_F(Layers, AFailedMoveShowsItsAlertAndEndsTheSequence) {
    walktest::RefuseCommandsOf refuse(kMoveToLayerCmdBoss);
    // The interceptor lives on the stack of this test while the processor is a fixture member that
    // outlives the test body, so it has to be taken out again before the body ends.
    processor->InstallInterceptor(&refuse);
    // Written out by hand because Answer scripts question alerts only, and the second alert here
    // is an error.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 },
                                { "alert": { "kind": "error" }, "press": 1 } ])");
    CreateFixedAndVariableLayers(doc.Doc());
    processor->DeinstallInterceptor(&refuse);
    const std::vector<std::string> alerts = Alerts();
    // Asserted, not just expected, because the next line indexes the second alert.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[1], "The page items could not be moved to the layer \"Fixed\".");
    EXPECT_EQ(processor->GetSequenceDepth(), 0);
    EXPECT_EQ(OnLayer("Layer 1"), (std::vector<std::vector<int>>{{10, 20, 30}, {40}}));
    // The error code is global, so an error from the refused command must not stay set after this
    // test.
    ClearGlobalErrorCode();
}

TEST_F(Layers, TheFontLayerIsCreatedOnce) {
    UID layer = kInvalidUID;
    EXPECT_EQ(CreateLayer(doc.Doc(), PMString(kFontBoxLayerName, PMString::kNoTranslate), &layer), 0);
    EXPECT_NE(layer, kInvalidUID);
    UIDRef page, frame;
    // The layer made above already exists, so CreateFontBox answers 1 and no frame comes back.
    EXPECT_EQ(CreateFontBox(doc.Doc(), &page, &frame), 1);
    EXPECT_TRUE(frame.IsNil());
    // The variable still holds the valid UID from the first call, so the check below shows that a
    // name already in use resets it to kInvalidUID.
    EXPECT_EQ(CreateLayer(doc.Doc(), PMString("Layer 1", PMString::kNoTranslate), &layer), 1);
    EXPECT_EQ(layer, kInvalidUID);
}

}  // namespace

namespace {

TEST_F(Layers, TheMenuActionSortsTheContextDocument) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    ASSERT_TRUE(context);
    InterfacePtr<IDocument> front(context->QueryContextDocument());
    ASSERT_TRUE(front) << "the fixture's document is the context's";
    // Without this check, a dispatch to some other document would show up merely as a wrong layer
    // list.
    ASSERT_EQ(::GetUIDRef(front.get()), doc.Doc());
    // Nothing is linked, so one question comes up and the group moves whole.
    Answer({1});
    DispatchMenuAction(context.get(), ActionID{0x1B9D1C}, nullptr);
    EXPECT_EQ(OnLayer("Fixed"), (std::vector<std::vector<int>>{{10, 20, 30}, {40}}));
}

}  // namespace
