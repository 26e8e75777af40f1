#include "AdministratorDispatcher.h"
#include "AdministratorServices.h"
#include "FileUtils.h"
#include "IShellOpen.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace {

constexpr const char* kMakerFolderName = "Brenmoor";

// Decided at each start; true when the maker folder lies in "Plug-Ins".
bool MakerFolderInPlugIns = false;

}  // namespace

void DetectMakerFolderBase() {
    IDFile config;
    FileUtils::GetPlugInsFolder(&config);
    FileUtils::AppendPath(&config, kMakerFolderName);
    FileUtils::AppendPath(&config, "Config");
    MakerFolderInPlugIns = config.IsFolder();
}

void GetMakerFolder(IDFile* folder) {
    if (!folder) return;
    if (MakerFolderInPlugIns)
        FileUtils::GetPlugInsFolder(folder);
    else if (!FileUtils::GetAppRoamingDataFolder(folder, std::string()))
        return;  // no base: left empty
    FileUtils::AppendPath(folder, kMakerFolderName);
}

int16_t OpenSupportFolder() {
    IDFile folder;
    GetMakerFolder(&folder);
    // An absent folder would open nothing: it is made first.
    if (folder.GetPath().empty() || FileUtils::CreateFolderIfNeeded(folder, true) != 0) return kAdministratorFailure;
    InterfacePtr<IShellOpen> shell(GetExecutionContextSession(), IID_ISHELLOPEN);
    if (shell) shell->Open(folder.GetPath());
    return 0;
}
