// Tabulon's start-up and shutdown service. Start-up reads the preferences
// block (defaults when the file is missing or not of this version) and
// writes it back at once; shutdown writes nothing.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "prefs/TabulonPrefs.h"

class TabulonStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override { ReadTabulonPrefs(); }
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(TabulonStartupShutdown, 0x13C707);

DEFINE_PLUGIN("Tabulon", 0x13C700)
