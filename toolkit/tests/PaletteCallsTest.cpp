// The toolkit's palette, window and named-list calls over the host's panel
// manager, window list and page list.
#include "DialogTestSupport.h"
#include "DocumentFixture.h"
#include "IApplication.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IObserver.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "dialogs/HostNamedList.h"
#include "dialogs/PaletteCalls.h"

namespace toolkittest {
namespace {

class PaletteCalls : public WithTestPlugIn {
protected:
    // Asks anew on each call, going from the session to the application to its panel manager. The
    // InterfacePtr takes over the reference that QueryApplication returns and releases it.
    static InterfacePtr<IPanelMgr> Panels() {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        return InterfacePtr<IPanelMgr>(app, IID_IPANELMGR);
    }
};

TEST_F(PaletteCalls, ShowPluginPanelShowsThePanelAndTheSizeSwitchKeepsItAsItWas) {
    // Without a panel manager the later Panels()-> calls would go through null, so the test stops
    // here.
    ASSERT_TRUE(Panels());
    EXPECT_EQ(ShowPluginPanel(), 0);
    EXPECT_TRUE(Panels()->IsPanelShown(kVNCVPanelWidgetID));
    // 0 turns resizing off and 1 turns it on. The panel was shown before and must still be shown
    // after the switch.
    SetPanelResizableByID(kVNCVPanelWidgetID, 0);
    EXPECT_FALSE(Panels()->IsPanelResizable(kVNCVPanelWidgetID));
    EXPECT_TRUE(Panels()->IsPanelShown(kVNCVPanelWidgetID));
    SetPanelResizableByID(kVNCVPanelWidgetID, 1);
    EXPECT_TRUE(Panels()->IsPanelResizable(kVNCVPanelWidgetID));

    // The lookup takes two steps, first the panel and then the widget inside it. An unknown ID in
    // either place gives null, as the two checks at the end show.
    InterfacePtr<IControlView> button(FindPaletteWidget(kVNCVPanelWidgetID, kPaletteButton));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->GetWidgetID(), kPaletteButton);
    EXPECT_FALSE(InterfacePtr<IControlView>(FindPaletteWidget(WidgetID(0x7E60FF), kPaletteButton)));
    EXPECT_FALSE(InterfacePtr<IControlView>(FindPaletteWidget(kVNCVPanelWidgetID, WidgetID(0x7E60FF))));
}

TEST(PaletteCallsWithoutPanel, ShowPluginPanelAnswersMinus1) {
    // Must run before the host exists. Afterwards there is a session but no such panel, and the
    // answer is the same -1, so a caller can't tell the two apart.
    EXPECT_EQ(ShowPluginPanel(), -1) << "no session";
    hosttest::TestHost host(hosttest::Only(hosttest::TestPlugInFolder("toolkit"), {}));
    EXPECT_EQ(ShowPluginPanel(), -1) << "no plug-in with the panel";
}

TEST_F(PaletteCalls, SetWindowWidgetValueStoresAndTellsTheWidgetOrAnswers0) {
    // The window hasn't been created yet, so there is nothing to find. The same IDs succeed once
    // it is open.
    EXPECT_EQ(SetWindowWidgetValue(kValueWindow, kValueWindowPanel, kValueWindowWidget, 1, 1), 0) << "not open";
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IDialog> window(
        mgr->CreateNewDialog(ResourceLocator("", kTestToolkitPrefix, kViewRsrcType, kValueWindowView), IDialog::kModeless));
    ASSERT_TRUE(window);
    window->Open();
    InterfacePtr<IControlView> view(window, IID_ICONTROLVIEW);
    // Opening the window may already have drawn it, so the count is taken after Open and just the
    // increase is checked.
    const int32_t redraws = view->GetRedrawCount();
    EXPECT_EQ(SetWindowWidgetValue(kValueWindow, kValueWindowPanel, kValueWindowWidget, 7, 1), 1);
    InterfacePtr<IPanelControlData> panel(window, IID_IPANELCONTROLDATA);
    // Reads the value back through the widget's own data interface, so the test sees what was
    // stored and not just the answer 1.
    InterfacePtr<IIntData> data(panel->FindWidget(kValueWindowWidget), IID_IINTDATA);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Get(), 7);
    EXPECT_GT(view->GetRedrawCount(), redraws);
    struct Case {
        const char* what;
        WidgetID window, widget, value;
    };
    // Each case spoils one step of the search: the window, the panel inside it, or the value
    // widget inside the panel.
    const Case missing[] = {
        {"another window", WidgetID(0x7E60FF), kValueWindowPanel, kValueWindowWidget},
        {"a widget that is no panel", kValueWindow, kValueWindowWidget, kValueWindowWidget},
        {"a missing value widget", kValueWindow, kValueWindowPanel, WidgetID(0x7E60FF)},
    };
    for (const Case& c : missing) EXPECT_EQ(SetWindowWidgetValue(c.window, c.widget, c.value, 9, 0), 0) << c.what;
    // The failed calls carried 9, so the 7 shows that none of them wrote to the widget.
    EXPECT_EQ(data->Get(), 7);
    window->Close();
}

TEST_F(PaletteCalls, TheNamedListOfADocumentIsItsPages) {
    NewDocumentSettings settings;
    // Items count from 0 but are named by page number, so with three pages index 1 is named "2"
    // and index 3 is one past the end.
    settings.pageCount = 3;
    hosttest::DocumentFixture doc(0, settings);
    InterfacePtr<IPMUnknown> document(doc.DB()->Instantiate(doc.Doc().GetUID(), IID_IDOCUMENT));
    ASSERT_TRUE(document);
    EXPECT_EQ(GetNamedListCount(document.get()), 3);
    // Starts with a text of its own, so the results must come from the call. An index past the end
    // empties the name instead of leaving the "2" from before.
    PMString name("x", PMString::kNoTranslate);
    GetNamedListItemName(name, document.get(), 1);
    EXPECT_EQ(name.GetUTF8String(), "2");
    GetNamedListItemName(name, document.get(), 3);
    EXPECT_EQ(name.GetUTF8String(), "");
    // Without a document the count is -1, not 0, so it can't be taken for an empty list.
    EXPECT_EQ(GetNamedListCount(nullptr), -1);
    GetNamedListItemName(name, nullptr, 0);
    EXPECT_EQ(name.GetUTF8String(), "");
}

}  // namespace
}  // namespace toolkittest
