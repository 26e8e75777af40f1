// Quadrix's start-up and shutdown service. Start-up reads the preferences
// block (defaults when the file is missing or not Quadrix's), writes it back
// at once, installs the menu and reports the plug-in to the merge plug-in
// (which the host starts earlier: plug-ins start in the order of their file
// names); shutdown writes nothing.
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "core/QDXMActions.h"
#include "service/QuadrixBusCalls.h"
#include "settings/QDXMPrefs.h"

class QDXMStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        ReadQuadrixPrefs();
        WriteQuadrixPrefs();
        InstallQuadrixMenu();
        ReportQuadrixToMergePlugIn();
    }
    void Shutdown() override {}
};

REGISTER_IMPLEMENTATION(QDXMStartupShutdown, 0x169B07);

DEFINE_PLUGIN("Quadrix", 0x169B00)
