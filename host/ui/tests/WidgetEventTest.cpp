// The plug-ins' own widget behaviour: event handlers that handle an event
// or fall back to the widget, a tree view's wrapped handler with its
// keyboard selection and type-ahead, tips, hosted widget views drawn and
// streamed, and icons.
#include "DVHostedWidgetView.h"
#include "DrawingTestSupport.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ResourceLocator.h"
#include "IPanelControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "IconHandler.h"
#include "IntNodeID.h"
#include "PersistStreams.h"
#include "WidgetFactory.h"

namespace uitest {
namespace {

// Builds one panel from its resource and sends its widgets mouse, key, tip and drawing requests
// through the driver, then compares the driver's answer with the widget's state and with the lines
// the plug-in wrote to the draw log. The log starts filling while the panel is being built, so a
// test that compares all its lines either clears it first or counts the opening line in. One test
// repeats the clicks and keys from a script inside a dialog, and the icon test works without the
// panel.
class WidgetEvents : public DrawingTest {
protected:
    // The base fixture is built first, so the host is running when the panel's resource is asked
    // for.
    WidgetEvents() : panel_(host::ui::BuildPanel(kTestDrawingPrefix, kTestWidgetsPanel)) {}
    // Gives a plain pointer that tests use without releasing, so panel_ has to outlive it.
    IControlView* Widget(WidgetID id) const {
        InterfacePtr<IPanelControlData> widgets(panel_, IID_IPANELCONTROLDATA);
        return widgets ? widgets->FindWidget(id) : nullptr;
    }
    static bool Checked(IControlView* box) {
        InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
        return state && state->IsSelected();
    }

    InterfacePtr<IControlView> panel_;
};

TEST_F(WidgetEvents, AHandledMouseDownSkipsTheWidgetsOwnBehaviourAndAFallbackRunsIt) {
    IControlView* handled = Widget(kTestHandledBoxWidget);
    IControlView* fallback = Widget(kTestFallbackBoxWidget);
    ASSERT_TRUE(handled && fallback);
    auto r = driver_->SendMouse(handled, true, WidgetMouseEvent{});
    EXPECT_TRUE(r.delivered && r.handled);
    // The handler took the press, so the box must not have toggled.
    EXPECT_FALSE(Checked(handled)) << "the box's own press did not run";
    WidgetMouseEvent shifted;
    // Shift is set so that the log can show the modifiers reaching the handler.
    shifted.modifiers = kShiftModifier;
    r = driver_->SendMouse(fallback, true, shifted);
    EXPECT_TRUE(r.delivered);
    // handled reports the handler's own answer: it is false here although the box did change.
    EXPECT_FALSE(r.handled);
    EXPECT_TRUE(Checked(fallback)) << "the box's own press ran";
    // The first line dates from building the panel, as the log was not cleared.
    EXPECT_EQ(DrawLog()->Lines(), (std::vector<std::string>{"border view init", "handled press",
                                                             "fallback press with shift"}));
    // A disabled widget gets no event.
    fallback->Disable();
    r = driver_->SendMouse(fallback, true, WidgetMouseEvent{});
    EXPECT_FALSE(r.delivered);
    EXPECT_NE(r.problem.find("disabled"), std::string::npos);
}

TEST_F(WidgetEvents, ArrowAndTabReleasesReachTheListViewWrapperAndTypingSelectsByPrefix) {
    IControlView* view = Widget(kTestTreeWidget);
    InterfacePtr<ITreeViewController> tree(view, IID_ITREEVIEWCONTROLLER);
    ASSERT_TRUE(tree);
    tree->Refresh();
    ASSERT_EQ(tree->GetRowCount(), 5);
    // Drops the lines written while the panel was built, so only the keys below are compared.
    DrawLog()->Clear();
    auto key = [](int32_t k, int32_t modifiers = 0) {
        WidgetKeyEvent e;
        e.key = k;
        e.modifiers = modifiers;
        return e;
    };
    auto selectedRow = [&] {
        const auto selected = tree->GetSelectedItems();
        // -1 stands for no selection, so it cannot be confused with row 0.
        return selected.empty() ? -1 : tree->FindRow(selected.front());
    };
    // With nothing selected, Down lands on the first row.
    driver_->TypeKey(view, key(kVirtualDownArrowKey));
    EXPECT_EQ(selectedRow(), 0) << "the own handler moved the selection";
    driver_->TypeKey(view, key(kVirtualDownArrowKey));
    driver_->TypeKey(view, key(kVirtualUpArrowKey));
    EXPECT_EQ(selectedRow(), 0);
    driver_->TypeKey(view, key(kVirtualTabKey));
    driver_->TypeKey(view, key(kVirtualTabKey, kShiftModifier));
    // An arrow logs only its release, while Tab logs both its press and its release, so five keys
    // give seven lines.
    EXPECT_EQ(DrawLog()->Lines(), (std::vector<std::string>{"key up down", "key up down", "key up up", "tab press",
                                                             "key up tab", "tab press", "key up shift tab"}));
    // Type-ahead: "P" finds "Prices", "Pr" stays there, "Pro" moves on.
    for (const char16_t c : std::u16string(u"Pr")) {
        WidgetKeyEvent e;
        e.character = c;
        EXPECT_TRUE(driver_->TypeKey(view, e).handled);
    }
    EXPECT_EQ(selectedRow(), 2);
    WidgetKeyEvent o;
    o.character = u'o';
    driver_->TypeKey(view, o);
    // "Pro" no longer fits "Prices" on row 2, so the selection moves to the next match.
    EXPECT_EQ(selectedRow(), 3);
    WidgetKeyEvent z;
    z.character = u'z';
    // Nothing begins with "Proz", so the prefix becomes "z" alone, which finds row 4.
    driver_->TypeKey(view, z);
    EXPECT_EQ(selectedRow(), 4) << "a character that matches nothing so starts over";
}

TEST_F(WidgetEvents, AUIScriptClicksAndTypesIntoADialog) {
    std::string error;
    // Has to be loaded before the dialog opens, because Open plays the steps.
    ASSERT_TRUE(driver_->LoadScript(R"([ { "dialog": 403, "plugin": "0x7E5300", "do": [
        { "click": "0x7E5341", "keys": ["shift"] },
        { "check": "0x7E5341", "state": 2 },
        { "type": "0x7E5342", "key": "down" },
        { "type": "0x7E5342", "text": "Pr" },
        { "check": "0x7E5342", "select": 2 },
        { "type": "0x7E5342", "key": "tab", "keys": ["shift"] },
        { "press": "kOKButtonWidgetID" } ] } ])",
                                    &error))
        << error;
    DrawLog()->Clear();
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IDialog> dialog(
        mgr->CreateNewDialog(ResourceLocator("", kTestDrawingPrefix, kViewRsrcType, kTestEventsDialog), IDialog::kMovableModal));
    ASSERT_TRUE(dialog);
    dialog->Open();
    EXPECT_EQ(driver_->UnexpectedCount(), 0);
    // No unexpected events would also hold if the script had never run; no steps left shows that
    // it did.
    EXPECT_EQ(driver_->RemainingSteps(), 0u);
    // The typed letters leave no line; only the click, the arrow and Tab do.
    EXPECT_EQ(DrawLog()->Lines(), (std::vector<std::string>{"fallback press with shift", "key up down", "tab press",
                                                             "key up shift tab"}));
}

TEST_F(WidgetEvents, ATipIsReadThroughTheDriver) {
    EXPECT_EQ(driver_->ReadTip(Widget(kTestTipTextWidget), PMPoint(3, 3)), "/data/records.txt (12 records)");
    // A widget without a tip answers an empty text.
    EXPECT_EQ(driver_->ReadTip(Widget(kTestHandledBoxWidget), PMPoint(3, 3)), "");
}

TEST_F(WidgetEvents, AHostedViewDrawsItsFrameAndItsStateSurvivesAStream) {
    IControlView* border = Widget(kTestBorderViewWidget);
    ASSERT_TRUE(border);
    DisplayListPort port;
    ASSERT_TRUE(driver_->DrawWidget(border, &port));
    // Picks the paints by colour, so whatever else the view draws does not count.
    const auto fills = PaintsIn(port, 0.4, 0.6, 0.8);
    ASSERT_EQ(fills.size(), 1u);
    // The frame [150, 210, 290, 290], inset by 1, where the widget stands.
    EXPECT_EQ(fills[0].bounds, PMRect(151, 211, 289, 289));
    EXPECT_FALSE(driver_->DrawWidget(Widget(kTestTipTextWidget), &port)) << "not a hosted view";

    std::vector<uint8_t> bytes;
    InterfacePtr<IHostedWidgetView> view(border, IID_IHOSTEDWIDGETVIEW);
    host::WriteStream out(nullptr, bytes);
    // ReadWrite serves both directions; the kind of stream decides whether the state is written or
    // read.
    view->ReadWrite(&out);
    // Without this change the last check would hold even if reading did nothing.
    border->SetFrame(PMRect(0, 0, 5, 5));
    host::ReadStream in(nullptr, bytes.data(), bytes.size());
    view->ReadWrite(&in);
    EXPECT_EQ(border->GetFrame(), PMRect(150, 210, 290, 290));
}

TEST_F(WidgetEvents, AnIconLoadsAndDrawsItsPixelsCentredAtTheMatrix) {
    IconHandler icon;
    ASSERT_TRUE(icon.SetRsrc(kTestDrawingPrefix, kTestIcon, false, false, 1.0, 2.0));
    EXPECT_TRUE(icon.IsLoaded());
    EXPECT_EQ(icon.GetWidth(), 16);
    EXPECT_EQ(icon.GetHeight(), 12);
    // A transparent pixel takes the window background; the others are red.
    const PortColor back = InterfaceColor(0);
    // Colour parts run from 0 to 1, so they are scaled and rounded to compare with a byte.
    EXPECT_EQ(icon.GetPixels()[0], uint8_t(std::lround(back.v[0] * 255)));
    EXPECT_EQ(icon.GetPixels()[3], 200);
    struct Case {
        const char* what;
        PMMatrix matrix;
        PMPoint centre;
    };
    // Half of 16 by 12 is 8 by 6. Moved gives 100 + 8 = 108 and 50 + 6 = 56; mirrored runs to the
    // left instead, 100 - 8 = 92.
    for (const Case& c : {Case{"moved", PMMatrix(1, 0, 0, 1, 100, 50), PMPoint(108, 56)},
                          Case{"mirrored", PMMatrix(-1, 0, 0, 1, 100, 50), PMPoint(92, 56)}}) {
        SCOPED_TRACE(c.what);
        DisplayListPort port(PMMatrix(2, 0, 0, 2, 0, 0));  // a 200 % view: pixels keep their size
        icon.Draw(&port, c.matrix, 0);
        const auto pixels = port.OpsOf(DisplayOp::kPixels);
        ASSERT_EQ(pixels.size(), 1u);
        EXPECT_EQ(pixels[0].width, 16);
        EXPECT_EQ(pixels[0].height, 12);
        // The centre is scaled by the view, so (108, 56) becomes (216, 112), while the width
        // checked next stays 16.
        EXPECT_EQ(pixels[0].origin, PMPoint(c.centre.X() * 2, c.centre.Y() * 2));
        EXPECT_EQ(pixels[0].bounds.Width(), 16);
    }
    IconHandler missing;
    EXPECT_FALSE(missing.SetRsrc(kTestDrawingPrefix, RsrcID{20999}, false, false, 1.0, 2.0));
    DisplayListPort port;
    // Drawing after a failed load has to be harmless and leave the port empty.
    missing.Draw(&port, PMMatrix(), 0);
    EXPECT_TRUE(port.Ops().empty());
}

}  // namespace
}  // namespace uitest
