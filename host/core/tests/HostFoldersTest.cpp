// The host's folders: the application folder, "Plug-Ins" and "Scripts" beside
// it, the roaming data folder, and the settings-base rule the plug-ins build
// on them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FileTestSupport.h"
#include "FileUtils.h"
#include "HostFolders.h"
#include "TestHome.h"

using filetest::MakeFolders;
using filetest::Scratch;

namespace {

// Restores an environment variable when the test ends.
class EnvironmentValue {
public:
    explicit EnvironmentValue(const char* name) : name_(name) {
        const char* value = std::getenv(name);
        had_ = value != nullptr;
        if (had_) value_ = value;
    }
    ~EnvironmentValue() {
        if (had_) setenv(name_, value_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

class FakeAppFolder : public ::testing::Test {
protected:
    Scratch app;
    void SetUp() override { host::SetAppFolderOverride(app.Path()); }
    void TearDown() override { host::SetAppFolderOverride(""); }

    // The settings base as the plug-ins decide it at start-up: the host's
    // "Plug-Ins" folder when "Plug-Ins/Brenmoor/Config" exists there, else
    // the roaming folder.
    static IDFile SettingsBase() {
        IDFile configFolder;
        FileUtils::GetAppFolder(&configFolder);
        for (const char* part : {"Plug-Ins", "Brenmoor", "Config"}) FileUtils::AppendPath(&configFolder, part);
        IDFile base;
        if (configFolder.IsFolder()) {
            FileUtils::GetPlugInsFolder(&base);
        } else {
            EXPECT_TRUE(FileUtils::GetAppRoamingDataFolder(&base, ""));
        }
        return base;
    }
};

TEST(HostFolders, AppFolderIsTheFolderOfLayouthostWithItsPlugIns) {
    IDFile app;
    FileUtils::GetAppFolder(&app);
    EXPECT_TRUE(FileUtils::IsEqual(app, IDFile(CORVANE_BIN_DIR))) << app.GetPath();
    EXPECT_TRUE(IDFile(app.GetPath() + "/layouthost").Exists());
    IDFile plugIns;
    FileUtils::GetPlugInsFolder(&plugIns);
    EXPECT_TRUE(FileUtils::IsEqual(plugIns, IDFile(CORVANE_PLUGIN_DIR)));
    EXPECT_TRUE(plugIns.IsFolder());
    EXPECT_EQ(FileUtils::GetDirectorySeperator(), '/');
}

TEST_F(FakeAppFolder, ScriptsFoldersLieInTheAppFolder) {
    IDFile scripts;
    IDFile panel;
    FileUtils::GetScriptsFolder(&scripts);
    FileUtils::GetScriptsPanelFolder(&panel);
    EXPECT_EQ(scripts.GetPath(), app / "Scripts");
    EXPECT_EQ(panel.GetPath(), app / "Scripts/Scripts Panel");
}

TEST_F(FakeAppFolder, WithConfigBesideTheHostSettingsGoBelowPlugIns) {
    MakeFolders(app / "Plug-Ins/Brenmoor/Config");
    EXPECT_EQ(SettingsBase().GetPath(), app / "Plug-Ins");
}

TEST_F(FakeAppFolder, WithoutConfigSettingsGoBelowTheRoamingFolder) {
    // "Brenmoor" alone, without "Config", does not move the settings.
    MakeFolders(app / "Plug-Ins/Brenmoor/Options/VDP");
    const IDFile base = SettingsBase();
    EXPECT_EQ(base.GetPath(), (hosttest::TestHome::Current() / ".config").string());

    // The maker folder is created on first use there, level by level.
    IDFile maker = base;
    FileUtils::AppendPath(&maker, "Brenmoor");
    IDFile config = maker;
    FileUtils::AppendPath(&config, "Config");
    EXPECT_NE(FileUtils::CreateFolderIfNeeded(config), 0) << "a single level needs its parent";
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(maker), 0);
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(config), 0);
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(config), 0) << "an existing folder is fine";
    EXPECT_TRUE(config.IsFolder());

    // The option folders are still read beside the host.
    IDFile options;
    FileUtils::GetPlugInsFolder(&options);
    for (const char* part : {"Brenmoor", "Options", "VDP"}) FileUtils::AppendPath(&options, part);
    EXPECT_TRUE(options.IsFolder());
    std::filesystem::remove_all(maker.GetPath());
}

TEST(HostFolders, RoamingFolderFollowsXdgConfigHomeElseHomeConfig) {
    EnvironmentValue keepConfig("XDG_CONFIG_HOME");
    EnvironmentValue keepHome("HOME");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    IDFile folder;
    ASSERT_TRUE(FileUtils::GetAppRoamingDataFolder(&folder, ""));
    EXPECT_EQ(folder.GetPath(), "/elsewhere/config");
    ASSERT_TRUE(FileUtils::GetAppRoamingDataFolder(&folder, "Brenmoor"));
    EXPECT_EQ(folder.GetPath(), "/elsewhere/config/Brenmoor");

    // A relative value is not a valid XDG folder and is ignored, as is none.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    ASSERT_TRUE(FileUtils::GetAppRoamingDataFolder(&folder, ""));
    EXPECT_EQ(folder.GetPath(), "/home/someone/.config");
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(FileUtils::GetAppRoamingDataFolder(&folder, ""));
    EXPECT_EQ(folder.GetPath(), "/home/someone/.config");
}

TEST_F(FakeAppFolder, CreateFolderIfNeededWithParentsAndOverAFile) {
    IDFile deep(app / "a/b/c");
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(deep, true), 0);
    EXPECT_TRUE(deep.IsFolder());
    filetest::WriteText(app / "plain", "x");
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(app / "plain")), ENOTDIR);
    EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile(app / "plain/sub"), true), ENOTDIR);
}

}  // namespace
