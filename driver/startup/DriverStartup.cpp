#include "DriverStartup.h"

#include <memory>

#include "DrawEventDispatcher.h"
#include "DriverBuild.h"
#include "DriverDrawHandler.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PDFExportIDs.h"

namespace {

std::unique_ptr<DriverDrawHandler>& Handler() {
    static std::unique_ptr<DriverDrawHandler> handler;
    return handler;
}
DrawEventDispatcher* handlerDispatcher = nullptr;

// Unregisters the held handler (the dispatcher never keeps a destroyed
// one), then forgets it.
void DropDrawHandler() {
    if (Handler() && handlerDispatcher) Handler()->Unregister(*handlerDispatcher);
    handlerDispatcher = nullptr;
    Handler().reset();
}

// The driver dialogs read the English-UI flag; a language name the host
// cannot give leaves it as it was.
void ReadUILanguage() {
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!strings) return;
    const PMString name = strings->GetUILanguageName();
    if (name.IsEmpty()) return;
    Driver().englishUI = name.GetUTF8String() == "English";
}

}  // namespace

void DriverStartup(DrawEventDispatcher* dispatcher) {
    if (dispatcher) dispatcher->HandleOperation(kDrawEventStartupOp);
    // Without a dispatcher the handler is still created and held, only not
    // registered.
    DropDrawHandler();
    Handler() = std::make_unique<DriverDrawHandler>();
    if (dispatcher) {
        Handler()->Register(*dispatcher);
        handlerDispatcher = dispatcher;
    }
    ResetDriverGlobals();
    Driver().ownCode = kDriverBuild.moduleCode;
    CleanTempFilesFolder();
    IDFile configBeside;
    FileUtils::GetAppFolder(&configBeside);
    for (const char* part : {"Plug-Ins", "Brenmoor", "Config"}) FileUtils::AppendPath(&configBeside, part);
    Driver().settingsUnderPlugIns = configBeside.IsFolder();
    const std::string path = DriverPrefsPath();
    if (LoadDriverPrefs(path) == 0) SaveDriverPrefs(path);
    // Each start registers anew: the merge plug-in it starts beside knows
    // no driver yet.
    Driver().registrationDone = false;
    Driver().startupFinished = true;
    ReadUILanguage();
}

void DriverShutdown() {
    Driver().ownCode = 0;
    DropDrawHandler();
}

DriverDrawHandler* HeldDrawHandler() { return Handler().get(); }
bool DrawHandlerRegistered() { return handlerDispatcher != nullptr; }
