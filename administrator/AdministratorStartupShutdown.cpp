// Administrator's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

class AdministratorStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {}
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(AdministratorStartupShutdown, 0xFA4FE);

DEFINE_PLUGIN("Administrator", 0xFA400)
