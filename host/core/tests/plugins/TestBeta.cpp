// A second good test plug-in: its start-up service logs after TestAlpha's.
#include "CPMUnknown.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestInterfaces.h"

namespace {

// Logs this plug-in's start and stop to the session log that is found under IID_ITESTLOG. The
// plug-in registers no log of its own, so without one on the session its lines are dropped
// silently.
void Write(const char* line) {
    InterfacePtr<ITestLog> log(GetExecutionContextSession(), IID_ITESTLOG);
    if (log) log->Append(line);
}

class StartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { Write("TestBeta start"); }
    void Shutdown() override { Write("TestBeta stop"); }
};

REGISTER_IMPLEMENTATION(StartupShutdown, 0x7E0201);

}  // namespace

DEFINE_PLUGIN("TestBeta", 0x7E0200)
