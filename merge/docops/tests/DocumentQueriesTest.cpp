// The document queries and the layout helper: items of the page a view shows
// or of a spread, the view's page, tag-display settings, the front
// document's text total, the anchored-item test; opening a layout window on
// a document opened without one and saving a document in place.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IHierarchy.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutViewInvalidate.h"
#include "IMasterSpreadList.h"
#include "IPageList.h"
#include "IScrollView.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "PersistUtils.h"
#include "StandInControl.h"
#include "WalkTestSupport.h"
#include "bus/ModuleCodes.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"
#include "docops/documents/BNXLayoutHelper.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/walk/DocumentWalker.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemKindFilter.h"
#include "docops/items/LayoutViews.h"

namespace {

using NameList = std::vector<std::string>;

class DocumentQueries : public ::testing::Test {
protected:
    // The error code is global: a failure that one test leaves pending would otherwise still stand
    // when the next one starts.
    void TearDown() override { ClearGlobalErrorCode(); }
    NameList Names(const UIDList& list) const {
        NameList names;
        for (int32_t i = 0; i < list.Length(); ++i)
            names.push_back(walktest::NameOf(list.GetRef(i), walktest::WalkNames()));
        return names;
    }
    // The layout view of a window opened on the fixture document.
    InterfacePtr<ILayoutControlData> View() {
        // A non-fatal check, because gtest's ASSERT macros return without a value and cannot be
        // used in a function that has a result. After a failed opening the code runs on, so the
        // caller may be handed an empty view.
        EXPECT_EQ(BNXLayoutHelper().OpenLayoutWindow(doc.Doc()), 0);
        return InterfacePtr<ILayoutControlData>(GetActiveLayoutView());
    }

    // The script module's item test: 0 accepts every item, 1 none.
    void ScriptAccepts(bool accepts) {
        standin::ScriptedAnswer answer;
        answer.result = accepts ? 0 : 1;
        // On failure this leaves the helper, not the test that called it.
        ASSERT_TRUE(script->SetAnswer(1236, answer));
    }

    // Members are built in this order and destroyed in reverse. The host has to run before the
    // control is fetched and the document opened, and the interface pointers have to be released
    // before the host goes away.
    bustest::BusTestHost host{{"OutsideScript"}};
    InterfacePtr<standin::IStandInControl> script = bustest::BusTestHost::Control(IID_ISCRIPTMODULE);
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{walktest::Fixture("walk.json")}};
    InterfacePtr<IDocument> document = walktest::DocumentOf(doc.Doc());
};

// Gives the item a frame link (its variable-link block).
void MarkLinked(const UIDRef& item) {
    void* block = NewPtr(4);
    std::memset(block, 1, 4);
    // Here 1 means success, unlike the commands in these tests, which answer 0. The tests depend
    // on the block being there, not on its four bytes.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, 4, 0), 1);
}

TEST_F(DocumentQueries, ItemsOfTheShownPageByKindWithGroupsWholeOrNot) {
    ScriptAccepts(true);
    InterfacePtr<ILayoutControlData> view = View();
    ASSERT_TRUE(view);
    struct Row {
        int32_t kind;
        int16_t keepGroups;
        NameList expected;
    };
    // Kind 1 takes everything, and keepGroups decides whether g1 stands for itself or is replaced
    // by its members g1a and g1b. Kind 2 picks the text frame g1b, kind 3 the frames that are left
    // without it. Kind 4 asks for groups, so with groups broken up nothing remains. Within a layer
    // the order is first to last, p1a before p1b, the reverse of the document walker's. The item
    // on the hidden layer is collected too, while in1, anchored in the text of g1b, is not.
    const std::vector<Row> rows{
        {1, 1, {"back1", "p1a", "p1b", "hid1", "g1"}},
        {1, 0, {"back1", "p1a", "p1b", "hid1", "g1a", "g1b"}},
        {2, 0, {"g1b"}},
        {3, 0, {"back1", "p1a", "p1b", "hid1", "g1a"}},
        {4, 0, {}},
        {7, 1, {"g1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + "/" + std::to_string(row.keepGroups));
        UIDList items(doc.DB());
        items.Append(doc.Item(0));  // replaced, not added to
        CollectCurrentPageItems(document, view, row.kind, row.keepGroups, &items);
        EXPECT_EQ(Names(items), row.expected);
    }
    UIDList items;
    CollectSpreadItems(document, 1, 1, 1, &items);
    EXPECT_EQ(Names(items), (NameList{"t2"}));
    // A spread number that finds nothing still empties the list, which holds t2 from the call
    // before.
    CollectSpreadItems(document, 9, 1, 1, &items);
    EXPECT_TRUE(items.IsEmpty());
}

// Items the script module does not accept take part only with links of
// their own; a group, kept whole, only with an accepted descendant or links.
TEST_F(DocumentQueries, WithoutTheScriptModulesWordOnlyLinkedItemsAndGroupsTakePart) {
    // With the module refusing every item and no links in place yet, even kind 1 collects nothing.
    // This is the baseline for the links added below.
    ScriptAccepts(false);
    InterfacePtr<ILayoutControlData> view = View();
    ASSERT_TRUE(view);
    UIDList items(doc.DB());
    CollectCurrentPageItems(document, view, 1, 1, &items);
    EXPECT_EQ(Names(items), NameList{});
    EXPECT_EQ(GroupHasScriptedItem(walktest::FindItem(doc, "g1")), 0);
    InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(walktest::FindItem(doc, "g1")));
    ASSERT_TRUE(group);
    // The member is looked up by name among the group's children, so the test does not depend on
    // its index.
    for (int32_t i = 0; i < group->GetChildCount(); ++i) {
        const UIDRef child(doc.DB(), group->GetChildUID(i));
        if (walktest::NameOf(child, walktest::WalkNames()) == "g1a") MarkLinked(child);
    }
    MarkLinked(walktest::FindItem(doc, "p1b"));
    // Two items now carry links. With groups whole, p1b counts by its own link and g1 by that of
    // its member g1a. With groups broken up, g1a appears in place of g1, and g1b drops out because
    // it has neither a link nor the module's acceptance.
    CollectCurrentPageItems(document, view, 1, 1, &items);
    EXPECT_EQ(Names(items), (NameList{"p1b", "g1"}));
    CollectCurrentPageItems(document, view, 1, 0, &items);
    EXPECT_EQ(Names(items), (NameList{"p1b", "g1a"}));
    // Kind 4 with groups kept whole finds g1 through its linked member; p1b has a link too but is
    // no group.
    CollectCurrentPageItems(document, view, 4, 1, &items);
    EXPECT_EQ(Names(items), (NameList{"g1"}));

    // Accepted by the script module, a group's member makes the group
    // scripted; a frame is no group.
    ScriptAccepts(true);
    EXPECT_EQ(GroupHasScriptedItem(walktest::FindItem(doc, "g1")), 1);
    EXPECT_EQ(GroupHasScriptedItem(walktest::FindItem(doc, "p1b")), 0);
}

TEST_F(DocumentQueries, AViewOnAMasterPageCollectsTheMastersItems) {
    ScriptAccepts(true);
    InterfacePtr<ILayoutControlData> view = View();
    InterfacePtr<ILayoutCurrentPage> current(view, IID_ILAYOUTCURRENTPAGE);
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    UID page;
    GetCurrentPageOfView(view, &page);
    EXPECT_EQ(page, pages->GetNthPageUID(0));
    // The return value is a status, 0 for success, and the answer comes back through the pointer.
    // Starting at -1 shows that the call really wrote the 0.
    int16_t onMaster = -1;
    EXPECT_EQ(IsFrontViewOnMasterPage(document, &onMaster), 0);
    EXPECT_EQ(onMaster, 0);

    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    InterfacePtr<ISpread> master(InstantiateAs<ISpread>(UIDRef(doc.DB(), masters->GetNthMasterSpreadUID(0))));
    // The collection follows the page the view is on, so moving the view to the first master's
    // page is enough to switch from the items of page 1 to mA.
    ASSERT_TRUE(current->SetCurrentPage(master->GetNthPageUID(0)));
    UIDList items;
    CollectCurrentPageItems(document, view, 1, 1, &items);
    EXPECT_EQ(Names(items), (NameList{"mA"}));
    EXPECT_EQ(IsFrontViewOnMasterPage(document, &onMaster), 0);
    EXPECT_EQ(onMaster, 1);

    // Without a view nothing is found.
    CollectCurrentPageItems(document, nullptr, 1, 1, &items);
    // The list held mA and the page was valid before these calls, so both outputs are cleared
    // rather than left as they were.
    EXPECT_TRUE(items.IsEmpty());
    GetCurrentPageOfView(nullptr, &page);
    EXPECT_FALSE(page.IsValid());
}

TEST_F(DocumentQueries, TagDisplayAndTextTotalOfTheFrontDocument) {
    EXPECT_EQ(AreDataTagsDisplayed(), 1);
    EXPECT_EQ(AreSarnetChartTagsDisplayed(), 1);
    int32_t total = -1;
    // No window is opened in this test; the fixture document counts as the front one all the same.
    EXPECT_EQ(CountFrontDocumentText(&total), 0);
    // End marks are part of this total, whereas WalkDocument leaves them out: 19 characters here
    // against 17 from a walk of the same document.
    EXPECT_EQ(total, 4 + 15);  // "Hi" + anchor + mark, "Threaded story" + mark
}

TEST_F(DocumentQueries, AnchoredItemsAreTheChildrenOfOwnedItems) {
    UID anchored;
    // A local class cannot use the local variables of its function, so the result goes out through
    // a pointer. It has no initial value and must be set before the walk starts. Returning 0 lets
    // the walk continue past the match.
    struct Finder : VNCVFrameCallback {
        UID* found;
        int32_t ProcessFrame(UIDRef& item, int16_t*) override {
            if (walktest::NameOf(item, walktest::WalkNames()) == "in1") *found = item.GetUID();
            return 0;
        }
    } finder;
    finder.found = &anchored;
    // An anchored frame hangs in a text, not among the items of a page, so its UID is taken from a
    // walk. No story callback is needed to get there. Page range 0 to 0 sets no page limit, and
    // kind 2 includes the masters.
    WalkDocument(document, &finder, nullptr, 0, 0, 2, 0, 0, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(anchored.IsValid());
    EXPECT_EQ(IsAnchoredItem(UIDRef(doc.DB(), anchored)), 1);
    // Its top-level item is the group around the frame that anchors it.
    EXPECT_EQ(GetTopLevelItem(UIDRef(doc.DB(), anchored)), walktest::FindItem(doc, "g1"));
    EXPECT_EQ(IsAnchoredItem(walktest::FindItem(doc, "p4")), 0);
    EXPECT_EQ(IsAnchoredItem(UIDRef::gNull), 0);
}

TEST(DocumentQueriesWithoutDocuments, AnswerZero) {
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    EXPECT_EQ(AreDataTagsDisplayed(), 0);
    EXPECT_EQ(AreSarnetChartTagsDisplayed(), 0);
    int32_t total = -1;
    // Having no document is not an error for this count: it succeeds and overwrites the -1 with 0.
    // The master page query below differs and answers 1 when it gets no document.
    EXPECT_EQ(CountFrontDocumentText(&total), 0);
    EXPECT_EQ(total, 0);
    EXPECT_FALSE(InterfacePtr<ILayoutControlData>(GetActiveLayoutView()));
    int16_t onMaster = -1;
    EXPECT_EQ(IsFrontViewOnMasterPage(nullptr, &onMaster), 1);
    RefreshLayoutView();  // no front view: nothing to redraw
    EXPECT_EQ(ScrollViewToItem(nullptr, UIDRef::gNull), 0);
}

TEST_F(DocumentQueries, TheFrontViewScrollsToAnItemsCornerAndRedrawsWhenAsked) {
    InterfacePtr<ILayoutControlData> view = View();
    ASSERT_TRUE(view);
    InterfacePtr<IScrollView> scroll(view, IID_ISCROLLVIEW);
    InterfacePtr<ILayoutViewInvalidate> invalidate(view, IID_ILAYOUTVIEWINVALIDATE);
    InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    ASSERT_TRUE(scroll && invalidate && transforms);

    EXPECT_EQ(ScrollViewToItem(nullptr, doc.Item(0)), 0);
    // Read after the call without a view, so that the difference checked below covers just the two
    // scrolls in the loop.
    const int32_t scrolls = scroll->GetScrollCount();
    // Two items make the scroll point move at least once more after the first call, so a view that
    // merely happened to stand at the right corner would not pass.
    for (int i : {0, 1}) {
        const UIDRef item = doc.Item(i);
        const PMRect bounds = transforms->GetItemBounds(item, CoordinateSpace::kPasteboard);
        EXPECT_EQ(ScrollViewToItem(view.get(), item), 1);
        EXPECT_EQ(scroll->GetScrollPoint(), PMPoint(bounds.Left(), bounds.Top())) << i;
    }
    EXPECT_EQ(scroll->GetScrollCount(), scrolls + 2);

    // Opening the window may already have counted redraws, so the test compares differences. Two
    // refreshes in a row must give two redraws; they are not merged into one.
    const int32_t redraws = invalidate->GetInvalidateCount();
    RefreshLayoutView();
    RefreshLayoutView();
    EXPECT_EQ(invalidate->GetInvalidateCount(), redraws + 2);
}

TEST(DocumentQueriesOneEmptyStory, CountsItsEndMark) {
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [0, 0, 100, 100]}]}]})"}};
    // The frame is given no text, yet its story has length 1, the end mark, and that is what gets
    // counted.
    int32_t total = -1;
    EXPECT_EQ(CountFrontDocumentText(&total), 0);
    EXPECT_EQ(total, 1);
}

TEST_F(DocumentQueries, TheLayoutHelperOpensAWindowOnADocumentOpenedWithoutOne) {
    ASSERT_FALSE(document->IsShownInWindow());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // Refusing the opening command makes the failure path reachable: the helper and the plain
    // function must both report 1 and leave the document open.
    walktest::RefuseCommandsOf refuse(kOpenLayoutCmdBoss);
    processor->InstallInterceptor(&refuse);
    EXPECT_EQ(BNXLayoutHelper().OpenLayoutWindow(doc.Doc()), 1);
    EXPECT_EQ(OpenLayoutWindowCommand(doc.Doc()), 1);
    // The processor was given the address of a local object, so it has to be taken out before that
    // object goes out of scope. The real opening below also needs the command to pass again.
    processor->DeinstallInterceptor(&refuse);
    ClearGlobalErrorCode();
    // Still open, still without a window.
    EXPECT_TRUE(walktest::DocumentOf(doc.Doc()));
    EXPECT_FALSE(document->IsShownInWindow());
    EXPECT_EQ(BNXLayoutHelper().OpenLayoutWindow(UIDRef::gNull), 1);
    ClearGlobalErrorCode();

    // The same call that failed under the interceptor now works, so the refused attempts left the
    // document in a state that can still be opened.
    EXPECT_EQ(OpenLayoutWindowCommand(doc.Doc()), 0);
    EXPECT_TRUE(document->IsShownInWindow());
}

TEST_F(DocumentQueries, TheLayoutHelperSavesOnlyWhatCanBeSaved) {
    // Never saved: the handler cannot save it, and it is left alone.
    const bool modified = document->IsModified();
    int16_t canSave = -1;
    // The result and canSave tell different things: 1 says that nothing was saved, and canSave 0
    // gives the reason. The -1 before the call shows that it was written.
    EXPECT_EQ(BNXLayoutHelper().SaveDocument(doc.Doc(), 0, &canSave), 1);
    EXPECT_EQ(canSave, 0);
    EXPECT_TRUE(document->IsNeverSaved());
    EXPECT_EQ(document->IsModified(), modified);

    // The process id in the name keeps test runs that go on at the same time from using one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("docops-save-" + std::to_string(::getpid()) + ".indd");
    BNXLayoutHelper helper;
    ASSERT_EQ(helper.SaveDocumentAs(doc.Doc(), IDFile(file.string()), 0), 0);
    // Saving under a name leaves nothing to save, so an item is added to set the modified flag,
    // and the next save can be seen to clear it.
    doc.AddItem();
    ASSERT_TRUE(document->IsModified());
    EXPECT_EQ(helper.SaveDocument(doc.Doc(), 0, &canSave), 0);
    EXPECT_EQ(canSave, 1);
    EXPECT_FALSE(document->IsModified());
    // The canSave pointer may be null, and saving an unmodified document succeeds as well.
    EXPECT_EQ(helper.SaveDocument(doc.Doc(), 0, nullptr), 0);
    std::filesystem::remove(file);
}

}  // namespace
