#include "DriverStartup.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "DrawEventDispatcher.h"
#include "DriverBuild.h"
#include "DriverDrawHandler.h"
#include "DriverFiles.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PDFExportIDs.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "memory/Pointers.h"

namespace {

std::unique_ptr<DriverDrawHandler>& Handler() {
    static std::unique_ptr<DriverDrawHandler> handler;
    return handler;
}
DrawEventDispatcher* handlerDispatcher = nullptr;

std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// GetTempFilesPath: a1 receives a new platform path (freed here).
std::string AskTempFilesPath() {
    char* path = nullptr;
    ModuleReplyRecord reply{};
    reply.senderCode = kDriverBuild.moduleCode;
    ModuleArgsRecord args{};
    args.param[0] = &path;
    ModuleCallBlock call{kModulePresetNotHandled, 537, &reply, &args};
    GetDriverSender()(kCodeCorvane, &call);
    std::string text = path ? std::string(path) : std::string();
    if (path) DisposePtr(path);
    return text;
}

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

std::string ExpectedTempFilesFolder() {
    IDFile base;
    IDFile configBeside;
    FileUtils::GetAppFolder(&configBeside);
    for (const char* part : {"Plug-Ins", "Brenmoor", "Config"}) FileUtils::AppendPath(&configBeside, part);
    if (configBeside.IsFolder())
        FileUtils::GetPlugInsFolder(&base);
    else
        FileUtils::GetAppRoamingDataFolder(&base, "");
    for (const char* part : {"Brenmoor", "Corvane", "TempFiles"}) FileUtils::AppendPath(&base, part);
    return base.GetPath();
}

int16_t CleanTempFilesFolder() {
    const std::string named = AskTempFilesPath();
    if (named.empty()) return -1;
    // A folder named over the bus is emptied only when it is the one
    // "TempFiles" folder: never a root, a link or any other folder.
    const std::string canonical = Canonical(named);
    const std::string expected = Canonical(ExpectedTempFilesFolder());
    if (canonical.empty() || canonical == "/" || canonical != expected) return -1;
    ClearFolder(canonical, false, true);
    return 0;
}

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
