// The output driver's start-up and shutdown service. One source builds the
// three drivers; CVPD_PREFIX and CVPD_PLUGIN_NAME come from the build's
// format definition.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

class CVPDStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {}
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(CVPDStartupShutdown, CVPD_PREFIX + 0xFE);

DEFINE_PLUGIN(CVPD_PLUGIN_NAME, CVPD_PREFIX)
