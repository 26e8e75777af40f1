/*
 * Chooses the folder that settings live under and builds configuration file paths from it.
 */
#include "files/SettingsBase.h"

#include "FileUtils.h"

void GetSettingsBase(IDFile* base) {
    if (!base) return;
    IDFile configBeside;
    FileUtils::GetAppFolder(&configBeside);
    // This path serves only as a probe; the base handed back is the plug-ins folder itself, not
    // "Config" inside it.
    for (const char* part : {"Plug-Ins", "Brenmoor", "Config"}) FileUtils::AppendPath(&configBeside, part);
    if (configBeside.IsFolder())
        FileUtils::GetPlugInsFolder(base);
    else
        FileUtils::GetAppRoamingDataFolder(base, "");
}

std::string ConfigFilePath(const std::string& fileName) {
    IDFile config;
    GetSettingsBase(&config);
    // Each folder is created before the next is appended, since it is the parent of the next.
    for (const char* part : {"Brenmoor", "Config"}) {
        FileUtils::AppendPath(&config, part);
        FileUtils::CreateFolderIfNeeded(config);
    }
    return config.GetPath() + "/" + fileName;
}
