// A test plug-in with the kinds of dialogs the system's plug-ins have: a
// modal dialog with a controller that validates and an observer that reacts
// to a check box; a modeless progress window driven by an idle task that
// polls its Cancel button; a selectable dialog made by a creator with two
// panels from panel creators.
#include <string>

#include "CAlert.h"
#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CDialogObserver.h"
#include "CIdleTask.h"
#include "CPMUnknown.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"
#include "CTreeViewWidgetMgr.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IEditBoxSelection.h"
#include "IKeyState.h"
#include "IPanelControlData.h"
#include "IPanelSwitcher.h"
#include "IProgressBarControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITriStateControlData.h"
#include "IntNodeID.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestUIInterfaces.h"

namespace {

// Gives test dialogs their behaviour and writes what happens in them to a session log. The name
// dialog goes from filling its fields through validation to an apply line, while its observer ties
// the number field to the box. The job runs on shared globals: Job::Start fills gJob and installs
// the idle task, whose first call opens the window and whose later calls do one step each, and
// ProgressObserver raises the flag that the task reads before its next step. The remaining classes
// supply the panels of the selectable dialog and the rows of a numbered tree.
void Log(const std::string& line) {
    InterfacePtr<ITestUILog> log(GetExecutionContextSession(), IID_ITESTUILOG);
    if (log) log->Append(line);
}

// Goes from the dialog to its panel data, then to the widget, then to the wanted interface. A
// missing link gives an empty pointer, so callers that use the result unchecked rely on the view
// holding that widget.
template <class T>
InterfacePtr<T> WidgetOf(const IPMUnknown* dialog, WidgetID id, PMIID iid) {
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    return InterfacePtr<T>(panel ? panel->FindWidget(id) : nullptr, iid);
}

// Builds the locator from the current UI locale and this plug-in's prefix, so the ids passed in
// are resource ids of this plug-in.
ResourceLocator View(RsrcID id) {
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    return ResourceLocator(strings ? strings->GetUILocale().GetUTF8String() : std::string(), kTestDialogsPrefix,
                    kViewRsrcType, id, 1);
}

class UILog : public CPMUnknown<ITestUILog> {
public:
    using CPMUnknown::CPMUnknown;
    // The newline after each entry also ends the text as a whole, so a printout of it finishes on
    // a complete line.
    void Append(const std::string& line) override { text_ += line + "\n"; }
    std::string Text() const override { return text_; }
    void Clear() override { text_.clear(); }

private:
    std::string text_;
};

// The name dialog: a name without "/", a box, a choice and a number of at
// most 50.
class NameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        auto name = WidgetOf<ITextControlData>(this, kNameWidget, IID_ITEXTCONTROLDATA);
        // kNoTranslate keeps the word as literal text instead of a key to look up in the string
        // tables.
        name->SetString(PMString("proposal", PMString::kNoTranslate));
        // Selecting has to follow SetString, so that the selection covers the new text and typing
        // replaces it.
        WidgetOf<IEditBoxSelection>(this, kNameWidget, IID_IEDITBOXSELECTION)->Select(0, IEditBoxSelection::kSelectAll);
        Log("initialize");
    }
    // Returns the widget that fails, or kInvalidWidgetID when the fields pass. The name is checked
    // first, so with two bad fields only the name is reported.
    WidgetID ValidateDialogFields() override {
        const std::string name = Text(kNameWidget);
        if (name.empty() || name.find('/') != std::string::npos) {
            CAlert::ErrorAlert(PMString("A name may not be empty or hold \"/\".", PMString::kNoTranslate));
            Log("refused name \"" + name + "\"");
            return kNameWidget;
        }
        auto number = WidgetOf<ITextValue>(this, kNumberWidget, IID_ITEXTVALUE);
        // The limit itself is accepted: 50 passes and 51 is refused. There is no lower limit, and
        // the value is checked whether or not the box has enabled the field.
        if (number->GetTextAsValue() > 50) {
            Log("refused number");
            return kNumberWidget;
        }
        return kInvalidWidgetID;
    }
    // Reads the fields back and puts them in one log line, together with the button that applied
    // them and the dialog value, so a test can compare the whole outcome at once.
    void ApplyDialogFields(WidgetID button) override {
        auto box = WidgetOf<ITriStateControlData>(this, kBoxWidget, IID_ITRISTATECONTROLDATA);
        auto choice = WidgetOf<IDropDownListController>(this, kChoiceWidget, IID_IDROPDOWNLISTCONTROLLER);
        auto number = WidgetOf<ITextValue>(this, kNumberWidget, IID_ITEXTVALUE);
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        Log("apply " + std::to_string(button.Get()) + " name=" + Text(kNameWidget) +
            " box=" + std::to_string(box->GetState()) + " choice=" + std::to_string(choice->GetSelected()) +
            " number=" + PMString::AsNumber(number->GetTextAsValue()).GetUTF8String() +
            " value=" + std::to_string(dialog->GetDialogValue()));
    }
    void UserCancelled() override { Log("cancelled"); }
    void ClosingDialog() override { Log("closing"); }

private:
    // A widget that is not found reads as empty text, which ValidateDialogFields refuses like an
    // empty name.
    std::string Text(WidgetID id) const {
        auto text = WidgetOf<ITextControlData>(this, id, IID_ITEXTCONTROLDATA);
        return text ? text->GetString().GetUTF8String() : std::string();
    }
};

// Turning the box on enables the number; turning it off disables it.
class NameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        // The base class attaches first, so the dialog keeps its usual observing and the box is
        // added to it. AutoDetach has to name the same widget and interface to undo this.
        CDialogObserver::AutoAttach();
        AttachToWidget(kBoxWidget, IID_ITRISTATECONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kBoxWidget, IID_ITRISTATECONTROLDATA);
    }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        // The protocol id carries the same number as the interface id used when attaching to the
        // box. Messages on other protocols have been handled by the base call and stop here.
        if (protocol != ProtocolID{IID_ITRISTATECONTROLDATA.Get()}) return;
        auto number = WidgetOf<IControlView>(this, kNumberWidget, IID_ICONTROLVIEW);
        // On this protocol, a message other than kTrueStateMessage counts as the box being off and
        // disables the number.
        number->Enable(change == kTrueStateMessage);
        InterfacePtr<IKeyState> keys(GetExecutionContextSession(), IID_IKEYSTATE);
        // The modifier keys are read while the change is being handled. With none held the value
        // is 0 and the line has no suffix.
        const int32_t held = keys ? keys->GetModifierKeys() : 0;
        Log(std::string(change == kTrueStateMessage ? "box on" : "box off") +
            (held ? " with keys " + std::to_string(held) : std::string()));
    }
};

// The job: opens the progress window, runs its steps on idle calls and
// stops early when Cancel was pressed.
bool gCancelRequested = false;

class ProgressObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override {
        CDialogObserver::AutoAttach();
        AttachToWidget(kProgressCancel, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override {
        CDialogObserver::AutoDetach();
        DetachFromWidget(kProgressCancel, IID_IBOOLEANCONTROLDATA);
    }
    // Only raises a flag and leaves the window open. The task sees the flag on its next call and
    // closes the window there, so the window does not go away while its own button is still
    // sending a message.
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
        if (change == kTrueStateMessage && view && view->GetWidgetID() == kProgressCancel) gCancelRequested = true;
    }
};

struct JobState {
    int32_t steps = 0;
    int32_t done = 0;
    bool askHalfway = false;
    bool running = false;
};
// There is one state for the whole plug-in, shared by Job and JobTask, so starting a job during
// another replaces the counts of the one that is running.
JobState gJob;

class JobTask : public CIdleTask {
public:
    using CIdleTask::CIdleTask;

    // The result is the delay asked for before the next call: 50 while a job runs and 500 when
    // there is nothing to do. One call does at most one step, which leaves the host free to handle
    // events such as a press on Cancel in between.
    uint32_t RunTask(uint32_t, IdleTimer*) override {
        if (!gJob.running) return 500;
        // An empty window_ means the job has just begun. This call opens the window and does no
        // step, so a job of 4 steps takes five calls.
        if (!window_) {
            InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
            window_.reset(mgr->CreateNewDialog(View(kProgressView), IDialog::kModeless));
            // Cleared before the window opens, so a Cancel left over from an earlier job cannot
            // stop this one.
            gCancelRequested = false;
            window_->Open();
            int32_t x = 0, y = 0;
            window_->GetPosition(&x, &y);
            window_->Move(x, y - 200);
            Log("window open");
            return 50;
        }
        // Tested before the count goes up, so a press after the second step logs "cancelled at
        // step 2" and the third is not begun.
        if (gCancelRequested) return Finish("cancelled at step " + std::to_string(gJob.done));
        ++gJob.done;
        WidgetOf<ITextControlData>(window_, kProgressText, IID_ITEXTCONTROLDATA)
            ->SetString(PMString::FromUTF8("Step " + std::to_string(gJob.done), nullptr, PMString::kNoTranslate));
        // Multiplying before the integer division keeps the fraction: 1 of 3 steps gives 33, where
        // dividing first would give 0. The number of steps is the divisor, so it must not be 0.
        WidgetOf<IProgressBarControlData>(window_, kProgressBar, IID_IPROGRESSBARCONTROLDATA)
            ->SetValue(gJob.done * 100 / gJob.steps);
        window_->ForceRedraw();
        // Integer division sets the halfway point: 4 steps and 5 steps both ask after step 2. A
        // job of 1 step never asks, since half is 0 and done is already 1.
        if (gJob.askHalfway && gJob.done == gJob.steps / 2) {
            InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
            InterfacePtr<IDialog> ask(mgr->CreateNewDialog(View(kNameDialogView), IDialog::kMovableModal));
            ask->Open();
            Log("asked halfway");
        }
        if (gJob.done >= gJob.steps) return Finish("done");
        return 50;
    }
    const char* TaskName() const override { return "0x7E5000kTestJobTaskKey"; }

private:
    // Ends a job in either way. Emptying window_ is what makes the next job open a new window, and
    // with running false later calls return at once.
    uint32_t Finish(const std::string& how) {
        window_->Close();
        window_.reset();
        gJob.running = false;
        Log(how);
        return 500;
    }

    // Held by the task, which lives on the session, so the window never
    // outlives the host.
    InterfacePtr<IDialog> window_;
};

class Job : public CPMUnknown<ITestJob> {
public:
    using CPMUnknown::CPMUnknown;
    // The state is filled in before the task is installed, so the first RunTask call already finds
    // a running job with its step count.
    void Start(int32_t steps, bool askHalfway) override {
        gJob.steps = steps;
        gJob.done = 0;
        gJob.askHalfway = askHalfway;
        gJob.running = true;
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_ITESTJOBTASK);
        task->InstallTask(0);
    }
    bool IsRunning() const override { return gJob.running; }
    // Keeps its value after the job ends, whether done or cancelled, until the next Start sets it
    // to 0.
    int32_t StepsDone() const override { return gJob.done; }
};

// The selectable dialog.
class SetupDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    // Hands the manager's pointer on to the caller, or null when the session has no dialog
    // manager.
    IDialog* CreateDialog() override {
        InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
        return mgr ? mgr->CreateNewDialog(View(kSetupDialogView), IDialog::kMovableModal) : nullptr;
    }
    // Names the resource that gives the dialog's panels and their order. The panel creators below
    // return 321 and 322 as the views of the panels themselves.
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{330}; }
};

class PanelACreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{321}; }
};

class PanelBCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{322}; }
};

class SetupDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        // The base class sees the message first, so its own handling of the switch comes before
        // the index is read for the log.
        CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
        if (change != kPanelSwitchedMessage) return;
        InterfacePtr<IPanelSwitcher> switcher(subject, IID_IPANELSWITCHER);
        Log("panel " + std::to_string(switcher->GetSelectedIndex()));
    }
};

// A tree view of numbered rows: 0, 1 (with children 10 and 11) and 2.
class NumberTreeAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    using CPMUnknown::CPMUnknown;
    // The root is -1 because 0 is already the number of a row.
    NodeID GetRootNode() const override { return IntNodeID::Create(-1); }
    int32_t GetNumChildren(const NodeID& node) const override {
        const int32_t n = Value(node);
        // The root has the three rows 0, 1 and 2, and row 1 has two children. Other values have
        // none, including the -2 that Value gives for a foreign node.
        return n == -1 ? 3 : n == 1 ? 2 : 0;
    }
    NodeID GetNthChild(const NodeID& node, int32_t index) const override {
        if (index < 0 || index >= GetNumChildren(node)) return NodeID();
        // Under the root the index itself is the number, so index 2 gives row 2. Under row 1,
        // index 1 gives 10 * 1 + 1 = 11. The root needs its own case because -1 would give
        // negative numbers.
        return IntNodeID::Create(Value(node) == -1 ? index : 10 * Value(node) + index);
    }

private:
    static int32_t Value(const NodeID& node) {
        auto* n = dynamic_cast<const IntNodeID*>(node.Get());
        // A node that is empty or of another type gives -2, which differs from the root's -1, so
        // it is not taken for the root.
        return n ? n->Get() : -2;
    }
};

class NumberTreeWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit NumberTreeWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, kTestDialogsPrefix, RsrcID{340}, 2) {}
    // Writes the node's number into the text cell of a row widget. Returns false and changes
    // nothing if the node is not an IntNodeID or the widget has no such cell.
    bool ApplyNodeIDToWidget(const NodeID& node, IControlView* widget) const override {
        auto* n = dynamic_cast<const IntNodeID*>(node.Get());
        InterfacePtr<IPanelControlData> cells(widget, IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> text(cells ? cells->FindWidget(kRowTextWidget) : nullptr, IID_ITEXTCONTROLDATA);
        if (!n || !text) return false;
        text->SetString(PMString::FromUTF8("Row " + std::to_string(n->Get()), nullptr, PMString::kNoTranslate));
        return true;
    }
};

// The ids lie in the 0x7E5000 range that DEFINE_PLUGIN names below, and each must stay unique
// among the implementations.
REGISTER_IMPLEMENTATION(UILog, 0x7E5001);
REGISTER_IMPLEMENTATION(NameDialogController, 0x7E5002);
REGISTER_IMPLEMENTATION(NameDialogObserver, 0x7E5003);
REGISTER_IMPLEMENTATION(ProgressObserver, 0x7E5004);
REGISTER_IMPLEMENTATION(JobTask, 0x7E5005);
REGISTER_IMPLEMENTATION(Job, 0x7E5006);
REGISTER_IMPLEMENTATION(SetupDialogCreator, 0x7E5007);
REGISTER_IMPLEMENTATION(PanelACreator, 0x7E5008);
REGISTER_IMPLEMENTATION(PanelBCreator, 0x7E5009);
REGISTER_IMPLEMENTATION(SetupDialogObserver, 0x7E500A);
REGISTER_IMPLEMENTATION(NumberTreeAdapter, 0x7E500B);
REGISTER_IMPLEMENTATION(NumberTreeWidgetMgr, 0x7E500C);

}  // namespace

DEFINE_PLUGIN("TestDialogs", 0x7E5000)
