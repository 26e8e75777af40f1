// A test plug-in: a boss with two implementations, an add-in on the session,
// a start-up service, and one number used in three ID namespaces.
#include <string>

#include "CPMUnknown.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestInterfaces.h"
#include "TestLog.h"

namespace {

// Supplies small implementations whose fixed answers show which one was reached, and registers
// them each under its own implementation ID. Counter and WidgetName raise this shared count when
// built and lower it when destroyed, and Live reports it, so leaked objects show up as a count
// that stays high. The start-up service leaves its traces in the session's log through Write.
int gLive = 0;

class Counter : public CPMUnknown<ITestCounter> {
public:
    explicit Counter(IPMUnknown* boss) : CPMUnknown(boss) { ++gLive; }
    ~Counter() { --gLive; }
    int Increment() override { return ++count_; }

private:
    // Belongs to one object, so a new Counter starts again and its first Increment returns 1.
    int count_ = 0;
};

class WidgetName : public CPMUnknown<ITestName> {
public:
    explicit WidgetName(IPMUnknown* boss) : CPMUnknown(boss) { ++gLive; }
    ~WidgetName() { --gLive; }
    const char* Name() const override { return "widget"; }
};

// Answers the same interface as WidgetName with another text, and does not take part in gLive.
class DerivedName : public CPMUnknown<ITestName> {
public:
    using CPMUnknown::CPMUnknown;
    const char* Name() const override { return "derived"; }
};

class Greeting : public CPMUnknown<ITestGreeting> {
public:
    using CPMUnknown::CPMUnknown;
    const char* Greet() const override { return "hello from TestAlpha"; }
};

class Live : public CPMUnknown<ITestLive> {
public:
    using CPMUnknown::CPMUnknown;
    int LiveImplementations() const override { return gLive; }
};

// Looks the log up on each call and drops the line when the session offers none.
void Write(const char* line) {
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTLOG);
    if (log) log->Append(line);
}

class StartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { Write("TestAlpha start"); }
    void Shutdown() override { Write("TestAlpha stop"); }
};

class Shared : public CPMUnknown<ITestName> {
public:
    using CPMUnknown::CPMUnknown;
    const char* Name() const override { return "shared number"; }
};

REGISTER_IMPLEMENTATION(Counter, 0x7E0101);
REGISTER_IMPLEMENTATION(WidgetName, 0x7E0102);
REGISTER_IMPLEMENTATION(Greeting, 0x7E0103);
REGISTER_IMPLEMENTATION(TestLog, 0x7E0104);
REGISTER_IMPLEMENTATION(StartupShutdown, 0x7E0105);
REGISTER_IMPLEMENTATION(Live, 0x7E0106);
REGISTER_IMPLEMENTATION(DerivedName, 0x7E0107);
// The shared constant, 0x1B9B07, lies outside the 0x7E01xx run used above.
REGISTER_IMPLEMENTATION(Shared, kSharedNumber);

}  // namespace

DEFINE_PLUGIN("TestAlpha", 0x7E0100)
