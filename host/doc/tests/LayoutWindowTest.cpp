// The headless layout window: the open-layout command, the window's layout
// view with its current page, and the session's front layout view.
#include <gtest/gtest.h>

#include "CmdUtils.h"
#include "DocTestSupport.h"
#include "DocumentFixture.h"
#include "ICommand.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "ILayoutUtils.h"
#include "ILayoutViewInvalidate.h"
#include "IMasterSpreadList.h"
#include "IOpenLayoutCmdData.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ITextUtils.h"
#include "IWindow.h"
#include "InterfacePtr.h"

namespace {

// Members are built in the order they are declared and destroyed in reverse, so the host is there
// before the document and outlives it. gtest makes a new fixture object for each test, so a test
// starts with its own host and its own document.
class LayoutWindow : public ::testing::Test {
protected:
    // Runs the open-layout command on `items`; answers its result and the
    // window its data reports.
    int32_t Open(const UIDList& items, InterfacePtr<IPMUnknown>* window) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kOpenLayoutCmdBoss));
        InterfacePtr<IOpenLayoutCmdData> data(cmd, IID_IOPENLAYOUTCMDDATA);
        EXPECT_TRUE(cmd && data);
        // An ASSERT macro needs a function returning void, so the check is an EXPECT followed by
        // an early return. The -1 is non-zero, so a caller that expects 0 stops as well.
        if (!cmd || !data) return -1;
        cmd->SetItemList(items);
        const int32_t error = CmdUtils::ProcessCommand(cmd);
        // Read after an error too, so that tests can check that a failed command reports no
        // window.
        window->reset(data->QueryWindow());
        return error;
    }
    InterfacePtr<IDocument> Document() const { return InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc.Doc())); }

    // Declared first and so destroyed last, after the document and the host have gone.
    doctest::ClearErrorOnExit clear_;
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{1};
};

TEST_F(LayoutWindow, TheCommandShowsADocumentInOneWindow) {
    // The starting state, without which the same check after the command would prove nothing.
    ASSERT_FALSE(Document()->IsShownInWindow());
    InterfacePtr<IPMUnknown> window;
    ASSERT_EQ(Open(UIDList(doc.Doc()), &window), 0);
    InterfacePtr<IWindow> shown(window, IID_IWINDOW);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetDocumentRef(), doc.Doc());
    EXPECT_TRUE(Document()->IsShownInWindow());
    // The view is queried from the window object itself: one object answers for both the window
    // and its layout view.
    InterfacePtr<ILayoutControlData> view(window, IID_ILAYOUTCONTROLDATA);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetDocumentRef(), doc.Doc());
    // Opening again gives the same window; no undo step either time.
    InterfacePtr<IPMUnknown> again;
    ASSERT_EQ(Open(UIDList(doc.Doc()), &again), 0);
    // Both sides are IWindow pointers, because pointers to two different interfaces of one object
    // need not compare equal.
    EXPECT_EQ(InterfacePtr<IWindow>(again, IID_IWINDOW).get(), shown.get());
    InterfacePtr<ILayoutUtils> views(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    InterfacePtr<ILayoutControlData> front(views->QueryFrontLayoutView());
    EXPECT_EQ(front.get(), view.get());
}

TEST_F(LayoutWindow, ADocumentsViewsRedrawWhenAsked) {
    InterfacePtr<ILayoutUtils> views(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    EXPECT_FALSE(views->UpdateDocumentViews(doc.Doc()));  // no window yet
    // A null reference names no document and gets the same plain false as a document without a
    // window.
    EXPECT_FALSE(views->UpdateDocumentViews(UIDRef()));
    InterfacePtr<IPMUnknown> window;
    ASSERT_EQ(Open(UIDList(doc.Doc()), &window), 0);
    InterfacePtr<ILayoutViewInvalidate> invalidate(window, IID_ILAYOUTVIEWINVALIDATE);
    ASSERT_TRUE(invalidate);
    // Opening the window may already have counted some redraws, so the test measures the
    // difference and not the total.
    const int32_t before = invalidate->GetInvalidateCount();
    EXPECT_TRUE(views->UpdateDocumentViews(doc.Doc()));
    EXPECT_EQ(invalidate->GetInvalidateCount(), before + 1);
}

TEST_F(LayoutWindow, TheCommandFailsForAnythingButAnOpenDocument) {
    InterfacePtr<IPMUnknown> window;
    // A page item stands in the list where the command wants a document.
    EXPECT_NE(Open(UIDList(doc.Item(0)), &window), 0);
    EXPECT_FALSE(window);
    // Clears the error of the first case, so that the result of the empty list below is its own.
    ClearGlobalErrorCode();
    EXPECT_NE(Open(UIDList(), &window), 0);
    EXPECT_FALSE(window);
    ClearGlobalErrorCode();
    EXPECT_FALSE(Document()->IsShownInWindow());
    InterfacePtr<ILayoutUtils> views(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    // Neither failure may leave a half-opened window behind, so the session has no front view
    // either.
    EXPECT_FALSE(InterfacePtr<ILayoutControlData>(views->QueryFrontLayoutView()));
}

TEST_F(LayoutWindow, TheViewShowsTheFirstPageUntilAnotherIsSet) {
    InterfacePtr<IPMUnknown> window;
    ASSERT_EQ(Open(UIDList(doc.Doc()), &window), 0);
    InterfacePtr<ILayoutCurrentPage> current(window, IID_ILAYOUTCURRENTPAGE);
    InterfacePtr<IPageList> pages(Document(), IID_IPAGELIST);
    ASSERT_TRUE(current && pages);
    EXPECT_EQ(current->GetCurrentPageUID(), pages->GetNthPageUID(0));
    // A master page may be shown; an item is no page.
    InterfacePtr<IMasterSpreadList> masters(Document(), IID_IMASTERSPREADLIST);
    InterfacePtr<ISpread> master(InstantiateAs<ISpread>(UIDRef(doc.DB(), masters->GetNthMasterSpreadUID(0))));
    ASSERT_TRUE(master);
    EXPECT_TRUE(current->SetCurrentPage(master->GetNthPageUID(0)));
    EXPECT_EQ(current->GetCurrentPageUID(), master->GetNthPageUID(0));
    // A refused page must leave the current page alone: the line below still finds the master page
    // set before, not the first page.
    EXPECT_FALSE(current->SetCurrentPage(doc.Item(0).GetUID()));
    EXPECT_EQ(current->GetCurrentPageUID(), master->GetNthPageUID(0));
}

TEST_F(LayoutWindow, AnItemsViewIsTheWindowOfItsDocumentOnceOneIsOpen) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    ASSERT_TRUE(utils);
    // Gives a null pointer when the item has no view, so the checks below can test the result
    // directly or compare its address.
    auto viewOf = [&](const UIDRef& item) {
        return InterfacePtr<ILayoutControlData>(utils->QueryItemLayoutView(item));
    };
    EXPECT_FALSE(viewOf(doc.Item(0))) << "no window yet";
    InterfacePtr<IPMUnknown> window;
    ASSERT_EQ(Open(UIDList(doc.Doc()), &window), 0);
    const InterfacePtr<ILayoutControlData> shown(window, IID_ILAYOUTCONTROLDATA);
    EXPECT_EQ(viewOf(doc.Item(0)).get(), shown.get());
    EXPECT_FALSE(viewOf(UIDRef()));
    EXPECT_FALSE(viewOf(UIDRef(doc.DB(), UID(0x7FFFFF)))) << "no such item";
    // The second document lives in the same host and its item does exist, so a null view here can
    // come only from its lack of a window. The window of the first document must not be offered in
    // its place.
    hosttest::DocumentFixture other{1};
    EXPECT_FALSE(viewOf(other.Item(0))) << "another document's item, that document in no window";
}

}  // namespace
