// A test plug-in that stands for an automated job: its start-up starts the
// TestDialogs job (which asks a modal question halfway), and its shutdown
// prints what the job logged, so a layouthost run shows how far it got.
#include <cstdio>

#include "CPMUnknown.h"
#include "ISession.h"
#include "IStartupShutdownService.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestUIInterfaces.h"

namespace {

class AutomationStartup : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        InterfacePtr<ITestJob> job(GetExecutionContextSession(), IID_ITESTJOB);
        if (job) job->Start(4, true);
    }
    void Shutdown() override {
        InterfacePtr<ITestUILog> log(GetExecutionContextSession(), IID_ITESTUILOG);
        if (log) std::printf("job log:\n%s", log->Text().c_str());
    }
};

REGISTER_IMPLEMENTATION(AutomationStartup, 0x7E5101);

}  // namespace

DEFINE_PLUGIN("TestAutomation", 0x7E5100)
