// Quadrix's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

class QDXMStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {}
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(QDXMStartupShutdown, 0x169B07);

DEFINE_PLUGIN("Quadrix", 0x169B00)
