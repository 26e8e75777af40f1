// Corvane's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "core/startup/Startup.h"

// Holds no state: both calls forward to functions that work on the core globals.
class VNCVStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { StartCorvane(); }
    void Shutdown() override { StopCorvane(); }
};

REGISTER_IMPLEMENTATION(VNCVStartupShutdown, 0x1B9B0D);

// The same 0x1B9B00 is the prefix StartCorvane gives the batch processor.
DEFINE_PLUGIN("Corvane", 0x1B9B00)
