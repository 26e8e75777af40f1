/*
 * Turns view specs into live widget bosses and joins them into a tree. BuildPanel and BuildElement
 * go through BuildView, which finds the spec by way of the UI driver, creates the boss and has
 * FillView fill it. AddChildren and BuildWidget call each other, so nested specs are built depth
 * first and a widget is complete before its parent takes it. A failure travels up as null or false
 * with a text in `problem`, and BuildView hands that text to the driver. Views and widgets are
 * returned with a reference that the caller owns.
 */
#include "WidgetFactory.h"

#include "CreateObject.h"
#include "DVHostedWidgetView.h"
#include "HexText.h"
#include "IDropDownListController.h"
#include "IEditBoxAttributes.h"
#include "IListBoxAttributes.h"
#include "IPanelControlData.h"
#include "IScrollBarControlData.h"
#include "IPictureSetData.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "IStringTableService.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "UIDriver.h"
#include "WidgetNode.h"

namespace host::ui {
namespace {

// Used for widget texts and drop-down items alike, so the spec's one flag governs both.
PMString ResourceText(const std::string& text, bool translatable) {
    return PMString::FromUTF8(text, nullptr,
                              translatable ? PMString::kDontTranslateDuringCall : PMString::kNoTranslate);
}

// The four numbers go to PMRect in the order the spec holds them.
PMRect Frame(const std::array<double, 4>& f) { return PMRect(f[0], f[1], f[2], f[3]); }

// What every widget takes from its spec, through its own interfaces, so a
// plug-in class derived from a host widget class is set up the same way.
void ApplySpec(IPMUnknown* boss, const WidgetSpec& spec) {
    // Not checked for null: BuildWidget calls this only after it has found the boss's control
    // view.
    InterfacePtr<IControlView> view(boss, IID_ICONTROLVIEW);
    view->SetWidgetID(spec.id);
    view->SetFrame(Frame(spec.frame), false);
    view->SetFrameBinding(spec.binding);
    if (spec.rsrc.IsValid()) view->SetRsrcID(spec.rsrc, false);
    if (!spec.enabled) view->Disable(false);
    if (!spec.visible) view->Hide();

    // The limit has to be set before the text below, so that SetString already cuts the spec's
    // text to it.
    if (InterfacePtr<IEditBoxAttributes> limits(boss, IID_IEDITBOXATTRIBUTES); limits)
        limits->SetMaxNumChars(spec.maxLength);
    if (InterfacePtr<ITextControlData> text(boss, IID_ITEXTCONTROLDATA); text && !spec.text.empty())
        text->SetString(ResourceText(spec.text, spec.translatable), false, false);
    if (InterfacePtr<ITriStateControlData> state(boss, IID_ITRISTATECONTROLDATA); state)
        state->SetState(spec.state, false, false);
    // This comes after the text, so on a boss with a number interface the value's text replaces
    // spec.text.
    if (InterfacePtr<ITextValue> number(boss, IID_ITEXTVALUE); number) {
        // One bound is enough to set a range; the other side then gets the wide default. A minimum
        // of 0 alone gives 0 to 1e15. With neither bound the value isn't clamped. The range goes
        // first because SetTextFromValue applies it.
        if (spec.minimum || spec.maximum)
            number->SetRange(spec.minimum.value_or(-1e15), spec.maximum.value_or(1e15));
        number->SetTextFromValue(spec.value, false, false);
    }
    // Items come before the selection, since Select refuses an index that the list doesn't reach
    // yet. A negative spec.selected leaves the list without a selection.
    if (InterfacePtr<IStringListControlData> items(boss, IID_ISTRINGLISTCONTROLDATA); items) {
        for (const std::string& item : spec.items)
            items->AddString(ResourceText(item, spec.translatable), IStringListControlData::kEnd, false, false);
        InterfacePtr<IDropDownListController> list(boss, IID_IDROPDOWNLISTCONTROLLER);
        if (list && spec.selected >= 0) list->Select(spec.selected, false, false);
    }
    if (InterfacePtr<IProgressBarControlData> bar(boss, IID_IPROGRESSBARCONTROLDATA); bar) {
        // Fractions are cut off, so 99.9 becomes 99. The range has to be there first, or the value
        // would be clamped to the bar's former one.
        bar->SetRange(static_cast<int32_t>(spec.minimum.value_or(0)), static_cast<int32_t>(spec.maximum.value_or(100)),
                      false);
        bar->SetValue(static_cast<int32_t>(spec.value), false, false);
    }
    if (InterfacePtr<IPictureSetData> pictures(boss, IID_IPICTURESETDATA); pictures)
        pictures->SetPictures(spec.rsrc, spec.rsrc2);
    if (InterfacePtr<IListBoxAttributes> list(boss, IID_ILISTBOXATTRIBUTES); list)
        list->SetElementRsrcID(spec.element);
}

bool AddChildren(IPMUnknown* boss, const std::vector<WidgetSpec>& children, PluginID plugIn, std::string* problem) {
    // Comes before the panel is asked for, so a widget that can't hold others passes as long as
    // its spec lists none.
    if (children.empty()) return true;
    InterfacePtr<IPanelControlData> panel(boss, IID_IPANELCONTROLDATA);
    if (!panel) {
        *problem = "a widget that holds no widgets has children";
        return false;
    }
    // Stops at the first child that fails. Children added before it stay in the panel and go with
    // it when the caller drops the half-built boss.
    for (const WidgetSpec& child : children) {
        // `widget` takes over the reference from BuildWidget. The panel adds its own, so the
        // widget outlives this loop step.
        InterfacePtr<IControlView> widget(BuildWidget(child, plugIn, problem));
        if (!widget) return false;
        panel->AddWidget(widget);
    }
    return true;
}

IControlView* BuildView(PluginID plugIn, RsrcID id, ViewKind kind, ClassID defaultClass) {
    IUIDriver* driver = Driver();
    // Problems are reported through the driver, so without one the result is a silent null.
    if (!driver) return nullptr;
    const std::string what = "view " + Hex(plugIn.Get()) + "/" + std::to_string(id.Get());
    const ViewSpec* view = driver->Views().FindView(plugIn, id, UILocale());
    // A view of another kind counts as a failure too: an element's ID passed to BuildPanel gives a
    // report, not a panel.
    if (!view || view->kind != kind) {
        driver->ReportProblem(what + (view ? " is not of the kind asked for" : " does not exist"));
        return nullptr;
    }
    const ClassID cls = view->cls.IsValid() ? view->cls : defaultClass;
    InterfacePtr<IControlView> boss(static_cast<IControlView*>(CreateObject(cls, IID_ICONTROLVIEW)));
    std::string problem;
    // FillView runs only on a boss that is a widget. When it fails, the reset releases the boss
    // with the children it already holds, and both failures meet in the one report below.
    if (!boss || !NodeOf(boss)) problem = "class " + Hex(cls.Get()) + " is no panel class";
    else if (!FillView(boss, *view, &problem)) boss.reset();
    if (!boss) {
        driver->ReportProblem(what + ": " + problem);
        return nullptr;
    }
    return boss.forget();
}

}  // namespace

ClassID DefaultWidgetClass(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Panel: return kPanelWidgetBoss;
        case WidgetKind::Button: return kButtonWidgetBoss;
        case WidgetKind::CheckBox: return kCheckBoxWidgetBoss;
        case WidgetKind::RadioButton: return kRadioButtonWidgetBoss;
        case WidgetKind::StaticText: return kStaticTextWidgetBoss;
        case WidgetKind::TextEdit: return kTextEditWidgetBoss;
        case WidgetKind::NumericEdit: return kNumericEditWidgetBoss;
        case WidgetKind::DropDown: return kDropDownListWidgetBoss;
        case WidgetKind::ListBox: return kListBoxWidgetBoss;
        case WidgetKind::TreeView: return kTreeViewWidgetBoss;
        case WidgetKind::ProgressBar: return kProgressBarWidgetBoss;
        case WidgetKind::Icon: return kIconWidgetBoss;
        case WidgetKind::Picture: return kPictureWidgetBoss;
        case WidgetKind::Toggle: return kToggleWidgetBoss;
        case WidgetKind::ColorSwatch: return kColorSwatchWidgetBoss;
        case WidgetKind::MultiLineText: return kMultiLineTextWidgetBoss;
        case WidgetKind::PanelSwitch: return kPanelSwitchWidgetBoss;
        case WidgetKind::ScrollBar: return kScrollBarWidgetBoss;
    }
    // Reached only by a value outside the listed kinds. The switch has no default label, which
    // lets compilers warn when a new kind isn't handled.
    return kPanelWidgetBoss;
}

IControlView* BuildWidget(const WidgetSpec& spec, PluginID plugIn, std::string* problem) {
    const ClassID cls = spec.cls.IsValid() ? spec.cls : DefaultWidgetClass(spec.kind);
    InterfacePtr<IControlView> widget(static_cast<IControlView*>(CreateObject(cls, IID_ICONTROLVIEW)));
    // NodeOf takes null, so one check below covers both a class that can't be made and one that is
    // no widget.
    IWidgetNode* node = NodeOf(widget);
    if (!widget || !node) {
        *problem = "widget " + Hex(spec.id.Get()) + ": class " + Hex(cls.Get()) + " is no widget class";
        return nullptr;
    }
    // Without this the node would keep its default kind, Panel, and the radio button exclusion,
    // for one, would pass over it.
    node->SetKind(spec.kind);
    node->SetResourcePlugIn(plugIn);
    node->SetMultipleSelection(spec.multiple);
    ApplySpec(widget, spec);
    if (InterfacePtr<IScrollBarControlData> bar(widget, IID_ISCROLLBARCONTROLDATA); bar) bar->SetBoundView(spec.view);
    // Children come before Init, so a widget drawn by its plug-in finds them in place. Its own
    // parent link is still null then, because the caller adds it to the panel only after this
    // returns.
    if (!AddChildren(widget, spec.children, plugIn, problem)) return nullptr;
    // A widget its plug-in draws sets itself up once it stands.
    if (InterfacePtr<IHostedWidgetView> hosted(widget, IID_IHOSTEDWIDGETVIEW); hosted) hosted->Init();
    return widget.forget();
}

bool FillView(IPMUnknown* boss, const ViewSpec& view, std::string* problem) {
    IWidgetNode* node = NodeOf(boss);
    InterfacePtr<IControlView> control(boss, IID_ICONTROLVIEW);
    if (!node || !control) {
        *problem = "the view's class is no panel class";
        return false;
    }
    // The kind is fixed to Panel whatever the view's own kind is. Only frame, widget ID and
    // children are taken over; ApplySpec runs for the children, not for the view's boss.
    node->SetKind(WidgetKind::Panel);
    node->SetResourcePlugIn(view.plugIn);
    control->SetWidgetID(view.widget);
    control->SetFrame(Frame(view.frame), false);
    return AddChildren(boss, view.widgets, view.plugIn, problem);
}

IControlView* BuildPanel(PluginID plugIn, RsrcID id) {
    return BuildView(plugIn, id, ViewKind::Panel, kPanelWidgetBoss);
}

IControlView* BuildElement(PluginID plugIn, RsrcID id) {
    return BuildView(plugIn, id, ViewKind::Element, kListElementWidgetBoss);
}

// Asked afresh for each view, so a changed locale counts from the next view built.
std::string UILocale() {
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    return strings ? strings->GetUILocale().GetUTF8String() : std::string();
}

}  // namespace host::ui
