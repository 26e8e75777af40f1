/*
 * Stands in for the user: dialogs, alerts and file choosers are answered from a queue of scripted
 * steps, and what happened is kept as a list of events. Only the front step is ever considered. If
 * it does not fit what has come up, the dialog or chooser is cancelled, or the alert gets its
 * default button, and the step stays queued. Perform carries out one action on a dialog, finding
 * the widget and then checking, setting, pressing or sending it input. Events go through Record,
 * which also prints the unexpected ones.
 */
#include "UIDriver.h"

#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "AbstractTip.h"
#include "CPMUnknown.h"
#include "DVHostedWidgetView.h"
#include "CreateObject.h"
#include "HexText.h"
#include "HostSession.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDropDownListController.h"
#include "IKeyState.h"
#include "ILayoutViewTransform.h"
#include "IEditBoxSelection.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "IScrollBarControlData.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "LayoutViewDrawing.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "PlugInRegistration.h"
#include "WidgetNode.h"

namespace host::ui {

// The pointer is borrowed: the reference that QueryInterface added is given back before returning,
// so callers must not release it. Null when there is no session or the session has no driver.
IUIDriver* Driver() {
    ISession* session = GetExecutionContextSession();
    if (!session) return nullptr;
    auto* driver = static_cast<IUIDriver*>(session->QueryInterface(IID_IUIDRIVER));
    if (driver) driver->Release();  // the session holds it for its whole life
    return driver;
}

std::string DescribeDialog(const IDialog* dialog) {
    if (!dialog) return "dialog";
    const ResourceLocator spec = dialog->GetRsrcSpec();
    // The plug-in is written in hex and the resource ID in decimal, the form used in events and
    // error texts.
    return "dialog " + Hex(spec.plugIn.Get()) + "/" + std::to_string(spec.id.Get());
}

std::string ShownText(const PMString& text) {
    // Translate changes the string in place, so it works on a copy and the caller's text keeps its
    // key. Scripts are compared with this translated form, not with the key.
    PMString shown = text;
    shown.Translate();
    return shown.GetUTF8String();
}

namespace {

// The implementation behind the dialog's controller, for steps that name
// the dialog by it.
ImplementationID ControllerOf(const IDialog* dialog) {
    // Searches the resolved entries of the dialog's class and takes the first one for the
    // controller interface. No host session, an unknown class or no such entry all give a default
    // ID. Matches asks for this only when the step names a valid controller.
    HostSession* host = HostSession::Current();
    const ClassRecord* cls = host ? host->Model().FindClass(GetClass(dialog)) : nullptr;
    if (!cls) return ImplementationID{};
    for (const ResolvedEntry& e : cls->resolved)
        if (e.iid == IID_IDIALOGCONTROLLER) return e.impl;
    return ImplementationID{};
}

// Holds modifier keys down for one scripted action, as a user would while
// clicking.
class HeldKeys {
public:
    // Without a key state interface nothing is pressed, and pressed_ stays empty, so the
    // destructor has nothing to undo.
    explicit HeldKeys(const std::vector<std::string>& names) : keys_(GetExecutionContextSession(), IID_IKEYSTATE) {
        if (!keys_) return;
        for (const std::string& name : names) {
            // A name other than the four listed is taken as F2.
            const IKeyState::Key key = name == "ctrl"       ? IKeyState::Key::kControl
                                       : name == "shift"    ? IKeyState::Key::kShift
                                       : name == "capslock" ? IKeyState::Key::kCapsLock
                                       : name == "alt"      ? IKeyState::Key::kAlt
                                                            : IKeyState::Key::kF2;
            // A key that is already down is left out of pressed_, so nested holders do not release
            // each other's keys. For a scripted shift-click, Perform presses shift; the holder
            // inside SendMouse finds it down and leaves it down when it ends, so the release event
            // still sees shift held.
            if (keys_->IsKeyDown(key)) continue;
            keys_->SetKeyDown(key, true);
            pressed_.push_back(key);
        }
    }
    // Runs on every way out of the action, early returns included, and lifts just the keys this
    // object pressed.
    ~HeldKeys() {
        for (IKeyState::Key key : pressed_) keys_->SetKeyDown(key, false);
    }
    // A copy would release the same keys a second time, possibly while another holder still needs
    // them.
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    InterfacePtr<IKeyState> keys_;
    std::vector<IKeyState::Key> pressed_;
};

// The driver's state is the queue of steps still to be used, the events so far, the view resources
// once loaded and the stream for reports. Events pile up until ClearEvents, and steps until they
// are used or ClearScript drops them.
class UIDriver : public CPMUnknown<IUIDriver> {
public:
    using CPMUnknown::CPMUnknown;

    bool PerformAction(ActionID action) override { return PerformMenuAction(action); }
    std::vector<ActionStateResult> ReadActionStates(const std::vector<ActionID>& actions) override {
        // The qualification is needed: the unqualified name would find this member and call itself
        // without end.
        return host::ui::ReadActionStates(actions);
    }
    std::string DumpMenus() override {
        // Brings the dynamic menus up to date first, so the dump shows their present items.
        RebuildDynamicMenus();
        return DumpMenuTree();
    }
    std::string DumpActions() override { return DumpActionTable(); }
    // Table cells and page items replace the current selection rather than extend it. False means
    // there was no selection interface or the selection call itself refused.
    bool SetSelection(const SelectionRequest& request) override {
        InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        if (!utils) return false;
        switch (request.kind) {
            case SelectionRequest::Kind::kNone:
                utils->DeselectAll();
                return true;
            case SelectionRequest::Kind::kText:
                return utils->SelectTextRange(request.story, request.start, request.length);
            case SelectionRequest::Kind::kCells:
                return utils->SelectTableArea(request.table, request.area, ISelectionUtils::kReplace, 0, 0);
            case SelectionRequest::Kind::kItems:
                return utils->SelectPageItems(request.items, ISelectionUtils::kReplace, 0, 0);
        }
        return false;
    }

    bool LoadScript(std::string_view json, std::string* error) override {
        // Parsed into a local list first, so a script with an error leaves the queue as it was.
        // Good steps go behind those still waiting, which lets several scripts be loaded one after
        // another.
        std::vector<UIStep> steps;
        if (!ParseUIScript(json, &steps, error)) return false;
        for (UIStep& s : steps) steps_.push_back(std::move(s));
        return true;
    }
    bool LoadScriptFile(const std::string& path, std::string* error) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (error) *error = "cannot read the UI script " + path;
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        // Uses its own string so the path can be put in front of the parser's message, and so a
        // null error pointer does not matter here.
        std::string why;
        if (LoadScript(text.str(), &why)) return true;
        if (error) *error = path + ": " + why;
        return false;
    }
    std::size_t RemainingSteps() const override { return steps_.size(); }
    void ClearScript() override { steps_.clear(); }

    const std::vector<UIEvent>& Events() const override { return events_; }
    // Problems count too, since ReportProblem marks them as unexpected. ClearEvents brings the
    // count back to zero.
    int32_t UnexpectedCount() const override {
        int32_t n = 0;
        for (const UIEvent& e : events_) n += e.unexpected;
        return n;
    }
    void ClearEvents() override { events_.clear(); }
    // A null stream stops the printing but not the recording. The driver does not close the
    // stream, so it must stay open for as long as it is set here.
    void SetReportStream(std::FILE* stream) override { report_ = stream; }

    // Loaded on the first call and kept from then on, so plug-ins that arrive later are not picked
    // up. If there is no host session at that first call, the resources stay empty.
    const ViewResources& Views() override {
        if (!views_) {
            views_ = std::make_unique<ViewResources>();
            if (HostSession* host = HostSession::Current()) views_->Load(host->PlugIns());
            // Sits inside the first-call branch so each loading problem is reported once, not on
            // every call.
            for (const std::string& p : views_->Problems()) ReportProblem(p);
        }
        return *views_;
    }

    // True tells the caller to treat the dialog as one that failed to open. It takes the front
    // step only if that is a dialog step marked cannotShow for this view; the plug-in is compared
    // only when the step names one.
    bool RefuseToShow(const ResourceLocator& spec) override {
        if (steps_.empty()) return false;
        const UIStep& step = steps_.front();
        if (step.kind != UIStep::Kind::Dialog || !step.cannotShow || step.view != spec.id ||
            (step.plugIn.IsValid() && step.plugIn != spec.plugIn))
            return false;
        UIEvent e;
        e.kind = UIEvent::Kind::Dialog;
        // The same text as DescribeDialog, built by hand because only the locator is at hand here.
        e.subject = "dialog " + Hex(spec.plugIn.Get()) + "/" + std::to_string(spec.id.Get());
        e.shown = false;
        e.detail = "could not be shown (step " + std::to_string(step.number) + ")";
        // step is a reference into the queue, so it may be removed only after its number has gone
        // into the detail. The event is not marked unexpected, because the script asked for the
        // failure.
        steps_.pop_front();
        Record(std::move(e));
        return true;
    }

    void RunModal(IDialog* dialog) override {
        // Holds a reference for the whole run, because an action may close the dialog and it is
        // still asked for its state and name afterwards.
        InterfacePtr<IDialog> keep(dialog, IID_IDIALOG);
        if (!keep || !keep->IsOpen()) return;
        // A step that does not match stays at the front, where a later dialog can still use it.
        if (steps_.empty() || !Matches(steps_.front(), keep)) {
            Unexpected(UIEvent::Kind::Dialog, DescribeDialog(keep), ShownText(keep->GetTitle()),
                       "no scripted answer; cancelled");
            keep->Cancel();
            return;
        }
        // The step is taken off the queue before its actions run. An action may bring up an alert
        // or a second dialog, and that must find its own answer at the front, not this step.
        const UIStep step = std::move(steps_.front());
        steps_.pop_front();
        int index = 0;
        for (const UIAction& action : step.actions) {
            ++index;
            // With three actions where the first closes the dialog, the second is reported as
            // "closed before action 2" and the third is dropped without a report of its own.
            if (!keep->IsOpen()) {
                ReportProblem("step " + std::to_string(step.number) + ": " + DescribeDialog(keep) +
                              " closed before action " + std::to_string(index));
                break;
            }
            std::string error;
            // A failed action is recorded and the next one still runs, so a single run can show
            // several failures.
            if (!Perform(keep, action, &error))
                ReportProblem("step " + std::to_string(step.number) + ", action " + std::to_string(index) + ": " + error);
        }
        // Nothing else will answer the dialog once its step is used up, so it is cancelled rather
        // than left open. This also catches a Return that did not close it.
        if (keep->IsOpen()) {
            Unexpected(UIEvent::Kind::Dialog, DescribeDialog(keep), ShownText(keep->GetTitle()),
                       "still open after step " + std::to_string(step.number) + "; cancelled");
            keep->Cancel();
        }
    }

    void NoteOpened(IDialog* dialog) override {
        RecordDialog(dialog, dialog->IsModal() ? "opened" : "opened modeless", 0);
    }
    void NoteClosed(IDialog* dialog, bool confirmed) override {
        // The answer is recorded as 1 for a confirmed dialog and 0 otherwise. Confirmed is looked
        // at first, so WasCancelled matters only for a dialog that was not confirmed.
        RecordDialog(dialog, confirmed ? "confirmed" : dialog->WasCancelled() ? "cancelled" : "closed", confirmed);
    }
    void NoteRefused(IDialog* dialog, WidgetID focus) override {
        // Recorded as an ordinary event, not an unexpected one, because a script may provoke the
        // refusal on purpose.
        RecordDialog(dialog, "refused; focus on widget " + Hex(focus.Get()), 0);
    }

    int16_t AnswerAlert(const AlertRequest& request, bool shown) override {
        UIEvent e;
        e.kind = UIEvent::Kind::Alert;
        e.subject = request.kind + " alert";
        e.text = request.message;
        e.buttons = request.buttons;
        e.shown = shown;
        // The default button is the starting answer; it is replaced only when a matching step
        // presses a button the alert has.
        e.answer = request.defaultButton;
        // An alert that is not shown takes no step, so the script needs no answer for it.
        if (!shown) {
            e.detail = "not shown; default button";
        } else if (!steps_.empty() && MatchesAlert(steps_.front(), request)) {
            const UIStep step = std::move(steps_.front());
            steps_.pop_front();
            // With two buttons, a step that presses 3 falls to the default button and is marked
            // unexpected. The step is used up all the same, so it cannot answer the next alert.
            if (step.press <= static_cast<int32_t>(request.buttons.size())) {
                e.answer = step.press;
                e.detail = "answered by step " + std::to_string(step.number);
            } else {
                e.unexpected = true;
                e.detail = "step " + std::to_string(step.number) + " pressed button " + std::to_string(step.press) +
                           " of " + std::to_string(request.buttons.size()) + "; default button";
            }
        } else {
            e.unexpected = true;
            e.detail = "no scripted answer; default button";
        }
        // Read out before the event is moved into the list.
        const int16_t answer = static_cast<int16_t>(e.answer);
        Record(std::move(e));
        return answer;
    }

    // The request carries the answer back: files and filterIndex are written only on the path that
    // returns true, so a cancelled chooser leaves it unchanged.
    bool AnswerChooser(ChooserRequest& request) override {
        UIEvent e;
        e.kind = UIEvent::Kind::Chooser;
        e.subject = request.kind + " chooser";
        e.text = request.title;
        e.defaultName = request.defaultName;
        for (const auto& [description, extension] : request.filters)
            e.filters.push_back(description + (extension.empty() ? std::string() : " (." + extension + ")"));
        // The step must be for the same kind of chooser; a save step does not answer any other
        // kind and stays queued.
        if (steps_.empty() || steps_.front().kind != UIStep::Kind::Chooser || steps_.front().chooser != request.kind) {
            e.unexpected = true;
            e.detail = "no scripted answer; cancelled";
            Record(std::move(e));
            return false;
        }
        const UIStep step = std::move(steps_.front());
        steps_.pop_front();
        if (step.cancel) {
            e.detail = "cancelled by step " + std::to_string(step.number);
            Record(std::move(e));
            return false;
        }
        int32_t filter = request.filterIndex;
        if (step.filter) {
            // A filter the chooser does not have cancels it, as no sensible file type could follow
            // from it. The step has already been used by then.
            if (*step.filter < 0 || *step.filter >= static_cast<int32_t>(request.filters.size())) {
                e.unexpected = true;
                e.detail = "step " + std::to_string(step.number) + " chose filter " + std::to_string(*step.filter) +
                           " of " + std::to_string(request.filters.size()) + "; cancelled";
                Record(std::move(e));
                return false;
            }
            filter = *step.filter;
        }
        // A save needs a usable filter to supply the extension. An index of -1 with two filters
        // becomes 0; with no filters it becomes -1, which the extension test below skips.
        if (request.kind == "save" && (filter < 0 || filter >= static_cast<int32_t>(request.filters.size())))
            filter = request.filters.empty() ? -1 : 0;
        request.files.clear();
        for (const std::string& f : step.files) {
            // A bare name is taken in the chooser's starting folder, as a
            // user would type it there.
            std::filesystem::path path = f;
            // With a start of "/docs", "a.txt" becomes "/docs/a.txt", while an absolute path is
            // kept as it is.
            if (path.is_relative() && !request.start.empty()) path = std::filesystem::path(request.start) / path;
            std::error_code ec;
            // Still relative when there is no starting folder or that folder is itself relative;
            // the current directory is then used. The error_code form keeps a failure from
            // throwing.
            if (path.is_relative()) path = std::filesystem::absolute(path, ec);
            // A name typed without an extension takes the chosen filter's.
            if (request.kind == "save" && filter >= 0 && !path.has_extension() && !request.filters[filter].second.empty())
                path += "." + request.filters[filter].second;
            // Removes "." and ".." by text alone, without looking at the disk, so a file about to
            // be saved need not exist yet.
            request.files.push_back(path.lexically_normal().string());
        }
        request.filterIndex = filter;
        e.answer = 1;
        e.detail = request.files.front();
        for (std::size_t i = 1; i < request.files.size(); ++i) e.detail += ", " + request.files[i];
        Record(std::move(e));
        return true;
    }

    // Marks the event as unexpected, so it is printed and counted along with unanswered dialogs
    // and alerts.
    void ReportProblem(const std::string& text) override {
        UIEvent e;
        e.kind = UIEvent::Kind::Problem;
        e.subject = "problem";
        e.unexpected = true;
        e.detail = text;
        Record(std::move(e));
    }

    bool DrawLayoutView(IPMUnknown* view, PMReal xZoom, PMReal yZoom, int32_t drawFlags,
                        GraphicsPort* port) override {
        InterfacePtr<ILayoutViewTransform> transform(view, IID_ILAYOUTVIEWTRANSFORM);
        // The scale must be in place before drawing, and a view that refuses it is not drawn. It
        // is not put back afterwards, so the view keeps this zoom.
        if (!transform || !transform->SetScale(xZoom, yZoom)) return false;
        return host::ui::DrawLayoutView(view, port, drawFlags);
    }

    DragOutcome Drag(const DragRequest& request) override { return PlayDrag(request); }

    EventResult SendMouse(IControlView* widget, bool down, const WidgetMouseEvent& event) override {
        EventResult out;
        // A missing, hidden or disabled widget gets no event; the reason is in the result's
        // problem text.
        if (!Deliverable(widget, &out)) return out;
        // Handlers may ask the key state rather than read the event's modifiers, so both are made
        // to agree for the length of the call.
        HeldKeys held(ModifierNames(event.modifiers));
        InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
        out.handled = handler && (down ? handler->LButtonDn(event) : handler->LButtonUp(event));
        // Reached when there is no handler or it declined the event. handled stays false even if
        // the press below works, so it tells only about the handler.
        if (!out.handled) {
            // The widget's own behaviour: buttons act on the release, the
            // boxes and toggles on the press.
            IWidgetNode* node = NodeOf(widget);
            // A widget without a node counts as a panel, which has no behaviour of its own here.
            const WidgetKind kind = node ? node->GetKind() : WidgetKind::Panel;
            const bool onPress = kind == WidgetKind::CheckBox || kind == WidgetKind::RadioButton ||
                                 kind == WidgetKind::Toggle;
            // Over a press and release, a button acts once on the release and a check box flips
            // once on the press. A failure is ignored, hence the null error.
            if ((kind == WidgetKind::Button && !down) || (onPress && down)) Press(widget, nullptr);
        }
        return out;
    }
    EventResult SendKey(IControlView* widget, bool down, const WidgetKeyEvent& event) override {
        EventResult out;
        if (!Deliverable(widget, &out)) return out;
        HeldKeys held(ModifierNames(event.modifiers));
        InterfacePtr<IEventHandler> handler(widget, IID_IEVENTHANDLER);
        // Unlike the mouse, an unhandled key has no built-in behaviour to fall back on.
        out.handled = handler && (down ? handler->KeyDown(event) : handler->KeyUp(event));
        return out;
    }
    // The release follows even when the press was not handled, and either one counts as handled.
    // If the press hides or disables the widget, the release is not delivered but the result still
    // describes the press.
    EventResult TypeKey(IControlView* widget, const WidgetKeyEvent& event) override {
        EventResult out = SendKey(widget, true, event);
        if (!out.delivered) return out;
        const EventResult up = SendKey(widget, false, event);
        out.handled = out.handled || up.handled;
        return out;
    }
    std::string ReadTip(IControlView* widget, const PMPoint& where) override {
        InterfacePtr<ITip> tip(widget, IID_ITIP);
        return tip ? ShownText(tip->GetTipText(where)) : std::string();
    }
    bool DrawWidget(IControlView* widget, GraphicsPort* port) override {
        InterfacePtr<IHostedWidgetView> view(widget, IID_IHOSTEDWIDGETVIEW);
        if (!view || !port) return false;
        WidgetDrawContext context;
        context.port = port;
        context.frame = widget->GetFrame();
        context.flags = kDrawOnScreen;
        // Save and Restore bracket the shift of origin, so it does not carry over to whatever is
        // drawn on the port next.
        port->Save();
        // Moves the origin to the frame's corner: with left 10 and top 20, the view's point 0, 0
        // lands at 10, 20.
        port->Concat(PMMatrix(1, 0, 0, 1, context.frame.Left(), context.frame.Top()));
        view->Draw(context);
        port->Restore();
        return true;
    }

    // Actions on the dialog as a whole come first because they need no widget. The others find
    // their widget in the dialog's panel, and an unknown ID fails with a message that names it.
    bool Perform(IDialog* dialog, const UIAction& action, std::string* error) override {
        if (!dialog || !dialog->IsOpen()) return Fail(error, "the dialog is not open");
        switch (action.kind) {
            case UIAction::Kind::Return:
                // A dialog that names no default button is confirmed with the OK button.
                dialog->Confirm(dialog->GetDefaultButton().IsValid() ? dialog->GetDefaultButton() : kOKButtonWidgetID);
                return true;
            case UIAction::Kind::Escape:
                dialog->Cancel();
                return true;
            case UIAction::Kind::ExpectFocus:
                if (dialog->GetFocus() == action.widget) return true;
                return Fail(error, "the focus is on widget " + Hex(dialog->GetFocus().Get()) + ", not on " +
                                       Hex(action.widget.Get()));
            default:
                break;
        }
        InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
        IControlView* widget = panel ? panel->FindWidget(action.widget) : nullptr;
        if (!widget) return Fail(error, "no widget " + Hex(action.widget.Get()) + " in " + DescribeDialog(dialog));
        // Has to come before the visibility test, because a script may be checking that a widget
        // is hidden or disabled.
        if (action.kind == UIAction::Kind::Check) return Check(widget, action, error);
        if (!widget->IsVisible() || !widget->IsEnabled())
            return Fail(error, "widget " + Hex(action.widget.Get()) + " is " + (widget->IsVisible() ? "disabled" : "hidden"));
        // Held until Perform returns, so the press, setting or input below sees the keys down.
        HeldKeys held(action.keys);
        if (action.kind == UIAction::Kind::Click || action.kind == UIAction::Kind::Type) {
            // An unhandled click or key is no failure: the action succeeds once the input has been
            // sent.
            SendScripted(widget, action);
            return true;
        }
        if (action.kind == UIAction::Kind::Press) return Press(widget, error);
        return Set(widget, action, error);
    }

private:
    // A scripted click or typing, the modifier keys already held.
    void SendScripted(IControlView* widget, const UIAction& action) {
        // The same names that HeldKeys presses, turned into event flags. A name outside the four
        // adds no flag, so such a key shows only in the key state.
        int32_t modifiers = 0;
        for (const std::string& k : action.keys)
            modifiers |= k == "shift" ? kShiftModifier : k == "ctrl" ? kControlModifier : k == "alt" ? kAltModifier
                         : k == "capslock" ? kCapsLockModifier : 0;
        if (action.kind == UIAction::Kind::Click) {
            WidgetMouseEvent e;
            e.modifiers = modifiers;
            SendMouse(widget, true, e);
            // Without the release the button stays pressed as far as the widget knows, and a plain
            // button that acts on the release does nothing.
            if (action.release) SendMouse(widget, false, e);
            return;
        }
        WidgetKeyEvent e;
        e.modifiers = modifiers;
        if (action.virtualKey) {
            const std::string& k = *action.virtualKey;
            // A name that is not in the list is sent as Escape.
            e.key = k == "up" ? kVirtualUpArrowKey : k == "down" ? kVirtualDownArrowKey : k == "left" ? kVirtualLeftArrowKey
                    : k == "right" ? kVirtualRightArrowKey : k == "tab" ? kVirtualTabKey : k == "return" ? kVirtualReturnKey
                    : kVirtualEscapeKey;
            TypeKey(widget, e);
            return;
        }
        const PMString typed = PMString::FromUTF8(action.text.value_or(""), nullptr, PMString::kNoTranslate);
        // Sends one press and release per UTF-16 unit, so a character outside the basic plane goes
        // out as two halves. An action without text types nothing.
        for (char16_t c : typed.UTF16()) {
            e.character = c;
            TypeKey(widget, e);
        }
    }

    static bool Deliverable(IControlView* widget, EventResult* out) {
        // Null is ruled out first, because the other tests call the widget. Callers pass a fresh
        // result: a problem left from before would make a good widget undeliverable.
        if (!widget) out->problem = "no widget";
        else if (!widget->IsVisible()) out->problem = "widget " + Hex(widget->GetWidgetID().Get()) + " is hidden";
        else if (!widget->IsEnabled()) out->problem = "widget " + Hex(widget->GetWidgetID().Get()) + " is disabled";
        out->delivered = out->problem.empty();
        return out->delivered;
    }
    // Turns event flags back into the names HeldKeys takes, so shift and control together give
    // "shift" and "ctrl".
    static std::vector<std::string> ModifierNames(int32_t modifiers) {
        std::vector<std::string> names;
        if (modifiers & kShiftModifier) names.push_back("shift");
        if (modifiers & kControlModifier) names.push_back("ctrl");
        if (modifiers & kAltModifier) names.push_back("alt");
        if (modifiers & kCapsLockModifier) names.push_back("capslock");
        return names;
    }

    // Returns false in every case, so a caller can set the message and leave in one statement. The
    // error pointer may be null.
    static bool Fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }

    bool Matches(const UIStep& step, const IDialog* dialog) const {
        // Steps marked cannotShow belong to RefuseToShow and must not answer a dialog that did
        // open.
        if (step.kind != UIStep::Kind::Dialog || step.cannotShow) return false;
        // A step that names a controller is judged by it alone; its view and plug-in are then not
        // looked at.
        if (step.controller.IsValid()) return ControllerOf(dialog) == step.controller;
        const ResourceLocator spec = dialog->GetRsrcSpec();
        return spec.id == step.view && (!step.plugIn.IsValid() || step.plugIn == spec.plugIn);
    }

    // Conditions the step leaves out are not tested, so an alert step with none of them answers
    // any alert. The full text must be equal, whereas alertContains accepts any part of the
    // message.
    static bool MatchesAlert(const UIStep& step, const AlertRequest& request) {
        if (step.kind != UIStep::Kind::Alert) return false;
        if (step.alertKind && *step.alertKind != request.kind) return false;
        if (step.alertText && *step.alertText != request.message) return false;
        if (step.alertContains && request.message.find(*step.alertContains) == std::string::npos) return false;
        if (step.alertButtons && *step.alertButtons != static_cast<int32_t>(request.buttons.size())) return false;
        return true;
    }

    // Widgets with boolean data are tried first, then those with a tri-state. The node's kind
    // settles what a press means for them.
    static bool Press(IControlView* widget, std::string* error) {
        IWidgetNode* node = NodeOf(widget);
        InterfacePtr<IBooleanControlData> button(widget, IID_IBOOLEANCONTROLDATA);
        InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
        const WidgetKind kind = node ? node->GetKind() : WidgetKind::Button;
        // A toggle flips, so a second press undoes the first; the plain button below is selected
        // on each press.
        if (button && kind == WidgetKind::Toggle) {
            if (button->IsSelected()) button->Deselect();
            else button->Select();
        } else if (button) {
            button->Select();
        } else if (box && kind == WidgetKind::RadioButton) {
            // Pressing a radio button that is already on leaves it on, unlike a check box.
            box->Select();
        } else if (box) {
            // Whatever does not count as selected becomes selected; only a selected box is
            // cleared.
            box->SetState(box->IsSelected() ? ITriStateControlData::kUnselected : ITriStateControlData::kSelected);
        } else {
            return Fail(error, "widget " + Hex(widget->GetWidgetID().Get()) + " cannot be pressed");
        }
        return true;
    }

    static bool Set(IControlView* widget, const UIAction& action, std::string* error) {
        const std::string name = "widget " + Hex(widget->GetWidgetID().Get());
        // Text, state, value and selection are tried in this order and the first one present
        // decides, so an action carrying two of them applies just the earlier.
        if (action.text) {
            InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
            if (!text) return Fail(error, name + " holds no text");
            text->SetString(PMString::FromUTF8(*action.text, nullptr, PMString::kNoTranslate));
            // The range refers to the new text, so it is selected after the text has been set.
            if (action.range) {
                InterfacePtr<IEditBoxSelection> selection(widget, IID_IEDITBOXSELECTION);
                if (!selection) return Fail(error, name + " has no text selection");
                selection->Select(action.range->first, action.range->second);
            }
            return true;
        }
        if (action.state) {
            InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
            if (!box) return Fail(error, name + " has no state");
            box->SetState(*action.state);
            return true;
        }
        if (action.value) {
            InterfacePtr<ITextValue> number(widget, IID_ITEXTVALUE);
            if (!number) return Fail(error, name + " is no numeric edit");
            number->SetTextFromValue(*action.value);
            return true;
        }
        // Stays -1 when the action gives no index, which the range tests below turn into an error
        // for lists, trees and panels.
        int32_t index = action.select.value_or(-1);
        InterfacePtr<IDropDownListController> dropDown(widget, IID_IDROPDOWNLISTCONTROLLER);
        InterfacePtr<IStringListControlData> items(widget, IID_ISTRINGLISTCONTROLDATA);
        // A text takes precedence over a number. It is compared with the translated items and the
        // first match wins.
        if (action.selectText) {
            if (!items) return Fail(error, name + " has no items");
            index = -1;
            for (int32_t i = 0; i < items->Length() && index < 0; ++i)
                if (ShownText(items->GetString(i)) == *action.selectText) index = i;
            if (index < 0) return Fail(error, name + " has no item \"" + *action.selectText + "\"");
        }
        if (dropDown) {
            if (!dropDown->IsItemEnabled(index)) return Fail(error, name + " has no enabled item " + std::to_string(index));
            dropDown->Select(index);
            return true;
        }
        InterfacePtr<IListBoxController> list(widget, IID_ILISTBOXCONTROLLER);
        InterfacePtr<IListControlData> elements(widget, IID_ILISTCONTROLDATA);
        if (list && elements) {
            if (index < 0 || index >= elements->Length()) return Fail(error, name + " has no element " + std::to_string(index));
            list->Select(index);
            // Sent after the selection has changed, so an observer that reads the list on this
            // message finds the new element.
            Broadcast(widget, kListSelectionChangedByUserMessage, IID_ILISTCONTROLDATA);
            return true;
        }
        InterfacePtr<ITreeViewController> tree(widget, IID_ITREEVIEWCONTROLLER);
        if (tree) {
            if (index < 0 || index >= tree->GetRowCount()) return Fail(error, name + " has no row " + std::to_string(index));
            // The script counts rows but the tree selects by node, so the number is translated
            // here; it refers to the rows as they are now.
            tree->Select(tree->GetRowNode(index));
            return true;
        }
        InterfacePtr<IPanelSwitcher> switcher(widget, IID_IPANELSWITCHER);
        if (switcher) {
            if (index < 0 || index >= switcher->GetPanelCount()) return Fail(error, name + " has no panel " + std::to_string(index));
            switcher->SelectPanel(switcher->GetNthPanelID(index));
            return true;
        }
        return Fail(error, name + " has nothing to select");
    }

    // Tests each expectation the action holds, where Set applies only one, and stops at the first
    // that fails. The error gives both the found and the wanted value where the two are more than
    // a yes or no.
    static bool Check(IControlView* widget, const UIAction& action, std::string* error) {
        const std::string name = "widget " + Hex(widget->GetWidgetID().Get());
        if (action.enabled && widget->IsEnabled() != *action.enabled)
            return Fail(error, name + (widget->IsEnabled() ? " is enabled" : " is disabled"));
        if (action.visible && widget->IsVisible() != *action.visible)
            return Fail(error, name + (widget->IsVisible() ? " is shown" : " is hidden"));
        if (action.frame) {
            const PMRect f = widget->GetFrame();
            // Compared as whole numbers in the order left, top, right, bottom.
            const std::array<int32_t, 4> shown{int32_t(f.Left()), int32_t(f.Top()), int32_t(f.Right()), int32_t(f.Bottom())};
            if (shown != *action.frame) {
                auto text = [](const std::array<int32_t, 4>& r) {
                    return std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " + std::to_string(r[2]) + ", " +
                           std::to_string(r[3]);
                };
                return Fail(error, name + " has the frame " + text(shown) + ", not " + text(*action.frame));
            }
        }
        if (action.text) {
            InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
            const std::string shown = text ? ShownText(text->GetString()) : std::string();
            // A widget without text fails even when the script expects an empty string, so the
            // missing interface is not mistaken for an empty field.
            if (!text || shown != *action.text) return Fail(error, name + " shows \"" + shown + "\", not \"" + *action.text + "\"");
        }
        if (action.state) {
            InterfacePtr<ITriStateControlData> box(widget, IID_ITRISTATECONTROLDATA);
            // A widget with no state at all is reported as state -1.
            if (!box || box->GetState() != *action.state)
                return Fail(error, name + " has state " + std::to_string(box ? box->GetState() : -1) + ", not " +
                                       std::to_string(*action.state));
        }
        if (action.value) {
            // A number's value; a text view's is its first shown line.
            InterfacePtr<ITextValue> number(widget, IID_ITEXTVALUE);
            InterfacePtr<ITextViewScroll> scroll(widget, IID_ITEXTVIEWSCROLL);
            // Starts as true so that a number counts only once GetTextAsValue has cleared it. The
            // scroll position has no such flag and is cleared separately. The number wins if a
            // widget has both.
            bool bad = true;
            const double value = number ? number->GetTextAsValue(&bad) : scroll ? scroll->GetTopLine() : 0;
            if (scroll && !number) bad = false;
            if ((!number && !scroll) || bad || value != *action.value)
                return Fail(error, name + " holds " + std::to_string(value) + ", not " + std::to_string(*action.value));
        }
        if (action.select || action.selectText) {
            int32_t selected = -1;
            // Filled only for a drop-down with string items. For a list box or tree it stays
            // empty, so selectText cannot name one of their rows.
            PMString item;
            if (InterfacePtr<IDropDownListController> d(widget, IID_IDROPDOWNLISTCONTROLLER); d) {
                selected = d->GetSelected();
                if (InterfacePtr<IStringListControlData> items(widget, IID_ISTRINGLISTCONTROLDATA); items)
                    item = items->GetString(selected);
            } else if (InterfacePtr<IListBoxController> l(widget, IID_ILISTBOXCONTROLLER); l) {
                selected = l->GetSelected();
            } else if (InterfacePtr<ITreeViewController> t(widget, IID_ITREEVIEWCONTROLLER); t) {
                const std::vector<NodeID> nodes = t->GetSelectedItems();
                // With several rows selected, this is the topmost one.
                selected = nodes.empty() ? -1 : t->FindRow(nodes.front());
            }
            if (action.select && selected != *action.select)
                return Fail(error, name + " selects " + std::to_string(selected) + ", not " + std::to_string(*action.select));
            if (action.selectText && ShownText(item) != *action.selectText)
                return Fail(error, name + " selects \"" + ShownText(item) + "\", not \"" + *action.selectText + "\"");
        }
        return true;
    }

    void RecordDialog(IDialog* dialog, std::string detail, int32_t answer) {
        UIEvent e;
        e.kind = UIEvent::Kind::Dialog;
        e.subject = DescribeDialog(dialog);
        // The title is logged as the user would see it, translated. The dialog must not be null
        // here, although DescribeDialog would accept that.
        e.text = ShownText(dialog->GetTitle());
        e.answer = answer;
        e.detail = std::move(detail);
        Record(std::move(e));
    }

    // For dialogs that got no proper answer; the flag makes Record print the event and
    // UnexpectedCount include it.
    void Unexpected(UIEvent::Kind kind, std::string subject, std::string text, std::string detail) {
        UIEvent e;
        e.kind = kind;
        e.subject = std::move(subject);
        e.text = std::move(text);
        e.unexpected = true;
        e.detail = std::move(detail);
        Record(std::move(e));
    }

    void Record(UIEvent e) override {
        if (e.unexpected && report_) {
            // The quotes appear only around a text that is not empty. The joined string is a
            // temporary that lives until the call ends, so its pointer is good for the print.
            std::fprintf(report_, "layouthost: unexpected %s%s%s: %s\n", e.subject.c_str(), e.text.empty() ? "" : " \"",
                         e.text.empty() ? "" : (e.text + "\"").c_str(), e.detail.c_str());
            // Flushed at once so that the line is out even if the host stops soon after.
            std::fflush(report_);
        }
        // Comes last because it moves the event away, and the printing above still needs its
        // strings.
        events_.push_back(std::move(e));
    }

    // Used from the front and filled at the back, so steps are answered in the order they were
    // loaded.
    std::deque<UIStep> steps_;
    std::vector<UIEvent> events_;
    std::unique_ptr<ViewResources> views_;
    // Borrowed, not owned. Reports go to standard error until SetReportStream changes that.
    std::FILE* report_ = stderr;
};

// Ties the class to its implementation ID. The class itself is local to this source, so other code
// reaches it through the IUIDriver interface, as Driver does.
REGISTER_IMPLEMENTATION(UIDriver, kUIDriverImpl.Get());

}  // namespace
}  // namespace host::ui
