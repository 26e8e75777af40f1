// The layout views of the active context: the front view follows the front
// document, records its page, scroll and redraw requests, selects for its
// document, and maps between window and pasteboard; the active tool.
#include <cstdio>
#include <optional>

#include "ActionTestSupport.h"
#include "CreateObject.h"
#include "IObserver.h"
#include "IApplication.h"
#include "IGeometry.h"
#include "IIntegratorTarget.h"
#include "IDocumentList.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutTarget.h"
#include "ILayoutViewInvalidate.h"
#include "ILayoutViewSelection.h"
#include "ILayoutViewTransform.h"
#include "IOpenLayoutCmdData.h"
#include "IPageList.h"
#include "IScrollView.h"
#include "IToolManager.h"
#include "ITransformUtils.h"
#include "SessionHelpers.h"

namespace uitest {
namespace {

// Opens documents and layout windows and checks that the active context, the selection and the
// coordinate mapping all speak of the same view. A document and its window are separate steps: a
// new document comes to the front at once, but the context has no view for it until OpenWindow
// runs. Scrolling, selecting and mapping are interfaces on one window and share its state, so a
// scroll moves the mapping and a selection can move the scroll point. The notification test
// compares log text and clears the log between steps.
class LayoutViewTest : public ActionTest {
protected:
    static InterfacePtr<IPMUnknown> OpenWindow(const UIDRef& doc) { return hosttest::OpenLayoutWindow(doc); }
    // Asks the context anew on each call, so the answer belongs to the document in front at that
    // moment. It is null when that document has no window.
    static InterfacePtr<ILayoutControlData> ContextView() {
        InterfacePtr<IActiveContext> context = OnSession<IActiveContext>();
        return InterfacePtr<ILayoutControlData>(context->QueryContextView(), IID_ILAYOUTCONTROLDATA);
    }
    static void Activate(const UIDRef& doc) {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
        // A failed ASSERT returns from this helper only; the calling test runs on and fails at its
        // own checks. The macro also needs the function to return void.
        ASSERT_TRUE(list && list->ActivateDocument(doc));
    }
};

TEST_F(LayoutViewTest, TheFrontViewFollowsTheFrontDocument) {
    hosttest::DocumentFixture first{1};
    EXPECT_FALSE(ContextView()) << "a document opened without a window has no view";
    InterfacePtr<IPMUnknown> firstWindow = OpenWindow(first.Doc());
    ASSERT_TRUE(firstWindow);
    ASSERT_TRUE(ContextView());
    EXPECT_EQ(ContextView()->GetDocumentRef(), first.Doc());

    hosttest::DocumentFixture second{1};
    // The context does not fall back on the first document's window, which is still open.
    EXPECT_FALSE(ContextView()) << "the new front document has no window yet";
    InterfacePtr<IPMUnknown> secondWindow = OpenWindow(second.Doc());
    ASSERT_TRUE(secondWindow);
    EXPECT_EQ(ContextView()->GetDocumentRef(), second.Doc());
    Activate(first.Doc());
    EXPECT_EQ(ContextView()->GetDocumentRef(), first.Doc());
    InterfacePtr<ILayoutControlData> utilsView(OnSession<ISelectionUtils>()->QueryFrontLayoutView());
    // Compares the interface pointers themselves: both routes must reach the same view, not merely
    // views of the same document.
    EXPECT_EQ(utilsView.get(), ContextView().get());
}

TEST_F(LayoutViewTest, TheActiveContextTellsItsObserversOfEachFrontAndSelectionChange) {
    InterfacePtr<IObserver> observer(CreateObject2<IObserver>(ClassID(0x7E5206)));
    ASSERT_TRUE(observer);
    // Attached before any document is opened here, so that the first one is already reported.
    observer->AutoAttach();
    // Builds the expected log line from the document's database pointer. The address differs from
    // run to run, so it has to be formatted from the live document.
    auto told = [](const UIDRef& doc) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(doc.GetDataBase()));
        return std::string("context document ") + buf + "\n";
    };
    ClearLog();
    // Held in an optional so that reset() can close the document in the middle of the test instead
    // of at the end of the scope.
    std::optional<hosttest::DocumentFixture> first(std::in_place, 1);
    EXPECT_EQ(Log(), told(first->Doc()));
    ClearLog();
    std::optional<hosttest::DocumentFixture> second(std::in_place, 1);
    EXPECT_EQ(Log(), told(second->Doc()));
    ClearLog();
    Activate(first->Doc());
    Activate(first->Doc());  // already in front: nothing to tell
    EXPECT_EQ(Log(), told(first->Doc()));
    ClearLog();
    second.reset();  // not the front: the front stays
    EXPECT_EQ(Log(), "");
    InterfacePtr<ISelectionUtils> utils = OnSession<ISelectionUtils>();
    ASSERT_TRUE(utils->SelectPageItems(UIDList(first->Item(0)), ISelectionUtils::kReplace, 0, 0));
    // Searches for the line instead of comparing the whole log, so other lines written during the
    // same change do no harm.
    EXPECT_NE(Log().find("context selection\n"), std::string::npos) << Log();
    ClearLog();
    utils->DeselectAll();
    EXPECT_NE(Log().find("context selection\n"), std::string::npos) << Log();
    ClearLog();
    // The second document is already closed, so closing this one leaves no front document at all.
    first.reset();
    EXPECT_EQ(Log(), "context document none\n");
    observer->AutoDetach();
    ClearLog();
    // Opening a document wrote a line above; with the observer detached the same step must write
    // nothing.
    hosttest::DocumentFixture third{0};
    EXPECT_EQ(Log(), "");
}

TEST_F(LayoutViewTest, PageScrollAndRedrawRequestsAreRecorded) {
    NewDocumentSettings settings;
    // Two pages are needed for index 1 to exist and to differ from the first page.
    settings.pageCount = 2;
    hosttest::DocumentFixture doc(1, settings);
    InterfacePtr<IPMUnknown> window = OpenWindow(doc.Doc());
    ASSERT_TRUE(window);
    InterfacePtr<ILayoutCurrentPage> page(window, IID_ILAYOUTCURRENTPAGE);
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc.Doc()));
    ASSERT_TRUE(page && pages);
    ASSERT_TRUE(page->SetCurrentPage(pages->GetNthPageUID(1)));
    EXPECT_EQ(page->GetCurrentPageUID(), pages->GetNthPageUID(1));

    InterfacePtr<IScrollView> scroll(window, IID_ISCROLLVIEW);
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->GetScrollCount(), 0);
    scroll->ScrollTo(PMPoint(100, 250));
    EXPECT_EQ(scroll->GetScrollPoint(), PMPoint(100, 250));
    EXPECT_EQ(scroll->GetScrollCount(), 1);

    InterfacePtr<ILayoutViewInvalidate> invalidate(window, IID_ILAYOUTVIEWINVALIDATE);
    ASSERT_TRUE(invalidate);
    // The requests go in through the selection utilities and the count is read from the window, so
    // both must mean the same view. Two requests in a row count as two; they are not merged.
    OnSession<ISelectionUtils>()->InvalidateFrontLayoutView();
    OnSession<ISelectionUtils>()->InvalidateFrontLayoutView();
    EXPECT_EQ(invalidate->GetInvalidateCount(), 2);
}

TEST_F(LayoutViewTest, TheViewSelectsForItsDocumentAndScrollsItemsIntoView) {
    SampleDocument sample;
    ASSERT_TRUE(sample.table.ExistsInDB());
    hosttest::DocumentFixture other{1};
    InterfacePtr<IPMUnknown> window = OpenWindow(sample.doc.Doc());
    ASSERT_TRUE(window);
    InterfacePtr<ILayoutViewSelection> select(window, IID_ILAYOUTVIEWSELECTION);
    InterfacePtr<IScrollView> scroll(window, IID_ISCROLLVIEW);
    ASSERT_TRUE(select && scroll);

    // The item exists, but in another document's database, so the view turns it down.
    EXPECT_FALSE(select->SelectItems(UIDList(other.Item(0)), ILayoutViewSelection::kScrollIntoView));
    ASSERT_TRUE(select->SelectItems(sample.Items(), ILayoutViewSelection::kScrollIntoView));
    InterfacePtr<ITransformUtils> transforms = OnSession<ITransformUtils>();
    const PMRect bounds = transforms->GetItemBounds(sample.doc.Item(0), CoordinateSpace::kPasteboard);
    // Two items are selected, but the expected scroll point is the centre of item 0's bounds on
    // the pasteboard.
    EXPECT_EQ(scroll->GetScrollPoint(), PMPoint((bounds.Left() + bounds.Right()) / 2, (bounds.Top() + bounds.Bottom()) / 2));
    ASSERT_TRUE(select->SelectTextRange(sample.story, 0, 5));

    InterfacePtr<ISelectionManager> selection = Selection();
    InterfacePtr<IIntegratorTarget> integrator(selection, IID_IINTEGRATORTARGET);
    // Selecting text after the items must not drop them: the layout target still lists both items
    // while a text target exists beside it. The size is asserted before at(0) reads the entry.
    ASSERT_EQ(integrator->GetTarget(IID_ILAYOUTTARGET).size(), 1u);
    InterfacePtr<ILayoutTarget> layout(integrator->GetTarget(IID_ILAYOUTTARGET).at(0), IID_ILAYOUTTARGET);
    EXPECT_EQ(layout->GetItemList().Length(), 2);
    EXPECT_EQ(integrator->GetTarget(IID_ITEXTTARGET).size(), 1u);
    select->DeselectAll();
    EXPECT_TRUE(integrator->GetTarget(IID_ILAYOUTTARGET).empty());
    EXPECT_TRUE(integrator->GetTarget(IID_ITEXTTARGET).empty());
}

TEST_F(LayoutViewTest, TransformsRoundTripAtEveryScaleAndMirroring) {
    hosttest::DocumentFixture doc{1};
    InterfacePtr<IPMUnknown> window = OpenWindow(doc.Doc());
    InterfacePtr<ILayoutViewTransform> view(window, IID_ILAYOUTVIEWTRANSFORM);
    InterfacePtr<IScrollView> scroll(window, IID_ISCROLLVIEW);
    ASSERT_TRUE(view && scroll);
    scroll->ScrollTo(PMPoint(306, 396));
    // The scroll point sits at the window's centre.
    EXPECT_EQ(view->PasteboardToWindow(PMPoint(306, 396)), PMPoint(400, 300));
    // A scale of zero would map a whole axis to one point and could not be inverted, so it is
    // refused.
    EXPECT_FALSE(view->SetScale(0, 1));
    struct Scale {
        PMReal x, y;
    };
    // Covers mirroring on one axis and on both, unequal axes, and 1/3, which has no exact binary
    // form. The points add very small and very large coordinates.
    const Scale scales[] = {{1, 1}, {2.5, 2.5}, {-1, 1}, {1, -1}, {-0.3, -7.1}, {1.0 / 3, 3}};
    const PMPoint points[] = {PMPoint(0, 0), PMPoint(-1234.5678, 98765.4321), PMPoint(1e-3, 5e5), PMPoint(612, 792)};
    for (const Scale& s : scales) {
        ASSERT_TRUE(view->SetScale(s.x, s.y));
        EXPECT_EQ(view->GetXScale() < 0, s.x < 0);
        EXPECT_EQ(view->GetYScale() < 0, s.y < 0);
        for (const PMPoint& p : points) {
            // Goes out and back in both orders; the second time p is read as a window point.
            // Rounding rules out exact equality, hence the absolute tolerance. A view that ignored
            // its scale would also pass a round trip, which is why fixed points are checked after
            // the loop.
            const PMPoint back = view->WindowToPasteboard(view->PasteboardToWindow(p));
            EXPECT_NEAR(back.X(), p.X(), 1e-8) << s.x;
            EXPECT_NEAR(back.Y(), p.Y(), 1e-8) << s.y;
            const PMPoint again = view->PasteboardToWindow(view->WindowToPasteboard(p));
            EXPECT_NEAR(again.X(), p.X(), 1e-8);
            EXPECT_NEAR(again.Y(), p.Y(), 1e-8);
        }
    }
    // A mirrored axis runs the other way.
    ASSERT_TRUE(view->SetScale(-1, 1));
    // The point is 10 to the right of the scroll point at 306, so with x scaled by -1 it lands 10
    // to the left of the window's centre: 400 - 10 = 390. Its y equals the scroll point's and
    // stays at 300.
    EXPECT_EQ(view->PasteboardToWindow(PMPoint(316, 396)), PMPoint(390, 300));
    // An item's inner point goes through the item's own matrix.
    ASSERT_TRUE(view->SetScale(1, 1));
    InterfacePtr<ITransformUtils> transforms = OnSession<ITransformUtils>();
    // The move puts a known offset into the item's matrix, so that leaving the matrix out would
    // show in the result.
    ASSERT_EQ(transforms->MoveItems(UIDList(doc.Item(0)), PMPoint(10, 20)), 0);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(doc.Item(0)));
    ASSERT_TRUE(geometry);
    const PMPoint inner(5, 5);
    EXPECT_EQ(view->InnerToView(doc.Item(0), inner),
              view->PasteboardToWindow(geometry->GetInnerToPasteboardMatrix().TransformPoint(inner)));
}

TEST_F(LayoutViewTest, TheSelectionToolIsActiveAtStartAndTheTypeToolIsTheTextTool) {
    InterfacePtr<IToolManager> tools = OnApp<IToolManager>();
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->GetActiveTool(), kLayoutSelectionToolBoss);
    // The question is about the class passed in, not the active tool: the type tool is recognised
    // while the selection tool is still active.
    EXPECT_FALSE(tools->IsTextTool(kLayoutSelectionToolBoss));
    EXPECT_TRUE(tools->IsTextTool(kTextToolBoss));
    // An ID that belongs to no tool is refused.
    EXPECT_FALSE(tools->SetActiveTool(ClassID(0x1234)));
    ASSERT_TRUE(tools->SetActiveTool(kTextToolBoss));
    EXPECT_EQ(tools->GetActiveTool(), kTextToolBoss);
}

}  // namespace
}  // namespace uitest
