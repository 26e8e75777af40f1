// Pruvo's start-up and shutdown service.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

// Both hooks are empty, so the service does no work at either moment.
class PruvoStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {}
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(PruvoStartupShutdown, 0x11B802);

// Same value as kPruvoPrefix; keep them equal.
DEFINE_PLUGIN("Pruvo", 0x11B800)
