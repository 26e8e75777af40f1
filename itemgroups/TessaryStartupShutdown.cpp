// Tessary's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

class TessaryStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {}
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(TessaryStartupShutdown, 0x129A07);

DEFINE_PLUGIN("Tessary", 0x129A00)
