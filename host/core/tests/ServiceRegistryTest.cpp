// The service registry: start-up services are the providers of the start-up
// service; providers come from IServiceProvider answers and from resource
// declarations; responders are found by service ID; default providers and
// instantiation policies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "CreateObject.h"
#include "IResponder.h"
#include "IServiceProvider.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "ResourceDeclarations.h"
#include "TestHost.h"
#include "TestInterfaces.h"
#include "TestServiceInterfaces.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// Asks the current session on each call, so a TestHost must be alive when this is used.
InterfacePtr<IServiceRegistry> Registry() {
    return InterfacePtr<IServiceRegistry>(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
}

// Gives a fixed text when the log interface is absent, so a caller that compares the whole log
// fails with a readable message instead of a crash.
std::string ServicesLog() {
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTSERVICESLOG);
    return log ? log->Text() : "(no log)";
}

// A signal that carries nothing but the service ID it is given, which is enough for a responder to
// tell which signal it got.
class TestSignal : public Implements<ISignalMgr> {
public:
    explicit TestSignal(ServiceID id) : id_(id) {}
    ServiceID GetServiceID() const override { return id_; }

private:
    ServiceID id_;
};

TEST(ServiceRegistry, StartupServicesAreTheProvidersOfTheStartupServiceInLoadOrder) {
    // Start-up is held back so that the registry can be read before any service has run, and so
    // that the test can call RunStartup itself.
    TestHost host(Only(TestPlugInFolder("core"), {"TestAlpha", "TestBeta"}), /*startup=*/false);
    auto registry = Registry();
    ASSERT_TRUE(registry);
    ASSERT_EQ(registry->GetProviderCount(kStartupShutdownService), 2);
    EXPECT_EQ(registry->GetProviderClass(kStartupShutdownService, 0), ClassID{0x7E0003});  // TestAlpha's
    EXPECT_EQ(registry->GetProviderClass(kStartupShutdownService, 1), ClassID{0x7E0201});  // TestBeta's
    // One past the last provider gives the invalid class, not an error.
    EXPECT_EQ(registry->GetProviderClass(kStartupShutdownService, 2), kInvalidClass);

    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTLOG);
    host->RunStartup();
    host->RunStartup();  // once only
    EXPECT_EQ(log->Text(), "TestAlpha start\nTestBeta start\n");
    host->RunShutdown();
    // Two start-up calls still lead to one stop for each plug-in, in reverse order.
    EXPECT_EQ(log->Text(), "TestAlpha start\nTestBeta start\nTestBeta stop\nTestAlpha stop\n");
}

TEST(ServiceRegistry, AStartupInterfaceWithoutTheServiceIsNotStartedAndIsReported) {
    TestHost host(Only(TestPlugInFolder("services"), {"TestServices"}));
    // Start-up has already run in the TestHost constructor, so a stray start would be in the log
    // by now.
    EXPECT_EQ(ServicesLog().find("stray"), std::string::npos);
    // Exactly one warning, and it must exist before entry 0 is read below.
    ASSERT_EQ(host->Warnings().size(), 1u);
    EXPECT_NE(host->Warnings()[0].find("0x7E0605"), std::string::npos) << host->Warnings()[0];
    EXPECT_NE(host->Warnings()[0].find("provides no start-up service"), std::string::npos);
}

TEST(ServiceRegistry, AResponderRegisteredForAServiceIDIsFound) {
    TestHost host(Only(TestPlugInFolder("services"), {"TestServices"}));
    auto registry = Registry();
    // The host's own responders may answer some of these signals too.
    auto indexOfTest = [&](uint32_t id) {
        // Gives the index of the test class among the providers of one service, or -1 both when it
        // is missing and when it is listed more than once. A double registration therefore fails
        // the checks below as well.
        int32_t found = -1, count = 0;
        for (int32_t i = 0; i < registry->GetProviderCount(ServiceID{id}); ++i) {
            // The comma makes both the index and the count part of the if.
            if (registry->GetProviderClass(ServiceID{id}, i) == kTestDocWatchBoss) found = i, ++count;
        }
        return count == 1 ? found : -1;
    };
    // Both ends of the range belong to it, so the loop runs up to and including the last signal.
    for (uint32_t id = kFirstDocSignal; id <= kLastDocSignal; ++id) ASSERT_GE(indexOfTest(id), 0) << id;
    // The IDs just outside the range, here and on the next line, must not reach the responder.
    EXPECT_EQ(indexOfTest(kFirstDocSignal - 1), -1);
    EXPECT_EQ(indexOfTest(kLastDocSignal + 1), -1);

    // The cast must name the same interface as the IID asked for, since static_cast checks nothing
    // at run time.
    InterfacePtr<IResponder> responder(
        static_cast<IResponder*>(registry->QueryProvider(ServiceID{3599}, indexOfTest(3599), IID_IRESPONDER)));
    ASSERT_TRUE(responder);
    InterfacePtr<TestSignal> signal(new TestSignal(ServiceID{3599}));
    responder->Respond(signal);
    // The whole log is compared, so this also shows that the responder ran once and that nothing
    // else wrote to it.
    EXPECT_EQ(ServicesLog(), "respond 3599\n");

    InterfacePtr<IServiceProvider> provider(responder, IID_ISERVICEPROVIDER);
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetName().GetUTF8String(), "Test DocWatch Responder Service");
    // GetServiceID names a single ID, 3594, although the same object was just found under 3599.
    EXPECT_EQ(provider->GetServiceID(), ServiceID{3594});
    // One object for the session, whichever service ID it is reached by.
    InterfacePtr<IResponder> again(
        static_cast<IResponder*>(registry->QueryProvider(ServiceID{3610}, indexOfTest(3610), IID_IRESPONDER)));
    EXPECT_EQ(again.get(), responder.get());
    // An index equal to the count is one past the end and gives null, as does the negative index
    // below.
    EXPECT_EQ(registry->QueryProvider(ServiceID{3599}, registry->GetProviderCount(ServiceID{3599}), IID_IRESPONDER),
              nullptr);
    EXPECT_EQ(registry->QueryProvider(ServiceID{3599}, -1, IID_IRESPONDER), nullptr);
    // The provider exists here, but its class lacks the interface asked for, and that gives null
    // as well.
    EXPECT_EQ(registry->QueryProvider(ServiceID{3599}, indexOfTest(3599), IID_ITESTNAME), nullptr);
}

TEST(ServiceRegistry, DeclaredAndReportingProvidersOfOneServiceWithDefaultAndPolicies) {
    TestHost host(Only(TestPlugInFolder("services"), {"TestServices"}));
    auto registry = Registry();
    // The declared-only class first (declaration order), then the reporting one.
    ASSERT_EQ(registry->GetProviderCount(kTestService), 2);
    EXPECT_EQ(registry->GetProviderClass(kTestService, 0), kTestDeclaredBoss);
    EXPECT_EQ(registry->GetProviderClass(kTestService, 1), kTestPerQueryBoss);

    InterfacePtr<ITestName> declared(static_cast<ITestName*>(registry->QueryProvider(kTestService, 0, IID_ITESTNAME)));
    ASSERT_TRUE(declared);
    // Compares the characters; two equal C strings need not share an address.
    EXPECT_STREQ(declared->Name(), "declared");

    // The per-query provider calls itself the default and is made anew each time.
    InterfacePtr<IServiceProvider> a(
        static_cast<IServiceProvider*>(registry->QueryDefaultProvider(kTestService, IID_ISERVICEPROVIDER)));
    // Index 1 is the same class that the default query above picks, so a and b differ only in
    // being two queries.
    InterfacePtr<IServiceProvider> b(
        static_cast<IServiceProvider*>(registry->QueryProvider(kTestService, 1, IID_ISERVICEPROVIDER)));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(GetClass(a), kTestPerQueryBoss);
    // Both pointers are still held, so different addresses must mean two objects; had the first
    // been released, its memory could have been used again.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->IsDefaultServiceProvider());

    // Without a provider that calls itself the default, the first is taken.
    InterfacePtr<IResponder> first(
        static_cast<IResponder*>(registry->QueryDefaultProvider(ServiceID{3600}, IID_IRESPONDER)));
    EXPECT_TRUE(first);
    // Taking the first provider needs at least one: a service without providers gives null.
    EXPECT_EQ(registry->QueryDefaultProvider(ServiceID{0x7E06FF}, IID_IUNKNOWN), nullptr);
}

TEST(ServiceRegistry, ServicesInResourcesAreCheckedWhenRead) {
    struct Case {
        const char* json;
        const char* error;  // null: accepted
    } cases[] = {
        {R"({"classes":[{"id":"+1","services":["kStartupShutdownService","0x10",7]}]})", nullptr},
        {R"({"classes":[{"id":"+1","services":"kStartupShutdownService"}]})", "\"services\" must be an array"},
        {R"({"classes":[{"id":"+1","services":["kNoSuchService"]}]})", "unknown value \"kNoSuchService\""},
        {R"({"classes":[{"id":"+1","services":[0]}]})", "invalid service ID 0"},
        {R"({"classes":[{"id":"+1","services":["IID_ISESSION"]}]})", "unknown value"},  // not a service name
    };
    for (const Case& c : cases) {
        // The size is passed along with the text and leaves out the closing NUL.
        HostResourceFile file{"classes.json", c.json, std::strlen(c.json)};
        host::PlugInDeclarations out;
        std::string error;
        const bool ok = host::ReadResourceDeclarations(file, PluginID{0x7E0700}, out, &error);
        // A row without an error text must be accepted; the others must be refused with a message
        // that contains the text given.
        if (!c.error) {
            ASSERT_TRUE(ok) << error;
            // Guards the read of entry 0 on the next line.
            ASSERT_EQ(out.classes.size(), 1u);
            // A service may be given by name, as a hex string or as a plain number: "0x10" becomes
            // 16 and 7 stays 7, in the order written.
            EXPECT_EQ(out.classes[0].services,
                      (std::vector<ServiceID>{kStartupShutdownService, ServiceID{0x10}, ServiceID{7}}));
        } else {
            EXPECT_FALSE(ok) << c.json;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
