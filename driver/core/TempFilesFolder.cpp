#include "TempFilesFolder.h"

#include <climits>
#include <cstdlib>

#include "DriverBuild.h"
#include "DriverFiles.h"
#include "DriverState.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "files/SettingsBase.h"
#include "memory/Pointers.h"

namespace {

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

}  // namespace

std::string ExpectedTempFilesFolder() {
    IDFile base;
    GetSettingsBase(&base);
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
