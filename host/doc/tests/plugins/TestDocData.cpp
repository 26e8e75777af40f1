// A test plug-in with persistent data on page items, on document workspaces
// and on an object class of its own, commands that change it (one of which
// fails), and a command interceptor.
#include "CObserver.h"
#include "CResponder.h"
#include "CServiceProvider.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "CPMUnknown.h"
#include "Command.h"
#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "IDocumentSignalData.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IIntData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "TestDocInterfaces.h"

namespace {

// Setters call PreDirty before they touch the field; a new setter has to keep that order, since
// the call announces a change that is still to come.
class TestDocData : public CPMUnknown<ITestDocData> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetValue() const override { return value_; }
    void SetValue(int32_t value) override {
        // An equal value returns before PreDirty, so setting 5 over 5 does not mark the object as
        // changed. The text and block setters make no such test and mark it on each call.
        if (value == value_) return;
        PreDirty(this);
        value_ = value;
    }
    PMString GetText() const override { return text_; }
    void SetText(const PMString& text) override {
        PreDirty(this);
        text_ = text;
    }
    std::vector<uint8_t> GetBlock() const override { return block_; }
    void SetBlock(const std::vector<uint8_t>& block) override {
        PreDirty(this);
        block_ = block;
    }

    // int32 value, the text, an int32 length and the bytes.
    void ReadWrite(IPMStream* s, ImplementationID) {
        // One function serves both directions, so the order of these calls is the stored layout.
        // Moving one of them would make data saved earlier unreadable.
        s->XferInt32(value_);
        s->XferString(text_);
        // When writing, this is the size that goes out; when reading, the stream overwrites it
        // with the stored length.
        int32_t length = static_cast<int32_t>(block_.size());
        s->XferInt32(length);
        if (s->IsReading()) {
            // Checked before memory is taken: a negative length, or say 1000 with 12 bytes left in
            // the stream, gives an empty block. The value and text read before it are kept.
            if (length < 0 || static_cast<std::size_t>(length) > s->GetAvailable()) {
                block_.clear();
                return;
            }
            // The block must have its final size here, because the transfer below fills it in
            // place through its data pointer and size.
            block_.assign(static_cast<std::size_t>(length), 0);
        }
        s->XferBytes(block_.data(), block_.size());
    }

private:
    int32_t value_ = 0;
    PMString text_;
    std::vector<uint8_t> block_;
};

// A command without integer data counts as carrying 0, so the callers need no check of their own.
int32_t CommandValue(const IPMUnknown* cmd) {
    InterfacePtr<IIntData> data(cmd, IID_IINTDATA);
    return data ? data->Get() : 0;
}

// Items without test data are passed over silently, so a list that mixes kinds of items is no
// error.
void SetOnItems(const ICommand* cmd, int32_t value) {
    const UIDList& items = cmd->GetItemList();
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<ITestDocData> data(InstantiateAs<ITestDocData>(items.GetRef(i)));
        if (data) data->SetValue(value);
    }
}

class TestSetValueCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Test Value"); }
    bool LowMemIsOK() const override { return false; }
    void Do() override {
        // With nothing to change the command fails through the global error code and touches no
        // item. The check is made here because the loop in SetOnItems would quietly do nothing for
        // an empty list.
        if (GetItemList().IsEmpty()) return SetGlobalErrorCode(kFailure);
        SetOnItems(this, CommandValue(this));
    }
};

class TestFailCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        // The items are changed before the error is set, so the failure comes when there is
        // already a change to take back.
        SetOnItems(this, CommandValue(this));
        SetGlobalErrorCode(kFailure);
    }
};

// Do and the name are inherited; the undoability is the one difference, so the two commands can be
// compared on the same data.
class TestAutoUndoCmd : public TestSetValueCmd {
public:
    using TestSetValueCmd::TestSetValueCmd;
    Undoability GetUndoability() const override { return kAutoUndo; }
};

// With the value 5, the items get 5 during this Do, and the command scheduled for the same items
// carries 6. A test can tell from the value whether the second command has run.
class TestScheduleCmd : public Command {
public:
    using Command::Command;
    void Do() override {
        const int32_t value = CommandValue(this);
        SetOnItems(this, value);
        InterfacePtr<ICommand> next(CmdUtils::CreateCommand(kTestSetValueCmdBoss));
        InterfacePtr<IIntData> data(next, IID_IINTDATA);
        data->Set(value + 1);
        next->SetItemList(GetItemList());
        CmdUtils::ScheduleCommand(next);
    }
};

// Flags class 0xAF0D at every point; installs itself once.
class TestInterceptor : public CPMUnknown<ICommandInterceptor> {
public:
    using CPMUnknown::CPMUnknown;
    // The process, schedule, do and notify points give the same answer, since they share the class
    // test in Intercepts.
    InterceptResult InterceptProcessCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptScheduleCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override { return Intercepts(cmd); }
    void InstallSelf() override {
        if (installed_) return;
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        // Without a processor the flag stays false, so a later call can still install.
        if (!processor) return;
        processor->InstallInterceptor(this);
        installed_ = true;
    }
    void DeinstallSelf() override {
        if (!installed_) return;
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        if (processor) processor->DeinstallInterceptor(this);
        // Cleared even when the processor is no longer there, so the object can be installed again
        // afterwards.
        installed_ = false;
    }
    InterceptResult InterceptExecuteNotify(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult Intercepts(ICommand* cmd) override {
        // The decision rests on the class of the command alone. Other classes get kCmdNotHandled,
        // which leaves them to normal processing.
        return GetClass(cmd) == kTestInterceptedCmdBoss ? kCmdCancelled : kCmdNotHandled;
    }

private:
    bool installed_ = false;
};

class TestDocLog : public CPMUnknown<ITestDocLog> {
public:
    using CPMUnknown::CPMUnknown;
    // Returns the live list and no copy: a reference to one of its events may dangle after the
    // next Add or Clear.
    const std::vector<TestDocEvent>& Events() const override { return events_; }
    void Add(const TestDocEvent& event) override { events_.push_back(event); }
    void Clear() override { events_.clear(); }
    void SetRefusal(ServiceID signal) override { refusal_ = signal; }
    ServiceID GetRefusal() const override { return refusal_; }

private:
    std::vector<TestDocEvent> events_;
    ServiceID refusal_;
};

// Null when the session has no log; the responder and the observer check for that and then record
// nothing.
InterfacePtr<ITestDocLog> Log() { return InterfacePtr<ITestDocLog>(GetExecutionContextSession(), IID_ITESTDOCLOG); }

class DocWatchServiceProvider : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    PMString GetName() const override { return PMString("Test DocWatch Responder Service", PMString::kNoTranslate); }
    // A single ID has to be answered here, so it is the first of the range; HasMultipleIDs sends
    // the caller on to the full list below.
    ServiceID GetServiceID() const override { return kBeforeNewDocSignal; }
    bool HasMultipleIDs() const override { return true; }
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override {
        // Relies on the signal IDs being consecutive, with both ends included: 3594 to 3610 makes
        // 17 services.
        for (uint32_t id = kBeforeNewDocSignal.Get(); id <= kAfterCloseDocSignal.Get(); ++id) ids.push_back(ServiceID{id});
    }
};

class DocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
    void Respond(ISignalMgr* signal) override {
        InterfacePtr<ITestDocLog> log = Log();
        InterfacePtr<IDocumentSignalData> data(signal, IID_IDOCUMENTSIGNALDATA);
        if (!log || !data) return;
        // Logged before the refusal is looked at, so the signal that gets refused is in the log as
        // well.
        log->Add({TestDocEvent::kSignal, signal->GetServiceID().Get(), data->GetDocument(), data->GetFile().GetName(),
                  0, ClassID{}, UIDRef::gNull});
        // The global error code is how the responder refuses: it is set during the one signal
        // chosen with SetRefusal, and other signals leave it as it was.
        if (signal->GetServiceID() == log->GetRefusal()) SetGlobalErrorCode(kFailure);
    }
};

// Watches the document list from AutoAttach on, or one object's subject.
class TestObserver : public CObserver {
public:
    using CObserver::CObserver;
    // Attaching and detaching must name the same subject and protocol, or the observer would stay
    // attached after AutoDetach.
    void AutoAttach() override { AttachTo(ListSubject(), kDocumentListProtocol); }
    void AutoDetach() override { DetachFrom(ListSubject(), kDocumentListProtocol); }
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override {
        InterfacePtr<ITestDocLog> log = Log();
        if (!log) return;
        // One Update serves both uses of the observer; the protocol tells a change of the document
        // list from a change of a watched object.
        const bool list = protocol == kDocumentListProtocol;
        log->Add({list ? TestDocEvent::kListChange : TestDocEvent::kObjectChange, change.Get(), GetUIDRef(subject), {},
                  protocol.Get(), GetClass(changedBy), GetUIDRef(changedBy)});
    }
    void Watch(const UIDRef& object, ProtocolID protocol) {
        InterfacePtr<ISubject> subject(InstantiateAs<ISubject>(object, IID_ISUBJECT));
        AttachTo(subject, protocol);
    }

private:
    // Looked up anew on each call, so the observer holds no reference to the application between
    // attaching and detaching.
    static InterfacePtr<ISubject> ListSubject() {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        return InterfacePtr<ISubject>(app, IID_ISUBJECT);
    }
};

class TestWatch : public CPMUnknown<ITestWatch> {
public:
    using CPMUnknown::CPMUnknown;
    void WatchObject(const UIDRef& object, ProtocolID protocol) override {
        InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
        // The cast holds only while the observer on the same object is a TestObserver. Putting
        // ITestWatch on a class with another observer implementation would make this undefined
        // behaviour.
        static_cast<TestObserver*>(observer.get())->Watch(object, protocol);
    }
    void StopWatching() override {
        InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
        // Detaches by observer and not by subject, so WatchObject does not have to remember what
        // it attached to.
        DetachObserverEverywhere(observer);
    }
};

// The one persistent registration, for the one class here with a ReadWrite. The IDs must stay
// distinct within the plug-in.
REGISTER_PERSISTENT_IMPLEMENTATION(TestDocData, 0x7E0201);
REGISTER_IMPLEMENTATION(TestDocLog, 0x7E0207);
REGISTER_IMPLEMENTATION(DocWatchServiceProvider, 0x7E0208);
REGISTER_IMPLEMENTATION(DocWatchResponder, 0x7E0209);
REGISTER_IMPLEMENTATION(TestObserver, 0x7E020A);
REGISTER_IMPLEMENTATION(TestWatch, 0x7E020B);
REGISTER_IMPLEMENTATION(TestSetValueCmd, 0x7E0202);
REGISTER_IMPLEMENTATION(TestFailCmd, 0x7E0203);
REGISTER_IMPLEMENTATION(TestInterceptor, 0x7E0204);
REGISTER_IMPLEMENTATION(TestAutoUndoCmd, 0x7E0205);
REGISTER_IMPLEMENTATION(TestScheduleCmd, 0x7E0206);

}  // namespace

DEFINE_PLUGIN("TestDocData", 0x7E0200)
