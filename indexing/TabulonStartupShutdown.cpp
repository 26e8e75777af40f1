// Tabulon's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

class TabulonStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {}
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(TabulonStartupShutdown, 0x13C707);

DEFINE_PLUGIN("Tabulon", 0x13C700)
