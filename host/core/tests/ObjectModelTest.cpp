// The object model through real plug-ins: bosses, add-ins, inheritance,
// reference counting, and one number in several ID namespaces.
#include <gtest/gtest.h>

#include <type_traits>

#include "CreateObject.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "TestInterfaces.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// Runs the object model on two test plug-ins and judges it by what callers can observe: the
// interfaces an object answers, the state behind them and the number of live objects. A TestHost
// provides the session for its scope, and creation and session queries depend on that session.
// Tests that check lifetimes read LiveObjects() once the host is up and compare later readings
// with that baseline. Objects are held in InterfacePtr, so the scopes of the pointers decide when
// an object ends.
host::HostOptions Good() { return Only(TestPlugInFolder("core"), {"TestAlpha", "TestBeta"}); }

TEST(ObjectModel, BossAnswersEveryInterfaceOfItsClassAndReleasesCleanly) {
    TestHost host(Good());
    // Read after the host has started, so what start-up itself creates does not enter the
    // differences below.
    const int64_t before = host->Model().LiveObjects();
    {
        // The one-argument constructor takes over the reference CreateObject2 returns. If it added
        // another, the count could not fall back to the baseline after the scope.
        InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(kTestWidgetBoss));
        ASSERT_TRUE(counter);
        EXPECT_EQ(counter->Increment(), 1);
        // The two-argument constructor asks the object behind the first pointer for another
        // interface and holds a reference of its own.
        InterfacePtr<ITestName> name(counter, IID_ITESTNAME);
        ASSERT_TRUE(name);
        EXPECT_STREQ(name->Name(), "widget");
        // Both interfaces belong to one object with one state.
        InterfacePtr<ITestCounter> again(name, IID_ITESTCOUNTER);
        // 2 follows the 1 returned through the first pointer; a second counter state would answer
        // 1 again.
        EXPECT_EQ(again->Increment(), 2);
        EXPECT_FALSE(InterfacePtr<ITestGreeting>(counter, IID_ITESTGREETING));
        EXPECT_EQ(GetClass(name), kTestWidgetBoss);
        // Three pointers are held here, yet the count rises by one, since it counts objects and
        // not interfaces or references.
        EXPECT_EQ(host->Model().LiveObjects(), before + 1);
    }
    EXPECT_EQ(host->Model().LiveObjects(), before);
    InterfacePtr<ITestLive> live(GetExecutionContextSession(), IID_ITESTLIVE);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->LiveImplementations(), 0);
}

TEST(ObjectModel, AddInPutsAPlugInInterfaceOnTheHostSession) {
    TestHost host(Good());
    InterfacePtr<ITestGreeting> greeting(GetExecutionContextSession(), IID_ITESTGREETING);
    ASSERT_TRUE(greeting);
    EXPECT_STREQ(greeting->Greet(), "hello from TestAlpha");
    // The session keeps its own interfaces beside the add-in.
    InterfacePtr<ISession> session(greeting, IID_ISESSION);
    // Comparing addresses shows that the way back from the add-in ends at the same session, not at
    // another object answering IID_ISESSION.
    EXPECT_EQ(session.get(), GetExecutionContextSession());
}

TEST(ObjectModel, DerivedClassInheritsAndOverridesItsParent) {
    TestHost host(Good());
    InterfacePtr<ITestName> name(CreateObject2<ITestName>(kTestDerivedBoss));
    ASSERT_TRUE(name);
    // The parent answers "widget" for this interface, so "derived" shows that the child's own
    // implementation wins.
    EXPECT_STREQ(name->Name(), "derived");
    InterfacePtr<ITestCounter> counter(name, IID_ITESTCOUNTER);
    ASSERT_TRUE(counter);  // inherited from kTestWidgetBoss
    EXPECT_EQ(counter->Increment(), 1);
}

TEST(ObjectModel, OneNumberServesAsInterfaceClassAndImplementationAtOnce) {
    // The first two asserts rule out implicit conversion; the third also rules out an explicit
    // one, so a class ID cannot be passed where an interface ID is due.
    static_assert(!std::is_convertible_v<ClassID, PMIID>);
    static_assert(!std::is_convertible_v<PMIID, ImplementationID>);
    static_assert(!std::is_constructible_v<PMIID, ClassID>);
    TestHost host(Good());
    const ClassID cls{kSharedNumber};
    const PMIID iid{kSharedNumber};
    const ImplementationID impl{kSharedNumber};
    const ImplementationNode* node = host->Model().FindImplementation(impl);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->name, "Shared");
    // CreateObject's result has to be cast by the caller. The cast fits only because this class
    // implements ITestName under the shared number.
    InterfacePtr<ITestName> shared(static_cast<ITestName*>(CreateObject(cls, iid)));
    ASSERT_TRUE(shared);
    EXPECT_STREQ(shared->Name(), "shared number");
    // The same number as an interface of another class names nothing there.
    InterfacePtr<ITestName> widget(CreateObject2<ITestName>(kTestWidgetBoss));
    EXPECT_FALSE(InterfacePtr<ITestName>(widget, iid));
}

TEST(ObjectModel, UnknownClassesAndInterfacesAnswerNull) {
    TestHost host(Good());
    const int64_t before = host->Model().LiveObjects();
    EXPECT_EQ(CreateObject(ClassID{0x7E0FFF}, IID_ITESTNAME), nullptr);
    // The class is known here and only the interface is not, so the live count afterwards also
    // shows that no half-used object stays.
    EXPECT_EQ(CreateObject(kTestWidgetBoss, PMIID{0x7E0FFF}), nullptr);
    EXPECT_EQ(host->Model().LiveObjects(), before);  // nothing left behind
    InterfacePtr<ITestName> none(GetExecutionContextSession(), PMIID{0x7E0FFF});
    EXPECT_FALSE(none);
    EXPECT_EQ(GetClass(nullptr), kInvalidClass);
}

TEST(ObjectModel, NoHostSessionMeansNullAnswers) {
    // No TestHost is built in this test, so a session left over from an earlier host would show up
    // here.
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
    EXPECT_EQ(CreateObject(kTestWidgetBoss, IID_ITESTCOUNTER), nullptr);
    // Querying from a null source must give an empty pointer, not a crash.
    InterfacePtr<ITestGreeting> greeting(GetExecutionContextSession(), IID_ITESTGREETING);
    EXPECT_FALSE(greeting);
}

TEST(ObjectModel, InterfacePtrCountsReferences) {
    TestHost host(Good());
    const int64_t before = host->Model().LiveObjects();
    InterfacePtr<ITestCounter> a(CreateObject2<ITestCounter>(kTestWidgetBoss));
    {
        InterfacePtr<ITestCounter> b = a;                   // copy adds one
        InterfacePtr<ITestCounter> c = std::move(b);        // move adds none
        EXPECT_FALSE(b);
        EXPECT_EQ(c.get(), a.get());
    }
    // The inner pointers have given back their reference, and the one held by the outer pointer
    // still keeps the object alive.
    EXPECT_EQ(host->Model().LiveObjects(), before + 1);
    // forget() hands the reference to the caller without releasing it, so the object survives
    // until the explicit Release() below.
    ITestCounter* raw = a.forget();
    EXPECT_EQ(host->Model().LiveObjects(), before + 1);
    raw->Release();
    EXPECT_EQ(host->Model().LiveObjects(), before);
}

}  // namespace
