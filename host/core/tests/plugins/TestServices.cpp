// A test plug-in with service providers (one with many IDs and a
// responder, one declared only in its resources, one per query), an
// error-string service, a start-up interface that provides no start-up
// service, observers and a subject.
#include <string>

#include "CErrorStringService.h"
#include "CObserver.h"
#include "CPMUnknown.h"
#include "CResponder.h"
#include "CServiceProvider.h"
#include "CreateObject.h"
#include "IApplication.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestInterfaces.h"
#include "TestLog.h"
#include "TestServiceInterfaces.h"

namespace {

// Appends a line to the log found under IID_ITESTSERVICESLOG, or drops it when there is none; the
// responder, the start-up object and the observers below all report through it. The providers
// answer queries about their service IDs, while the observers attach to the application's subject
// and log each update they receive. Tests can therefore read from one text which objects were
// called and in what order.
void Write(const std::string& line) {
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTSERVICESLOG);
    if (log) log->Append(line.c_str());
}

class DocWatchServiceProvider : public CServiceProvider {
public:
    // Both ends of the range are included: 3594 to 3610 gives 17 IDs. GetServiceID relies on the
    // list being non-empty, as front() on an empty one is undefined.
    explicit DocWatchServiceProvider(IPMUnknown* boss) : CServiceProvider(boss) {
        for (uint32_t id = kFirstDocSignal; id <= kLastDocSignal; ++id) ids_.push_back(ServiceID{id});
    }
    PMString GetName() const override { return PMString("Test DocWatch Responder Service", PMString::kNoTranslate); }
    ServiceID GetServiceID() const override { return ids_.front(); }
    bool HasMultipleIDs() const override { return true; }
    // Appends to the caller's list and leaves what it already holds.
    void GetServiceIDs(K2Vector<ServiceID>& ids) const override { ids.insert(ids.end(), ids_.begin(), ids_.end()); }

private:
    K2Vector<ServiceID> ids_;
};

class DocWatchResponder : public CResponder {
public:
    using CResponder::CResponder;
    // Logs the ID that was signalled, which tells the 17 services apart although one responder
    // serves them.
    void Respond(ISignalMgr* signal) override { Write("respond " + std::to_string(signal->GetServiceID().Get())); }
};

class Declared : public CPMUnknown<ITestName> {
public:
    using CPMUnknown::CPMUnknown;
    const char* Name() const override { return "declared"; }
};

class PerQueryProvider : public CServiceProvider {
public:
    explicit PerQueryProvider(IPMUnknown* boss) : CServiceProvider(boss, kTestService) {}
    bool IsDefaultServiceProvider() const override { return true; }
    InstantiationPolicy GetInstantiationPolicy() const override { return kInstancePerQuery; }
};

constexpr CErrorStringService::Entry kErrors[] = {
    {0x7E0600, "0x7e0600kTestNothingThereErrorKey"},
    {0x7E0603, "0x7e0600kTestSameFileErrorKey"},
};

class ErrorStrings : public CErrorStringService {
public:
    explicit ErrorStrings(IPMUnknown* boss) : CErrorStringService(boss, PluginID{0x7E0600}, kErrors) {}
};

// Implements the start-up interface only; a "stray" line in the log means that something called
// it.
class StrayStartup : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { Write("stray start"); }
    void Shutdown() override { Write("stray stop"); }
};

// Yields an empty pointer when there is no session or no application. It is looked up afresh for
// each attach and detach, so the observers keep no pointer to the subject.
InterfacePtr<ISubject> ApplicationSubject() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return InterfacePtr<ISubject>(app, IID_ISUBJECT);
}

std::string Describe(const char* who, MessageID change, ProtocolID protocol, IPMUnknown* changedBy) {
    std::string line = std::string(who) + " " + std::to_string(change.Get()) + " " + std::to_string(protocol.Get());
    // The class of the changing object is added only when one is given: change 5 under protocol 7
    // reads "observer 5 7", and with a changer of class 9 "observer 5 7 by 9".
    if (changedBy) line += " by " + std::to_string(GetClass(changedBy).Get());
    return line;
}

// Follows the application subject for kTestProtocol.
class Observer : public CObserver {
public:
    using CObserver::CObserver;
    void AutoAttach() override { AttachTo(ApplicationSubject(), kTestProtocol); }
    // Must name the same subject and protocol as AutoAttach, or the attachment would stay.
    void AutoDetach() override { DetachFrom(ApplicationSubject(), kTestProtocol); }
    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        Write(Describe("observer", change, protocol, changedBy));
    }
};

// Sits under its own interface ID and detaches itself on its first update.
class SelfDetachingObserver : public CObserver {
public:
    // The separate ID lets this observer be told apart from one under the default observer ID.
    explicit SelfDetachingObserver(IPMUnknown* boss) : CObserver(boss, IID_ITESTSELFDETACH) {}
    void AutoAttach() override { AttachTo(ApplicationSubject(), kTestProtocol); }
    void AutoDetach() override { DetachFrom(ApplicationSubject(), kTestProtocol); }
    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        Write(Describe("self-detaching", change, protocol, changedBy));
        // Detaches while the subject is still delivering the update, after the line is logged, so
        // a single "self-detaching" line is expected per attachment.
        AutoDetach();
    }
};

REGISTER_IMPLEMENTATION(TestLog, 0x7E0601);
REGISTER_IMPLEMENTATION(DocWatchServiceProvider, 0x7E0602);
REGISTER_IMPLEMENTATION(DocWatchResponder, 0x7E0603);
REGISTER_IMPLEMENTATION(Declared, 0x7E0604);
REGISTER_IMPLEMENTATION(PerQueryProvider, 0x7E0605);
REGISTER_IMPLEMENTATION(ErrorStrings, 0x7E0606);
REGISTER_IMPLEMENTATION(StrayStartup, 0x7E0607);
REGISTER_IMPLEMENTATION(Observer, 0x7E0608);
REGISTER_IMPLEMENTATION(SelfDetachingObserver, 0x7E0609);

}  // namespace

DEFINE_PLUGIN("TestServices", 0x7E0600)
