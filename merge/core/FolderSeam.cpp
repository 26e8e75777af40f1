/*
 * Builds the engine's data folder path below a root picked by MakerFolder, creating each level
 * before the next is appended.
 */
#include "core/FolderSeam.h"

#include "FileUtils.h"

namespace {

IDFile MakerFolder() {
    IDFile config;
    FileUtils::GetPlugInsFolder(&config);
    FileUtils::AppendPath(&config, "Brenmoor");
    // Copied before "Config" is appended: that subfolder only decides whether this root is used,
    // and its parent is what gets returned.
    IDFile maker = config;
    FileUtils::AppendPath(&config, "Config");
    if (config.IsFolder()) return maker;
    FileUtils::GetAppRoamingDataFolder(&maker, std::string());
    FileUtils::AppendPath(&maker, "Brenmoor");
    return maker;
}

}  // namespace

int16_t GetEngineDataFolder(IDFile* folder, const std::string& name) {
    if (!folder) return 0;
    IDFile path = MakerFolder();
    FileUtils::CreateFolderIfNeeded(path, true);
    FileUtils::AppendPath(&path, "Corvane");
    FileUtils::CreateFolderIfNeeded(path);
    if (!name.empty()) {
        FileUtils::AppendPath(&path, name);
        FileUtils::CreateFolderIfNeeded(path);
    }
    *folder = path;
    return 0;
}
