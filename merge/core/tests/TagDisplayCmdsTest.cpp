// The tag-display commands and the command interceptor.
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "CoreTestSupport.h"
#include "CreateObject.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IDocumentStore.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "core/commands/TagDisplayCmds.h"
#include "core/commands/VNCVCommandInterceptor.h"

namespace {

// Runs three tag-display commands against a fresh document, then a command interceptor with two
// fake commands. Recording observers on the document's store and on the document itself keep what
// the commands send, so a test can compare setting, notices and undo steps after the calls. The
// interceptor is first asked directly through its five entry points and then installed, to see its
// effect on commands that are really processed. The host must be started first, which the fixture
// does before each test.
struct Notice {
    uint32_t change;
    uint32_t protocol;
    uint32_t changerClass;
};

// Copies the ids out as plain numbers inside Update, so the notices can be read later without
// holding on to the changer. A missing changer is recorded as class 0.
class RecordingObserver : public Implements<IObserver> {
public:
    std::vector<Notice> notices;
    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        notices.push_back({change.Get(), protocol.Get(), changedBy ? GetClass(changedBy).Get() : 0});
    }
    // Empty on purpose: the test attaches and detaches by hand, because it picks the protocol for
    // each subject itself.
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
};

class TagDisplay : public coretest::CoreTest {
protected:
    void SetUp() override { StartHost(); }
};

// Goes from the document to its workspace and asks that for the store. The reference must name an
// open document, as the interface is used without a test for null.
InterfacePtr<IDocumentStore> StoreOf(const UIDRef& doc) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
    return InterfacePtr<IDocumentStore>(InstantiateAs<IDocumentStore>(document->GetDocWorkSpace()));
}

TEST_F(TagDisplay, EachCommandSetsItsSettingNotifiesEvenWithoutAChangeAndUndoesAsOneStep) {
    struct Case {
        ClassID command;
        // A pointer to the getter lets one loop body read three different settings.
        int16_t (IDocumentStore::*get)() const;
        bool notifiesDocument;
        const char* stepName;  // a key, translated when the step is shown
    } cases[] = {
        {kVNCVSetTagDisplayedCmdBoss, &IDocumentStore::GetDataTagsDisplayed, false, "0x1B9B00kVNCVSetTagDisplayedSequenceStringKey"},
        {kVNCVSetTagHilitedCmdBoss, &IDocumentStore::GetDataTagsHighlighted, true, "0x1B9B00kVNCVSetTagHilitedSequenceStringKey"},
        {kVNCVSetSarnetChartTagsDisplayedCmdBoss, &IDocumentStore::GetChartTagsDisplayed, true, "0x1B9B00kVNCVSetSarnetChartTagsDisplayedSequenceStringKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.Get());
        hosttest::DocumentFixture document;
        InterfacePtr<IDocumentStore> store = StoreOf(document.Doc());
        ASSERT_TRUE(store);
        InterfacePtr<ISubject> storeSubject(store, IID_ISUBJECT);
        InterfacePtr<ISubject> docSubject(InstantiateAs<ISubject>(document.Doc()));
        ASSERT_TRUE(storeSubject && docSubject);
        InterfacePtr<RecordingObserver> onStore(new RecordingObserver), onDoc(new RecordingObserver);
        // The same observer class listens on two subjects under different protocols, so a notice
        // sent to the wrong subject or protocol shows up as a wrong count.
        storeSubject->AttachObserver(onStore, kTagDisplayProtocol, IID_IOBSERVER);
        docSubject->AttachObserver(onDoc, kDocumentChangeProtocol, IID_IOBSERVER);
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        const int32_t steps = processor->GetUndoStepCount(document.DB());
        const int16_t before = ((*store).*c.get)();

        // The command gets the opposite of the present value: from 0 it must give 1, from any
        // other value 0. The test thus holds whatever the default is.
        EXPECT_EQ(ProcessTagDisplayCmd(c.command, !before, document.Doc()), 0);
        EXPECT_EQ(((*store).*c.get)(), before ? 0 : 1);
        ASSERT_EQ(processor->GetUndoStepCount(document.DB()), steps + 1);
        // Steps are counted from 0, so the old count is the index of the step just added.
        EXPECT_EQ(processor->GetUndoStepName(document.DB(), steps).GetUTF8String(), c.stepName);
        EXPECT_EQ(ProcessTagDisplayCmd(c.command, !before, document.Doc()), 0);  // the same value again
        EXPECT_EQ(((*store).*c.get)(), before ? 0 : 1);

        const uint32_t change = c.command.Get();
        // Two calls, two notices, though the second changed nothing. The counts are taken before
        // the undo loop, so what undoing may send is not in them.
        ASSERT_EQ(onStore->notices.size(), 2u);
        for (const Notice& n : onStore->notices) {
            EXPECT_EQ(n.change, change);
            EXPECT_EQ(n.protocol, 0xC3902u);
            EXPECT_EQ(n.changerClass, change);  // the command is the changer
        }
        ASSERT_EQ(onDoc->notices.size(), c.notifiesDocument ? 2u : 0u);
        for (const Notice& n : onDoc->notices) {
            EXPECT_EQ(n.change, change);
            EXPECT_EQ(n.protocol, 580u);
        }

        while (processor->GetUndoStepCount(document.DB()) > steps) ASSERT_TRUE(processor->Undo(document.DB()));
        // The loop goes back to the count taken at the start, so it does not matter how many steps
        // the repeated command added.
        EXPECT_EQ(((*store).*c.get)(), before);
        storeSubject->DetachObserver(onStore, kTagDisplayProtocol, IID_IOBSERVER);
        docSubject->DetachObserver(onDoc, kDocumentChangeProtocol, IID_IOBSERVER);
    }
}

TEST_F(TagDisplay, TheInterceptorFlagsOnlyClassAF0DAndInstallsOnce) {
    InterfacePtr<ICommandInterceptor> interceptor(
        static_cast<ICommandInterceptor*>(CreateObject(kVNCVCommandInterceptorBoss, IID_IVNCVCOMMANDINTERCEPTOR)));
    ASSERT_TRUE(interceptor);
    InterfacePtr<ICommand> flagged(CmdUtils::CreateCommand(coretest::kInterceptedFakeCmdBoss));
    InterfacePtr<ICommand> other(CmdUtils::CreateCommand(coretest::kOtherFakeCmdBoss));
    ASSERT_TRUE(flagged && other);
    using Point = ICommandInterceptor::InterceptResult (ICommandInterceptor::*)(ICommand*);
    // The flagged command must get 2 and the other 0 at all five points, before the interceptor is
    // installed.
    for (Point point : {&ICommandInterceptor::InterceptProcessCommand, &ICommandInterceptor::InterceptScheduleCommand,
                        &ICommandInterceptor::InterceptExecuteDo, &ICommandInterceptor::InterceptExecuteNotify,
                        &ICommandInterceptor::Intercepts}) {
        EXPECT_EQ(((*interceptor).*point)(flagged), 2);
        EXPECT_EQ(((*interceptor).*point)(other), 0);
    }

    // The result is taken before the error code is cleared, so one cancelled run cannot affect the
    // next.
    auto run = [](ClassID cls) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
        const int32_t result = CmdUtils::ProcessCommand(command);
        ClearGlobalErrorCode();  // a cancelled command leaves its code for the next caller
        return result;
    };
    EXPECT_EQ(run(coretest::kInterceptedFakeCmdBoss), 0);  // not installed: nothing is intercepted
    EXPECT_EQ(coretest::FakeCommandRuns(), 1);
    interceptor->InstallSelf();
    interceptor->InstallSelf();
    EXPECT_EQ(run(coretest::kInterceptedFakeCmdBoss), kCancel);
    EXPECT_EQ(run(coretest::kOtherFakeCmdBoss), 0);
    // The cancelled command did not run: the count goes from 1 to 2 through the other command
    // alone.
    EXPECT_EQ(coretest::FakeCommandRuns(), 2);
    interceptor->DeinstallSelf();  // once is enough: it was registered once
    EXPECT_EQ(run(coretest::kInterceptedFakeCmdBoss), 0);
    EXPECT_EQ(coretest::FakeCommandRuns(), 3);
}

}  // namespace
