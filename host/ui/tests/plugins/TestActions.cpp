// A test plug-in with menus and a selection suite: an action component
// with a dynamic Options menu, start-up registration of its actions and
// menu items, a suite with its abstract side and concrete sides on the text
// and layout selections, a selection extension and an active-selection
// observer. Everything it is asked is logged.
#include <map>

#include "ActiveSelectionObserver.h"
#include "CActionComponent.h"
#include "CIDErasablePanelView.h"
#include "CObserver.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "IActionManager.h"
#include "IApplication.h"
#include "IClassIDData.h"
#include "ICommand.h"
#include "IDynamicMenu.h"
#include "ILayoutTarget.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "SelectionExt.h"
#include "SuiteDispatch.h"
#include "TestActionInterfaces.h"

namespace {

// Registers test actions and menu items at start-up, answers for their state, and writes a line to
// one session-wide log through Note, so a test can read back the order of calls. Suite calls enter
// at the abstract side and go through SuiteDispatch to the text and layout sides, whose answers
// the test has stored in that same log. The layout side also takes selection messages and marks
// the test suite as changed, and the observer then logs the suites so marked. Without the log on
// the session, notes are dropped and answers are 0.
InterfacePtr<ITestActionLog> Log() { return InterfacePtr<ITestActionLog>(GetExecutionContextSession(), IID_ITESTACTIONLOG); }
void Note(const std::string& line) {
    if (auto log = Log()) log->Append(line);
}
// The test stores answers with SetAnswer, so a suite's result can be varied per part. A result of
// 0 covers a missing log, a part with no stored answer and a stored 0 alike.
int16_t AnswerOf(const std::string& part) {
    auto log = Log();
    return log ? log->Answer(part) : 0;
}
// The longest result, "0xFFFFFFFF", takes eleven bytes with its terminator, so 16 are enough.
// Digits are upper case and unpadded, and text compared with the log has to use that form.
std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// Returns the raw pointer from QueryApplication. Both callers put it straight into an
// InterfacePtr, and a new caller should do the same rather than keep the raw pointer.
IApplication* App() { return GetExecutionContextSession()->QueryApplication(); }

const char* const kMenu = "Main:&0x7E5200kTestMenuKey";
// Repeats the whole of kMenu and adds one level after a colon, so Options is a submenu of the test
// menu. A change to the key in kMenu has to be made here too.
const char* const kOptions = "Main:&0x7E5200kTestMenuKey:&0x7E5200kOptionsMenuKey";

class ActionLog : public CPMUnknown<ITestActionLog> {
public:
    using CPMUnknown::CPMUnknown;
    void Append(const std::string& line) override { text_ += line + "\n"; }
    std::string Text() const override { return text_; }
    // Drops the lines but keeps the stored answers, so a test may set its answers first and clear
    // the log afterwards.
    void Clear() override { text_.clear(); }
    void SetAnswer(const std::string& part, int16_t answer) override { answers_[part] = answer; }
    int16_t Answer(const std::string& part) const override {
        // Looks the part up with find, because operator[] would insert an entry and cannot be used
        // in a const method.
        auto it = answers_.find(part);
        return it == answers_.end() ? 0 : it->second;
    }

private:
    std::string text_;
    std::map<std::string, int16_t> answers_;
};

class TestActionComponent : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID id, PMPoint, IPMUnknown*) override { Note("do " + Hex(id.Get())); }
    // Logs a single line with the ids in list order, such as "update 0x7E5210 0x7E5212", so a test
    // sees which actions were asked about together.
    void UpdateActionStates(IActiveContext*, IActionStateList* list, PMPoint, IPMUnknown*) override {
        std::string line = "update";
        for (int32_t i = 0; i < list->Length(); ++i) {
            const ActionID id = list->GetNthAction(i);
            line += " " + Hex(id.Get());
            // The state is set for two actions only; the others keep the state the list arrived
            // with. The checked action also gets another name here, which replaces its registered
            // one in this list.
            if (id == kTestCheckedAction) {
                list->SetNthActionState(i, IActionStateList::kEnabledChecked);
                list->SetNthActionName(i, PMString("0x7E5200kCheckedTextKey"));
            } else if (id == kTestDisabledAction) {
                list->SetNthActionState(i, IActionStateList::kDisabled);
            }
        }
        Note(line);
    }
};

class TestDynamicMenu : public CPMUnknown<IDynamicMenu> {
public:
    using CPMUnknown::CPMUnknown;
    // The note comes before the managers are looked up, so the request is logged even if one of
    // them is missing and the menu stays as it was.
    void RebuildMenu(ActionID id, IPMUnknown*) override {
        Note("rebuild " + Hex(id.Get()));
        InterfacePtr<IApplication> app(App());
        InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
        InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
        if (!menus || !actions) return;
        // The item and action of the previous rebuild go first, the item before the action it
        // refers to. Without this, repeated rebuilds would meet an id that is already registered
        // and could pile up items.
        menus->RemoveMenuItem(PMString(kOptions), kTestBuiltAction);
        actions->RemoveAction(kTestBuiltAction);
        actions->AddAction(kTestActionComponentBoss, kTestBuiltAction, PMString("0x7E5200kBuiltKey"), PMString("Test"), 0,
                           1, PMIID(), true);
        // Position 2.0 puts the built item after the dynamic item, which Startup registers on the
        // same path at 1.0.
        menus->AddMenuItem(kTestBuiltAction, PMString(kOptions), 2.0);
    }
};

class TestActionsStartup : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        InterfacePtr<IApplication> app(App());
        InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
        InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
        if (!menus || !actions) return;
        struct A {
            ActionID id;
            const char* name;
            uint32_t flags;
            PMIID selection;
        };
        // One row per action known from the start; kTestBuiltAction is absent because RebuildMenu
        // adds it. The row with flags 137, which is 129 plus 8, is the one that names a suite
        // interface, and the others pass an empty PMIID.
        const A list[] = {{kTestAlwaysAction, "0x7E5200kAlwaysKey", 1, PMIID()},
                          {kTestDocAction, "0x7E5200kDocKey", 129, PMIID()},
                          {kTestCheckedAction, "0x7E5200kCheckedKey", 1, PMIID()},
                          {kTestSeparatorAction, "-", 1, PMIID()},
                          {kTestDynamicAction, "0x7E5200kOptionsKey", 1, PMIID()},
                          {kTestSuiteAction, "0x7E5200kSuiteKey", 137, IID_ITESTSUITE},
                          {kTestDisabledAction, "0x7E5200kDisabledKey", 1, PMIID()}};
        // An id the manager already knows is skipped, so its existing name and flags stay in
        // force.
        for (const A& a : list)
            if (!actions->IsValidAction(a.id))
                actions->AddAction(kTestActionComponentBoss, a.id, PMString(a.name), PMString("Test"), 0, a.flags,
                                   a.selection, true);
        const std::string menu = kMenu;
        // An empty action id with a path that ends in a colon places a menu rather than a command.
        // The next entry works the same way: 3.0 puts Options between the separator at 2.5 and the
        // checked action at 4.0.
        menus->AddMenuItem(ActionID(), PMString((menu + ":").c_str()), 5.0);
        menus->AddMenuItem(ActionID(), PMString((std::string(kOptions) + ":").c_str()), 3.0);
        menus->AddMenuItem(kTestAlwaysAction, PMString(kMenu), 1.0);
        menus->AddMenuItem(kTestDocAction, PMString(kMenu), 2.0);
        menus->AddMenuItem(kTestSeparatorAction, PMString((menu + ":-").c_str()), 2.5);
        menus->AddMenuItem(kTestCheckedAction, PMString(kMenu), 4.0);
        menus->AddMenuItem(kTestSuiteAction, PMString(kMenu), 6.0);
        menus->AddMenuItem(kTestDisabledAction, PMString(kMenu), 7.0);
        // The trailing true is passed for this item alone and marks it as dynamic, which is what
        // leads to RebuildMenu being asked for the Options menu.
        menus->AddMenuItem(kTestDynamicAction, PMString(kOptions), 1.0, true);
        // Registering again is refused and leaves the first.
        const ErrorCode again = actions->AddAction(kTestActionComponentBoss, kTestAlwaysAction, PMString("other"),
                                                   PMString("Other"), 0, 129, PMIID(), false);
        const ErrorCode againItem = menus->AddMenuItem(kTestAlwaysAction, PMString(kMenu), 9.0);
        // Both refusals above are expected. Their codes are already held in locals for the note,
        // and clearing the global error code keeps them from affecting commands that run later.
        ClearGlobalErrorCode();
        Note("again " + std::to_string(again) + " " + std::to_string(againItem));
    }
    void Shutdown() override {}
};

// ---- the suite -------------------------------------------------------------

class TestSuiteASB : public CPMUnknown<ITestSuite> {
public:
    using CPMUnknown::CPMUnknown;
    // The abstract side does no work of its own: the lambda is what SuiteDispatch runs on a
    // concrete ITestSuite. The form has to fit the method, so Query serves the const question,
    // Command16 and Command32 match the width of the result, and Visit returns nothing.
    int16_t Probe() const override {
        return SuiteDispatch::Query<ITestSuite>(this, [](ITestSuite* s) { return s->Probe(); });
    }
    int16_t AddItem() override {
        return SuiteDispatch::Command16<ITestSuite>(this, [](ITestSuite* s) { return s->AddItem(); });
    }
    int32_t Count() override {
        return SuiteDispatch::Command32<ITestSuite>(this, [](ITestSuite* s) { return s->Count(); });
    }
    void Touch() override {
        SuiteDispatch::Visit<ITestSuite>(this, [](ITestSuite* s) { s->Touch(); });
    }
};

// What both concrete sides do, given their part's name and database.
class TestSuiteCSB : public CPMUnknown<ITestSuite> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t Probe() const override {
        Note(Part() + " Probe");
        return AnswerOf(Part());
    }
    int16_t AddItem() override {
        Note(Part() + " AddItem");
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<IClassIDData> data(cmd, IID_ICLASSIDDATA);
        // The class of the new item has to be in the command's data before ProcessCommand runs it.
        if (data) data->Set(kSplineItemBoss);
        if (cmd) {
            // The list holds no items but still carries the database, and that tells the command
            // which document gets the new page item.
            cmd->SetItemList(UIDList(DB()));
            CmdUtils::ProcessCommand(cmd);
        }
        // Returns the answer stored by the test, not the outcome of the command, so whether the
        // item was made has to be checked in the document.
        return AnswerOf(Part());
    }
    int32_t Count() override {
        Note(Part() + " Count");
        return AnswerOf(Part());
    }
    void Touch() override { Note(Part() + " Touch"); }

protected:
    // Serves as both the prefix of the log lines and the key for AnswerOf, so it must equal the
    // part name given to SetAnswer.
    virtual std::string Part() const = 0;
    virtual IDataBase* DB() const = 0;
};

class TestSuiteTextCSB : public TestSuiteCSB {
public:
    using TestSuiteCSB::TestSuiteCSB;

protected:
    std::string Part() const override { return "text"; }
    // The database comes from the story of the current text target and is null when this selection
    // has no such target.
    IDataBase* DB() const override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        return target ? target->GetStory().GetDataBase() : nullptr;
    }
};

class TestSuiteLayoutCSB : public TestSuiteCSB, public CSelectionHooks {
public:
    using SuiteInterface = ITestSuite;
    using TestSuiteCSB::TestSuiteCSB;

    // The same two protocol ids are tested in OnSelectionAttributeChanged, so a protocol added
    // here is ignored there until it is added to that test as well.
    std::vector<PMIID> CreateProtocolList() { return {PMIID(0xC3B00), PMIID(0xC3800)}; }
    // Marks the test suite as changed only if a changed item is also selected. The note comes
    // before the filters, so messages that are then ignored still show in the log.
    void OnSelectionAttributeChanged(ISelectionMessage* message, MessageID id) {
        Note("extension " + Hex(id.Get()));
        if (id != kSelectionAttributeChangedMessage || message->GetChangeKind() != 2) return;
        if (!message->ConcernsData(PMIID(0xC3B00)) && !message->ConcernsData(PMIID(0xC3800))) return;
        const UIDList* items = message->GetChangedItems();
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        if (!items || !target) return;
        const UIDList selected = target->GetItemList();
        bool any = false;
        // A UID has meaning only within its database, so with different databases the loop ends
        // before its first step. With 5 and 9 changed and 9 selected the suite is marked; with
        // only 5 changed it is not.
        for (int32_t i = 0; i < items->Length() && items->GetDataBase() == selected.GetDataBase(); ++i)
            any = any || selected.Contains(items->At(i));
        if (any) message->AddChangedSuite(IID_ITESTSUITE);
    }
    void ExtensionSelectionChanged() { Note("extension selection changed"); }

protected:
    std::string Part() const override { return "layout"; }
    IDataBase* DB() const override {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        return target ? target->GetItemList().GetDataBase() : nullptr;
    }
};

class TestSelectionObserver : public ActiveSelectionObserver {
public:
    using ActiveSelectionObserver::ActiveSelectionObserver;

protected:
    void HandleSelectionChanged() override { Note("observer selection changed"); }
    void HandleSelectionAttributeChanged(ISelectionMessage* message) override {
        std::string line = "observer attribute " + Hex(message->GetMessageID().Get());
        // The ids come from AddChangedSuite calls, so a change to a selected layout item adds
        // 0x7E5202, the id of ITestSuite, to the line.
        for (PMIID suite : message->GetChangedSuites()) line += " " + Hex(suite.Get());
        Note(line);
    }
};

// Listens to the active context: which document came to the front (by its
// database), and selection changes.
class TestContextObserver : public CObserver {
public:
    using CObserver::CObserver;
    void AutoAttach() override { AttachTo(Context().get(), kActiveContextProtocol); }
    void AutoDetach() override { DetachFrom(Context().get(), kActiveContextProtocol); }
    void Update(MessageID message, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        if (protocol != kActiveContextProtocol) return;
        if (message == kContextDocumentChangedMessage) {
            char buf[32];
            // The address of the database identifies the document, so a test can compare it with
            // the address it holds itself. It differs from run to run. With no changedBy the line
            // ends in "none".
            std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(changedBy ? GetDataBase(changedBy) : nullptr));
            Note(std::string("context document ") + (changedBy ? buf : "none"));
        } else if (message == kContextSelectionChangedMessage) {
            Note("context selection");
        }
    }

private:
    static InterfacePtr<ISubject> Context() {
        return InterfacePtr<ISubject>(GetExecutionContextSession(), IID_ISUBJECT);
    }
};

// The palette's size rule: 400..1200 wide, 200..800 high; the button
// follows the bottom-right corner and the list stretches with it.
class TestPanelView : public CIDErasablePanelView {
public:
    explicit TestPanelView(IPMUnknown* boss) : CIDErasablePanelView(boss) { SetSizeLimits(400, 1200, 200, 800); }
    // dx and dy are changes in size, not the new size. The log cuts them to whole numbers, so
    // 12.75 shows as 12, while the widgets get the exact values.
    void Resized(PMReal dx, PMReal dy) override {
        Note("resized " + std::to_string(static_cast<int>(dx)) + " " + std::to_string(static_cast<int>(dy)));
        // The ids here and below are those of kTestPaletteButton and kTestPaletteList. Growing the
        // panel by 30 and 10 moves the button by that much and makes the list that much larger.
        MoveWidget(WidgetID(0x7E5232), dx, dy);
        StretchWidget(WidgetID(0x7E5231), dx, dy);
    }
};

// Implementation ids are a separate kind from class and interface ids, so 0x7E5201 can also name
// the component boss and the log interface in the header.
REGISTER_IMPLEMENTATION(ActionLog, 0x7E5201);
REGISTER_IMPLEMENTATION(TestPanelView, 0x7E520A);
REGISTER_IMPLEMENTATION(TestActionComponent, 0x7E5202);
REGISTER_IMPLEMENTATION(TestDynamicMenu, 0x7E5203);
REGISTER_IMPLEMENTATION(TestActionsStartup, 0x7E5204);
REGISTER_IMPLEMENTATION(TestSuiteASB, 0x7E5205);
REGISTER_IMPLEMENTATION(TestSuiteTextCSB, 0x7E5206);
REGISTER_IMPLEMENTATION(TestSuiteLayoutCSB, 0x7E5207);
using TestLayoutExt = SelectionExt<TestSuiteLayoutCSB>;
// The layout class is registered a second time, wrapped in SelectionExt, so it serves as a
// selection extension beside its role as a suite.
REGISTER_IMPLEMENTATION(TestLayoutExt, 0x7E5208);
REGISTER_IMPLEMENTATION(TestSelectionObserver, 0x7E5209);
REGISTER_IMPLEMENTATION(TestContextObserver, 0x7E520B);

}  // namespace

DEFINE_PLUGIN("TestActions", 0x7E5200)
