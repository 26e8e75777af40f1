// Subjects and observers: the application subject, protocols, attach order,
// detaching during a broadcast, and observers or subjects that go away
// while attached.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CreateObject.h"
#include "IApplication.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "TestInterfaces.h"
#include "TestServiceInterfaces.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// Broadcasts changes from subjects and checks who hears them, in what order and for how long.
// Plug-in observers write a line per update to a log that is read through the session, while
// ScriptedObserver counts its updates and runs a closure supplied by the test. An attachment is
// identified by observer, protocol and interface ID together, so a broadcast reaches an observer
// only under the protocol it was attached with. The log grows during a test, so later expectations
// include the earlier lines.
constexpr MessageID kChange{7};
// Differs from the protocol the plug-in observers choose in AutoAttach, so a change sent under it
// reaches only observers attached to it by hand.
constexpr ProtocolID kOtherProtocol{0x7E0621};

host::HostOptions ServicesHost() { return Only(TestPlugInFolder("services"), {"TestServices"}); }

std::string ServicesLog() {
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTSERVICESLOG);
    // The marker keeps a missing log apart from an empty one; otherwise a test expecting "" would
    // pass without the log.
    return log ? log->Text() : "(no log)";
}

// Needs a running TestHost, because the session is used without a null check. The application
// pointer is local; the returned subject holds its own reference.
InterfacePtr<ISubject> ApplicationSubject() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<ISubject>(app, IID_ISUBJECT);
}

// The interface ID selects which observer implementation of the boss is returned, and must name
// one that is an IObserver for the cast to hold.
InterfacePtr<IObserver> NewObserver(ClassID cls, PMIID iid = IID_IOBSERVER) {
    return InterfacePtr<IObserver>(static_cast<IObserver*>(CreateObject(cls, iid)));
}

TEST(Observers, TheApplicationSubjectBroadcastsToObserversOfTheProtocolInAttachOrder) {
    TestHost host(ServicesHost());
    auto subject = ApplicationSubject();
    ASSERT_TRUE(subject);
    auto observer = NewObserver(kTestObserverBoss);
    auto selfDetaching = NewObserver(kTestSelfDetachBoss, IID_ITESTSELFDETACH);
    ASSERT_TRUE(observer && selfDetaching);
    // Attached first, so its line must come first in the log.
    selfDetaching->AutoAttach();
    observer->AutoAttach();
    observer->AutoAttach();  // attached once
    EXPECT_TRUE(subject->IsAttached(observer, kTestProtocol, IID_IOBSERVER));
    // The same observer is not attached under a second protocol just because it follows the first.
    EXPECT_FALSE(subject->IsAttached(observer, kOtherProtocol, IID_IOBSERVER));
    // The self-detaching observer is found only under its own interface ID.
    EXPECT_FALSE(subject->IsAttached(selfDetaching, kTestProtocol, IID_IOBSERVER));
    EXPECT_TRUE(subject->IsAttached(selfDetaching, kTestProtocol, IID_ITESTSELFDETACH));

    subject->Change(kChange, kOtherProtocol);  // nobody follows it
    // Never attached, so it writes no line itself; only its class number appears, after "by".
    auto cause = NewObserver(kTestObserverBoss);  // any object can be the cause
    subject->Change(kChange, kTestProtocol, cause);
    // Sent without a cause, so the line ends after the protocol. Only "observer 8" is expected,
    // because the self-detaching observer left during the previous broadcast.
    subject->Change(MessageID{8}, kTestProtocol);
    const std::string protocol = std::to_string(kTestProtocol.Get());
    EXPECT_EQ(ServicesLog(), "self-detaching 7 " + protocol + " by " + std::to_string(kTestObserverBoss.Get()) +
                                 "\nobserver 7 " + protocol + " by " + std::to_string(kTestObserverBoss.Get()) +
                                 "\nobserver 8 " + protocol + "\n");

    observer->AutoDetach();
    EXPECT_FALSE(subject->IsAttached(observer, kTestProtocol, IID_IOBSERVER));
    subject->Change(kChange, kTestProtocol);
    // The earlier line for message 7 goes on with " by", so this text, with its line end right
    // after the protocol, could come only from the broadcast after AutoDetach.
    EXPECT_EQ(ServicesLog().find("observer 7 " + protocol + "\n"), std::string::npos);
}

// An observer of the test itself; `update` decides what each update does.
class ScriptedObserver : public Implements<IObserver> {
public:
    // The closures capture locals of the test by reference, so the observer must not be updated
    // after those locals are gone.
    std::function<void(ISubject*)> update;
    int updates = 0;
    void Update(MessageID, ISubject* subject, ProtocolID, IPMUnknown*) override {
        ++updates;
        // Calling an empty std::function throws, and observers that only count leave it unset.
        if (update) update(subject);
    }
    // Attaching is left to the tests, which call AttachObserver on the subject they mean.
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
};

TEST(Observers, DetachingAndAttachingDuringABroadcast) {
    TestHost host(ServicesHost());
    auto subject = ApplicationSubject();
    InterfacePtr<ScriptedObserver> first(new ScriptedObserver), second(new ScriptedObserver),
        late(new ScriptedObserver);
    // Runs in both broadcasts. The second time, `second` is already detached and `late` already
    // attached, and the repeated calls must change nothing: `late` still gets one update.
    first->update = [&](ISubject* s) {
        s->DetachObserver(second, kTestProtocol, IID_IOBSERVER);
        s->AttachObserver(late, kTestProtocol, IID_IOBSERVER);
    };
    // The order matters: `first` has to run while `second` is still waiting for its turn.
    subject->AttachObserver(first, kTestProtocol, IID_IOBSERVER);
    subject->AttachObserver(second, kTestProtocol, IID_IOBSERVER);
    subject->Change(kChange, kTestProtocol);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);  // detached before its turn
    EXPECT_EQ(late->updates, 0);    // attached during the broadcast: from the next one on
    subject->Change(kChange, kTestProtocol);
    EXPECT_EQ(late->updates, 1);
    // AutoDetach does nothing in this class, so the two observers still attached are taken off by
    // hand.
    for (auto* o : {first.get(), late.get()}) subject->DetachObserver(o, kTestProtocol, IID_IOBSERVER);
}

TEST(Observers, AnObserverThatGoesAwayWhileAttachedIsDetachedEverywhere) {
    TestHost host(ServicesHost());
    auto application = ApplicationSubject();
    InterfacePtr<ISubject> other(static_cast<ISubject*>(CreateObject(kTestSubjectBoss, IID_ISUBJECT)));
    ASSERT_TRUE(other);
    auto observer = NewObserver(kTestObserverBoss);
    observer->AutoAttach();
    // One observer now hangs on two subjects under different protocols, so its end has to be
    // noticed by both.
    other->AttachObserver(observer, kOtherProtocol, IID_IOBSERVER);
    observer.reset();  // destroyed without detaching
    // Each subject broadcasts the protocol the observer had followed there; an entry left behind
    // would call a destroyed object or write to the log.
    application->Change(kChange, kTestProtocol);
    other->Change(kChange, kOtherProtocol);
    EXPECT_EQ(ServicesLog(), "");
}

TEST(Observers, ASubjectAndAnObserverStayAliveForTheWholeBroadcast) {
    TestHost host(ServicesHost());
    const int64_t before = host->Model().LiveObjects();
    InterfacePtr<ISubject> subject(static_cast<ISubject*>(CreateObject(kTestSubjectBoss, IID_ISUBJECT)));
    // Holds no reference. It is good for the calls up to Change() and must not be used afterwards,
    // since the subject is gone by then.
    ISubject* raw = subject.get();
    InterfacePtr<ScriptedObserver> dropper(new ScriptedObserver), after(new ScriptedObserver);
    dropper->update = [&](ISubject* s) {
        subject.reset();  // the last outside reference goes during the update
        // The one extra object is the subject, kept alive by the running broadcast. The scripted
        // observers come from plain new and do not enter this count.
        EXPECT_EQ(host->Model().LiveObjects(), before + 1);
        EXPECT_TRUE(s->IsAttached(after, kTestProtocol, IID_IOBSERVER));
    };
    // The dropper goes first, so that `after` still has to be served once the outside reference is
    // gone.
    raw->AttachObserver(dropper, kTestProtocol, IID_IOBSERVER);
    raw->AttachObserver(after, kTestProtocol, IID_IOBSERVER);
    raw->Change(kChange, kTestProtocol);
    EXPECT_EQ(after->updates, 1);
    EXPECT_EQ(host->Model().LiveObjects(), before);  // gone once the broadcast ended
}

TEST(Observers, ASubjectThatGoesAwayForgetsItsObservers) {
    TestHost host(ServicesHost());
    auto observer = NewObserver(kTestObserverBoss);
    {
        InterfacePtr<ISubject> subject(static_cast<ISubject*>(CreateObject(kTestSubjectBoss, IID_ISUBJECT)));
        ASSERT_TRUE(subject);
        subject->AttachObserver(observer, kTestProtocol, IID_IOBSERVER);
        subject->AttachObserver(observer, kOtherProtocol, IID_IOBSERVER);
        // Attached under two protocols, the observer still writes one line, for the protocol that
        // was sent.
        subject->Change(kChange, kOtherProtocol);
        EXPECT_EQ(ServicesLog(), "observer 7 " + std::to_string(kOtherProtocol.Get()) + "\n");
        // An object without IObserver under the ID is not attached.
        subject->AttachObserver(subject, kTestProtocol, IID_IOBSERVER);
        EXPECT_FALSE(subject->IsAttached(subject, kTestProtocol, IID_IOBSERVER));
    }
    // The subject is gone; attaching the observer elsewhere and destroying
    // it later must not reach the old subject.
    auto application = ApplicationSubject();
    observer->AutoAttach();
    observer.reset();
    application->Change(kChange, kTestProtocol);
    // Unchanged from the check inside the scope: the application's broadcast adds no line, because
    // the observer was destroyed before it.
    EXPECT_EQ(ServicesLog(), "observer 7 " + std::to_string(kOtherProtocol.Get()) + "\n");
}

}  // namespace
