// Administrator's start-up and shutdown service: the transfer library's
// global state lives from start-up to shutdown, so no transfer sets it up or
// tears it down on its own.
#include <curl/curl.h>

#include "AboutBrenmoorDialog.h"
#include "AdministratorServices.h"
#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"

class AdministratorStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override {
        curl_global_init(CURL_GLOBAL_ALL);
        DetectMakerFolderBase();
        InstallAboutBrenmoorCommand();
    }
    void Shutdown() override { curl_global_cleanup(); }
};

REGISTER_IMPLEMENTATION(AdministratorStartupShutdown, 0xFA4FE);

DEFINE_PLUGIN("Administrator", 0xFA400)
