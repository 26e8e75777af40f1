// Loading plug-ins: faults are reported per plug-in and the others load;
// start-up and shutdown order; choosing a subset.
#include <gtest/gtest.h>

#include <algorithm>

#include "CreateObject.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "TestInterfaces.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// The pointer goes into the list that Failures() hands out, so it is good only while that list
// lives and stays unchanged. The first entry for the name wins, and null means the plug-in has no
// failure.
const host::LoadFailure* FailureOf(const host::HostSession& s, const std::string& name) {
    for (const auto& f : s.Failures())
        if (f.plugIn == name) return &f;
    return nullptr;
}

// begin() and end() come from two separate calls, which works only because PlugIns() hands out the
// same container both times.
bool Loaded(const host::HostSession& s, const std::string& name) {
    return std::any_of(s.PlugIns().begin(), s.PlugIns().end(), [&](const auto& p) { return p.fileName == name; });
}

TEST(PlugInLoading, FaultyPlugInsAreReportedWithTheirReasonAndTheRestLoad) {
    host::HostOptions options;
    options.plugInFolder = TestPlugInFolder("core");
    TestHost host(options);

    struct Case {
        const char* plugIn;
        const char* reasonPart;
    } cases[] = {
        {"TestDup", "duplicate implementation ID 0x7E0101"},
        {"TestDup", "already registered by TestAlpha"},
        {"TestNoEntry", "no GetPlugIn entry point"},
        {"TestBadResource", "resource file classes.json"},
    };
    // TestDup has two rows, each checking another part of the same reason text.
    for (const Case& c : cases) {
        const host::LoadFailure* failure = FailureOf(*host, c.plugIn);
        // Ends the test here on null, since the next line reads through the pointer.
        ASSERT_NE(failure, nullptr) << c.plugIn;
        EXPECT_NE(failure->reason.find(c.reasonPart), std::string::npos) << c.plugIn << ": " << failure->reason;
    }
    // Four rows but three plug-ins: both TestDup rows belong to one failure.
    EXPECT_EQ(host->Failures().size(), 3u);
    EXPECT_TRUE(Loaded(*host, "TestAlpha"));
    EXPECT_TRUE(Loaded(*host, "TestBeta"));
    // The refused plug-in contributed nothing: TestAlpha's counter is the one.
    InterfacePtr<ITestCounter> counter(CreateObject2<ITestCounter>(kTestWidgetBoss));
    ASSERT_TRUE(counter);
    // The count starts at zero in a new object, so the first call gives 1.
    EXPECT_EQ(counter->Increment(), 1);
}

TEST(PlugInLoading, StartupRunsInLoadOrderAndShutdownInReverse) {
    TestHost host(Only(TestPlugInFolder("core"), {"TestAlpha", "TestBeta"}));
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTLOG);
    ASSERT_TRUE(log);
    // TestHost has already run start-up by the time its constructor returns, so the start lines
    // are there on the first read.
    EXPECT_EQ(log->Text(), "TestAlpha start\nTestBeta start\n");
    host->RunShutdown();
    EXPECT_EQ(log->Text(), "TestAlpha start\nTestBeta start\nTestBeta stop\nTestAlpha stop\n");
    host->RunShutdown();  // a second shutdown does nothing
    // The log gains text with every stop, so an unchanged length is enough to show that nothing
    // was added.
    EXPECT_EQ(log->Text().size(), std::string("TestAlpha start\nTestBeta start\nTestBeta stop\nTestAlpha stop\n").size());
}

TEST(PlugInLoading, AnAbsentPlugInLeavesItsInterfacesAbsent) {
    host::HostOptions options = Only(TestPlugInFolder("core"), {"TestBeta"});
    TestHost host(options);
    // The faulty plug-ins lie in the same folder, but those not asked for are not reported either.
    EXPECT_TRUE(host->Failures().empty());
    EXPECT_FALSE(Loaded(*host, "TestAlpha"));
    InterfacePtr<ITestGreeting> greeting(GetExecutionContextSession(), IID_ITESTGREETING);
    EXPECT_FALSE(greeting);
    // With TestAlpha left out, its class is unknown and creating it gives null instead of an
    // object.
    EXPECT_EQ(CreateObject(kTestWidgetBoss, IID_ITESTCOUNTER), nullptr);
}

TEST(PlugInLoading, ExcludedPlugInsDoNotLoad) {
    host::HostOptions options;
    options.plugInFolder = TestPlugInFolder("core");
    // The first three would each be reported as a failure; TestBeta loads without fault and is
    // listed to show that a good plug-in can be left out too.
    options.exclude = {"TestDup", "TestNoEntry", "TestBadResource", "TestBeta"};
    TestHost host(options);
    EXPECT_TRUE(host->Failures().empty());
    EXPECT_TRUE(Loaded(*host, "TestAlpha"));
    EXPECT_FALSE(Loaded(*host, "TestBeta"));
}

TEST(PlugInLoading, OnlyOneHostSessionAtATime) {
    TestHost host(Only(TestPlugInFolder("core"), {"TestBeta"}));
    // The first session lives until the end of this scope, so the second start gives null although
    // its options are valid.
    EXPECT_EQ(host::HostSession::Start(Only(TestPlugInFolder("core"), {"TestBeta"})), nullptr);
}

TEST(PlugInLoading, AMissingFolderIsReported) {
    host::HostOptions options;
    options.plugInFolder = "/nonexistent/Plug-Ins";
    TestHost host(options);
    // Must hold before the next line reads entry 0.
    ASSERT_EQ(host->Failures().size(), 1u);
    EXPECT_NE(host->Failures()[0].reason.find("cannot read the plug-ins folder"), std::string::npos);
    EXPECT_TRUE(GetExecutionContextSession());  // the host itself still runs
}

}  // namespace
