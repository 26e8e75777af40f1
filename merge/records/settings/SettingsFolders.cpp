/*
 * Builds each path by taking a base folder and appending fixed names level by level.
 * DetectSettingsBase has to run before the getters that go through GetMakerFolder, because the
 * flag is false until then and they would answer with the roaming folder. The getters built on
 * GetMakerPluginFolder ignore the flag. A null out pointer makes a getter return without doing
 * anything.
 */
#include "records/settings/SettingsFolders.h"

#include "FileUtils.h"

bool SettingsInPluginFolder = false;

namespace {

constexpr const char* kMakerFolderName = "Brenmoor";
constexpr const char* kConfigFolderName = "Config";
constexpr const char* kProductFolderName = "Corvane";
constexpr const char* kOptionsFolderName = "Options";
constexpr const char* kRecordDefinitionsFileName = "Record Definitions";

void CreateLevel(const IDFile& folder) { FileUtils::CreateFolderIfNeeded(folder); }

// maker folder / `name`, creating both.
void MakerSubFolder(IDFile* folder, const char* name) {
    // The maker folder is created before the name is appended, because the same IDFile then moves
    // on to the child and no longer names the parent.
    GetMakerFolder(folder);
    CreateLevel(*folder);
    FileUtils::AppendPath(folder, name);
    CreateLevel(*folder);
}

}  // namespace

void DetectSettingsBase() {
    IDFile config;
    FileUtils::GetPlugInsFolder(&config);
    FileUtils::AppendPath(&config, kMakerFolderName);
    FileUtils::AppendPath(&config, kConfigFolderName);
    // A plain file named "Config" does not count; the base then stays the roaming folder.
    SettingsInPluginFolder = config.IsFolder();
}

void GetMakerFolder(IDFile* folder) {
    if (!folder) return;
    if (SettingsInPluginFolder)
        FileUtils::GetPlugInsFolder(folder);
    else
        FileUtils::GetAppRoamingDataFolder(folder, std::string());
    FileUtils::AppendPath(folder, kMakerFolderName);
}

void GetMakerPluginFolder(IDFile* folder) {
    if (!folder) return;
    FileUtils::GetPlugInsFolder(folder);
    FileUtils::AppendPath(folder, kMakerFolderName);
}

void GetCustomOptionsFolder(IDFile* folder) {
    if (!folder) return;
    GetMakerPluginFolder(folder);
    FileUtils::AppendPath(folder, kOptionsFolderName);
    FileUtils::AppendPath(folder, "Custom");
}

void GetModeOptionsFolder(int16_t productMode, IDFile* folder) {
    if (!folder) return;
    GetMakerPluginFolder(folder);
    FileUtils::AppendPath(folder, kOptionsFolderName);
    if (productMode == 0)
        FileUtils::AppendPath(folder, "VDP");
    else if (productMode == 1)
        FileUtils::AppendPath(folder, "Catalog");
}

void GetSettingsFolder(IDFile* folder) {
    if (folder) MakerSubFolder(folder, kConfigFolderName);
}

int16_t GetPlugInDataFolder(IDFile* folder, const char* name) {
    if (!folder) return 0;
    MakerSubFolder(folder, kProductFolderName);
    // Null counts as empty here. "TempFiles" gives "Brenmoor"/"Corvane"/"TempFiles" below the
    // base.
    if (name && name[0]) {
        FileUtils::AppendPath(folder, name);
        CreateLevel(*folder);
    }
    return 0;
}

void GetRecordDefinitionsFile(IDFile* file) {
    if (!file) return;
    MakerSubFolder(file, kProductFolderName);
    FileUtils::AppendPath(file, kRecordDefinitionsFileName);
}
