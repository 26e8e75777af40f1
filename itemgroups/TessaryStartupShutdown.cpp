// Tessary's start-up and shutdown service: the settings base is decided,
// the preferences read (and always written back) and the menu installed at
// start-up; nothing happens at shutdown.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "TessaryActions.h"
#include "TessaryPrefs.h"

class TessaryStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        DecideTessarySettingsBase();
        // The file is always written back; once is enough when the
        // defaults were written already (a failure shows one alert).
        if (!ReadTessaryPrefs()) WriteTessaryPrefs();
        InstallTessaryMenu();
    }
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(TessaryStartupShutdown, 0x129A07);

DEFINE_PLUGIN("Tessary", 0x129A00)
