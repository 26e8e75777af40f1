// Shared set-up of the data-folder tests: a fake application folder and a
// roaming folder of the test's own, and (DataFolders) a host session with
// the Corvane plug-in loaded for its string tables (its start-up does not
// run) and a clean record of alerts and chooser calls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "HostFolders.h"
#include "TestHome.h"
#include "TestHost.h"
#include "core/AlertSeam.h"
#include "core/FileChooserSeam.h"
#include "records/SettingsFolders.h"

namespace datatest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// A fake application folder and a roaming folder of the running test's
// own, in force while the object lives; then the real ones again.
class OwnFolders {
public:
    OwnFolders() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        own = hosttest::TestHome::Current() / name;
        app = own / "app";
        roaming = own / "roaming";
        fs::create_directories(app / "Plug-Ins");
        fs::create_directories(roaming);
        host::SetAppFolderOverride(app.string());
        setenv("XDG_CONFIG_HOME", roaming.c_str(), 1);
    }
    ~OwnFolders() {
        host::SetAppFolderOverride("");
        setenv("XDG_CONFIG_HOME", (hosttest::TestHome::Current() / ".config").c_str(), 1);
        SettingsInPluginFolder = false;
    }
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;

    fs::path own;
    fs::path app;
    fs::path roaming;
};

class DataFolders : public ::testing::Test, protected OwnFolders {
protected:
    DataFolders() {
        DetectSettingsBase();
        maker = roaming / "Brenmoor";
        ClearRecordedAlerts();
        ClearRecordedChooserCalls();
    }

    fs::path maker;
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {"Corvane"}), false};
};

}  // namespace datatest
