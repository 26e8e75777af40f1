// The named colours and their swatch, and the small widget behaviours the
// plug-in's resources attach: the data-source tips, the column header that
// acts as a button, the two-picture button and the selection border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreateObject.h"
#include "DataDialogsTestSupport.h"
#include "DisplayListPort.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "Implements.h"
#include "IPictureSetData.h"
#include "IRealNumberData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "core/ActiveModeWord.h"
#include "ui/widgets/RGBColorNames.h"

namespace {

using uidatatest::DataDialogTest;

// A boss that can't be created gives a null pointer, so the frame is set only on a live widget.
// The swatch test's expected paint bounds rest on the default frame, 40 wide and 20 high.
InterfacePtr<IControlView> NewWidget(uint32_t boss, PMRect frame = PMRect(0, 0, 40, 20)) {
    InterfacePtr<IControlView> widget(CreateObject2<IControlView>(ClassID{boss}));
    if (widget) widget->SetFrame(frame, false);
    return widget;
}

// The string starts empty and stays so for a colour without a name, so "" in the cases below means
// that no key was found.
std::string KeyOf(uint16_t r, uint16_t g, uint16_t b) {
    PMString key;
    GetRGBColorNameKey(r, g, b, &key);
    return key.GetUTF8String();
}

class Widgets : public DataDialogTest {
protected:
    // The mode is a global. Putting it back here covers a test that a fatal assertion ends early,
    // which would otherwise leave its mode to the next one.
    ~Widgets() override { ActiveModeWord = 0; }
};

TEST_F(Widgets, ColourNamesBothWaysWithEachModesDefault) {
    EXPECT_EQ(KeyOf(65535, 39321, 52428), "0x1B9C00kKVTRGBColorNamePink");
    EXPECT_EQ(KeyOf(65535, 39321, 65535), "0x1B9C00kKVTRGBColorNameLightPurple");
    EXPECT_EQ(KeyOf(39321, 39321, 39321), "0x1B9C00kKVTRGBColorNameLightGrayKey");
    EXPECT_EQ(KeyOf(1, 2, 3), "");
    // Both default colours are tried in both modes: 3932, 65535, 3932 is the default in mode 0 and
    // has no name in mode 1, and 576, 43896, 60161 is the reverse.
    struct Case {
        int16_t mode;
        uint16_t r, g, b;
        std::string key;
    } cases[] = {
        {0, 3932, 65535, 3932, "0x1B9C00kKVTRGBColorNameDefault"},
        {0, 576, 43896, 60161, ""},
        {1, 576, 43896, 60161, "0x1B9C00kKVTRGBColorNameDefault"},
        {1, 3932, 65535, 3932, ""},
    };
    for (const Case& c : cases) {
        ActiveModeWord = c.mode;
        EXPECT_EQ(KeyOf(c.r, c.g, c.b), c.key) << c.mode;
        // Neither default has a 9 in red, so a lookup that wrote nothing would fail the check.
        uint16_t rgb[3] = {9, 9, 9};
        GetRGBColorFromNameKey(PMString("Default", PMString::kNoTranslate), &rgb[0], &rgb[1], &rgb[2]);
        EXPECT_EQ(rgb[0], c.mode == 0 ? 3932 : 576);
    }
    ActiveModeWord = 0;
    uint16_t rgb[3] = {9, 9, 9};
    GetRGBColorFromNameKey(PMString("Sea Foam", PMString::kNoTranslate), &rgb[0], &rgb[1], &rgb[2]);
    EXPECT_EQ(std::vector<uint16_t>(rgb, rgb + 3), (std::vector<uint16_t>{0, 52428, 39321}));
    // The array still holds 0, 52428, 39321 from the lookup before, so the zeros prove that an
    // unknown name writes black and doesn't leave the old values.
    GetRGBColorFromNameKey(PMString("sea foam", PMString::kNoTranslate), &rgb[0], &rgb[1], &rgb[2]);
    EXPECT_EQ(std::vector<uint16_t>(rgb, rgb + 3), (std::vector<uint16_t>{0, 0, 0})) << "case counts";
}

TEST_F(Widgets, TheSwatchPaintsItsColourAndItsBorder) {
    InterfacePtr<IControlView> swatch = NewWidget(0x1B9E40);
    ASSERT_TRUE(swatch);
    // A panel holding it, as the link panel does.
    InterfacePtr<IControlView> holder = NewWidget(0x1B9E41, PMRect(0, 0, 100, 100));
    InterfacePtr<IPanelControlData> panel(holder, IID_IPANELCONTROLDATA);
    ASSERT_TRUE(panel);
    // The colour calls below reach the swatch through the panel and this ID, so it needs the ID
    // and its place in the panel first.
    swatch->SetWidgetID(WidgetID{0x1B9E99});
    ASSERT_TRUE(panel->AddWidget(swatch.get()));

    // Full blue is stored as 0.9999847, which is 65535 / 65536, while full red below is stored as
    // 1, so the text of one component can't be predicted from another.
    SetColorComponentsText(panel, WidgetID{0x1B9E99}, 0, 0, 65535, 2.0f);
    InterfacePtr<ITextControlData> text(swatch, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(text->GetString().GetUTF8String(), "0,0,0.9999847");
    SetColorComponentsText(panel, WidgetID{0x1B9E99}, 65535, 0, 0, 2.0f);
    EXPECT_EQ(text->GetString().GetUTF8String(), "1,0,0");

    // The check before this left the swatch red, and the paint checks below expect blue.
    SetColorComponentsText(panel, WidgetID{0x1B9E99}, 0, 0, 65535, 2.0f);
    DisplayListPort port;
    ASSERT_TRUE(host::ui::Driver()->DrawWidget(swatch.get(), &port));
    const std::vector<DisplayOp> paints = port.OpsOf(DisplayOp::kPaint);
    // The order matters: the fill comes first and the border is stroked over it.
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_TRUE(paints[0].filled && !paints[0].stroked);
    // The tolerance leaves room for the stored 0.9999847.
    EXPECT_NEAR(paints[0].fill.v[2], 1.0, 1e-4) << "pure blue";
    EXPECT_EQ(paints[0].bounds, PMRect(0, 0, 40, 20));
    EXPECT_TRUE(paints[1].stroked && !paints[1].filled);
    EXPECT_EQ(paints[1].strokeWeight, PMReal(2.0));
    // A stroke lies half on each side of its path, so a weight of 2 needs a path inset by 1 to
    // stay in the frame: 0, 0, 40, 20 becomes 1, 1, 39, 19.
    EXPECT_EQ(paints[1].bounds, PMRect(1, 1, 39, 19));
    EXPECT_EQ(paints[1].stroke.v[0] + paints[1].stroke.v[1] + paints[1].stroke.v[2], PMReal(0)) << "black";

    // Weight 0 drops the stroke and leaves the fill. The port keeps gathering operations, so it is
    // cleared before each new count.
    SetColorComponentsText(panel, WidgetID{0x1B9E99}, 0, 0, 65535, 0.0f);
    port.ClearOps();
    host::ui::Driver()->DrawWidget(swatch.get(), &port);
    EXPECT_EQ(port.OpsOf(DisplayOp::kPaint).size(), 1u) << "no border";
    // The swatch takes its colour from its text, so clearing the text removes the fill as well.
    text->SetString(PMString());
    port.ClearOps();
    host::ui::Driver()->DrawWidget(swatch.get(), &port);
    EXPECT_TRUE(port.OpsOf(DisplayOp::kPaint).empty()) << "an empty swatch stays blank";

    // The selection border fills its inset frame in the selection blue.
    port.ClearOps();
    ASSERT_TRUE(host::ui::Driver()->DrawWidget(holder.get(), &port));
    const std::vector<DisplayOp> box = port.OpsOf(DisplayOp::kPaint);
    ASSERT_FALSE(box.empty());
    // The holder's frame of 100 by 100 is inset by 1 on each side. Only the first paint is
    // checked, so whatever is drawn after it doesn't matter here.
    EXPECT_EQ(box[0].bounds, PMRect(1, 1, 99, 99));
    EXPECT_NEAR(box[0].fill.v[0], 0.4, 1e-9);
    EXPECT_NEAR(box[0].fill.v[1], 0.6, 1e-9);
    EXPECT_NEAR(box[0].fill.v[2], 0.8, 1e-9);
    panel->RemoveAllWidgets();
}

TEST_F(Widgets, TheDataTipsNameTheFileOrNone) {
    InterfacePtr<IControlView> source = NewWidget(0x1B9E44);
    InterfacePtr<IControlView> file = NewWidget(0x1B9E45);
    EXPECT_EQ(host::ui::Driver()->ReadTip(source.get(), PMPoint(1, 1)), "None");
    EXPECT_EQ(host::ui::Driver()->ReadTip(file.get(), PMPoint(1, 1)), "None");
    std::strcpy(Def()->databaseFullPath, "/data/Orders.txt");
    EXPECT_EQ(host::ui::Driver()->ReadTip(file.get(), PMPoint(1, 1)), "/data/Orders.txt");
    // The path set above is still in the definition. Only the current name is wiped, so the empty
    // tip shows that a missing definition differs from one without a path, which reads "None".
    std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
    EXPECT_EQ(host::ui::Driver()->ReadTip(file.get(), PMPoint(1, 1)), "") << "no definition: no tip";
}

// Counts a notification only when both the message and the protocol match, so other changes the
// header reports don't add to the presses.
class HeaderWatch : public Implements<IObserver> {
public:
    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown*) override {
        if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) ++presses;
    }
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
    int presses = 0;
};

TEST_F(Widgets, AHeaderClickIsAPressAndThePictureButtonToggles) {
    InterfacePtr<IControlView> header = NewWidget(0x1B9E42);
    ASSERT_TRUE(header);
    InterfacePtr<ISubject> subject(header, IID_ISUBJECT);
    HeaderWatch* watch = new HeaderWatch;
    const ProtocolID buttons{IID_IBOOLEANCONTROLDATA.Get()};
    subject->AttachObserver(watch, buttons, IID_IOBSERVER);
    // No mouse-down is sent before this, so the release alone must give exactly one press.
    const auto up = host::ui::Driver()->SendMouse(header.get(), false, WidgetMouseEvent{});
    EXPECT_TRUE(up.handled);
    EXPECT_EQ(watch->presses, 1);
    // The observer is detached before its last reference is released, so the subject isn't left
    // pointing at a deleted object.
    subject->DetachObserver(watch, buttons, IID_IOBSERVER);
    watch->Release();

    InterfacePtr<IControlView> button = NewWidget(0x1B9E43);
    InterfacePtr<IPictureSetData> pictures(button, IID_IPICTURESETDATA);
    InterfacePtr<IBooleanControlData> state(button, IID_IBOOLEANCONTROLDATA);
    // The first picture belongs to the unselected state and the second to the selected one. The
    // button starts on 20001 to match its unselected state.
    pictures->SetPictures(RsrcID{20001}, RsrcID{20002});
    button->SetRsrcID(RsrcID{20001});
    struct Step {
        bool selected;
        uint32_t picture;
    } steps[] = {{true, 20002}, {false, 20001}};
    for (const Step& step : steps) {
        EXPECT_TRUE(host::ui::Driver()->SendMouse(button.get(), true, WidgetMouseEvent{}).handled);
        EXPECT_EQ(state->IsSelected(), step.selected);
        EXPECT_EQ(button->GetRsrcID().Get(), step.picture);
    }
    // Two clicks have brought the button back to unselected, so this third one selects it. With no
    // picture to switch to, it goes on showing 20001.
    pictures->SetPictures(RsrcID{0}, RsrcID{0});
    host::ui::Driver()->SendMouse(button.get(), true, WidgetMouseEvent{});
    EXPECT_TRUE(state->IsSelected()) << "the state still toggles";
    EXPECT_EQ(button->GetRsrcID().Get(), 20001u) << "picture 0 keeps the picture";
}

}  // namespace
