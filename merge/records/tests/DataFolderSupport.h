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
#include <vector>

#include "HostFolders.h"
#include "TestHome.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "records/settings/SettingsFolders.h"

namespace datatest {

namespace fs = std::filesystem;

// The host's record of what it showed: alerts, choosers.
inline std::vector<host::ui::UIEvent> ShownEvents(host::ui::UIEvent::Kind kind) {
    std::vector<host::ui::UIEvent> events;
    if (host::ui::IUIDriver* driver = host::ui::Driver())
        for (const host::ui::UIEvent& event : driver->Events())
            if (event.kind == kind) events.push_back(event);
    return events;
}
inline std::vector<host::ui::UIEvent> Alerts() { return ShownEvents(host::ui::UIEvent::Kind::Alert); }
// The texts of the alerts of one kind ("error alert", "warning alert").
inline std::vector<std::string> AlertTexts(const std::string& subject) {
    std::vector<std::string> texts;
    for (const host::ui::UIEvent& event : Alerts())
        if (event.subject == subject) texts.push_back(event.text);
    return texts;
}
// Forgets what was shown and scripted; unexpected alerts are not reported.
inline void ClearShown() {
    if (host::ui::IUIDriver* driver = host::ui::Driver()) {
        driver->ClearEvents();
        driver->ClearScript();
        driver->SetReportStream(nullptr);
    }
}
// The next chooser of `kind` ("open", "save") answers `file`.
inline void AnswerChooser(const std::string& kind, const std::string& file) {
    std::string error;
    const std::string step = R"([ { "choose": ")" + kind + R"(", "file": ")" + file + R"(" } ])";
    EXPECT_TRUE(host::ui::Driver()->LoadScript(step, &error)) << error;
}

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
    DataFolders() : DataFolders(hosttest::Only(hosttest::PlugInFolder(), {"Corvane"})) {}
    // A host of other options (a test that links the plug-in into itself).
    explicit DataFolders(host::HostOptions options) : host(std::move(options), false) {
        DetectSettingsBase();
        maker = roaming / "Brenmoor";
        ClearShown();
    }

    fs::path maker;
    hosttest::TestHost host;
};

}  // namespace datatest
