// Settings and data folders: which base is chosen at start-up, that the
// choice holds, and which getters create which folders.
#include "DataFolderSupport.h"
#include "FileUtils.h"
#include "records/settings/SettingsFolders.h"

namespace fs = std::filesystem;

namespace {

// Runs a getter that takes just the output file and returns the path it filled in. Getters with
// further arguments are called directly.
std::string PathOf(void (*getter)(IDFile*)) {
    IDFile folder;
    getter(&folder);
    return folder.GetPath();
}

class SettingsFolders : public ::testing::Test, protected datatest::OwnFolders {};

TEST_F(SettingsFolders, ConfigInThePlugInsFolderAtStartUpMakesItTheBaseUntilTheNextStart) {
    // Must exist before DetectSettingsBase, since the base is decided in that call and not by the
    // getters.
    fs::create_directories(app / "Plug-Ins/Brenmoor/Config");
    DetectSettingsBase();
    EXPECT_TRUE(SettingsInPluginFolder);
    // The maker folder is the parent of "Config", not "Config" itself.
    EXPECT_EQ(PathOf(GetMakerFolder), (app / "Plug-Ins/Brenmoor").string());

    // Removing the folder while running changes nothing ...
    fs::remove_all(app / "Plug-Ins/Brenmoor/Config");
    IDFile temp;
    // Creates the folder under the plug-ins although "Config" is gone, which shows that the getter
    // follows the stored choice and does not look again.
    EXPECT_EQ(GetPlugInDataFolder(&temp, "TempFiles"), 0);
    EXPECT_EQ(temp.GetPath(), (app / "Plug-Ins/Brenmoor/Corvane/TempFiles").string());
    EXPECT_TRUE(fs::is_directory(temp.GetPath()));
    IDFile settings;
    // This getter makes a missing settings folder, so "Config" has to be removed a second time
    // before the next detection can choose the roaming folder.
    GetSettingsFolder(&settings);
    EXPECT_EQ(settings.GetPath(), (app / "Plug-Ins/Brenmoor/Config").string());
    EXPECT_FALSE(fs::exists(roaming / "Brenmoor"));

    // ... the next start decides again.
    fs::remove_all(app / "Plug-Ins/Brenmoor/Config");
    DetectSettingsBase();
    EXPECT_FALSE(SettingsInPluginFolder);
    EXPECT_EQ(PathOf(GetMakerFolder), (roaming / "Brenmoor").string());
}

TEST_F(SettingsFolders, WithoutConfigDataGoesToTheRoamingFolderAndOptionsStayBesideThePlugIns) {
    fs::create_directories(app / "Plug-Ins/Brenmoor/Options");  // a maker folder without "Config"
    DetectSettingsBase();
    EXPECT_FALSE(SettingsInPluginFolder);
    EXPECT_EQ(PathOf(GetMakerFolder), (roaming / "Brenmoor").string());
    IDFile file;
    GetRecordDefinitionsFile(&file);
    EXPECT_EQ(file.GetPath(), (roaming / "Brenmoor/Corvane/Record Definitions").string());

    const fs::path options = app / "Plug-Ins/Brenmoor/Options";
    // The options folders hang from the plug-ins folder even when the base is the roaming one.
    EXPECT_EQ(PathOf(GetMakerPluginFolder), (app / "Plug-Ins/Brenmoor").string());
    EXPECT_EQ(PathOf(GetCustomOptionsFolder), (options / "Custom").string());
    // Mode 0 and mode 1 have folders of their own; 2 and -1 stand for other values, which fall
    // back to the Options folder itself.
    const struct {
        int16_t mode;
        fs::path folder;
    } modes[] = {{0, options / "VDP"}, {1, options / "Catalog"}, {2, options}, {-1, options}};
    for (const auto& row : modes) {
        IDFile folder;
        GetModeOptionsFolder(row.mode, &folder);
        EXPECT_EQ(folder.GetPath(), row.folder.string()) << "mode " << row.mode;
        // Both getters must give the same folder for the same mode.
        GetCatalogOptionsFolder(row.mode, &folder);
        EXPECT_EQ(folder.GetPath(), row.folder.string()) << "mode " << row.mode;
    }
}

TEST_F(SettingsFolders, OnlyTheCreatingGettersMakeFolders) {
    DetectSettingsBase();
    const fs::path maker = roaming / "Brenmoor";
    // The paths are ignored here; what counts is that asking for them creates nothing. These calls
    // come first because the getters further down do create the maker folder.
    PathOf(GetMakerFolder);
    PathOf(GetCustomOptionsFolder);
    EXPECT_FALSE(fs::exists(maker));
    EXPECT_FALSE(fs::exists(app / "Plug-Ins/Brenmoor"));

    // A missing maker folder is made by the first preferences read or write.
    IDFile settings;
    GetSettingsFolder(&settings);
    EXPECT_TRUE(fs::is_directory(maker / "Config"));

    IDFile file;
    GetRecordDefinitionsFile(&file);
    // The getter makes the folder that holds the definitions file, but not the file.
    EXPECT_TRUE(fs::is_directory(maker / "Corvane"));
    EXPECT_FALSE(fs::exists(file.GetPath()));

    IDFile corvane;
    // An empty name gives the plug-in's data folder itself, with no subfolder added.
    GetPlugInDataFolder(&corvane, "");
    EXPECT_EQ(corvane.GetPath(), (maker / "Corvane").string());
    IDFile index;
    GetPlugInDataFolder(&index, "Index Files");
    EXPECT_TRUE(fs::is_directory(maker / "Corvane/Index Files"));
}

}  // namespace
