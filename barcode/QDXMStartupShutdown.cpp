// Quadrix's start-up and shutdown service. Start-up reads the preferences
// block (defaults when the file is missing or not Quadrix's), writes it back
// at once and installs the menu; shutdown writes nothing.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "core/QDXMActions.h"
#include "settings/QDXMPrefs.h"

class QDXMStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        ReadQuadrixPrefs();
        WriteQuadrixPrefs();
        InstallQuadrixMenu();
    }
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(QDXMStartupShutdown, 0x169B07);

DEFINE_PLUGIN("Quadrix", 0x169B00)
