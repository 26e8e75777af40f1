// Shared set-up of the reports tests: a host whose Corvane plug-in is the
// one linked into the test, with the real administrator plug-in and the
// bar-code and asset-fetch receivers loaded as recording fakes; a scratch
// folder; and stand-ins for the later owners of the placement and merge-kind seams.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDFile.h"
#include "IDialog.h"
#include "StandInControl.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIScript.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/state/records/JobSourceFile.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/AssetUseList.h"
#include "records/sources/RecordEngine.h"

namespace reportstest {

namespace fs = std::filesystem;

inline constexpr PMIID kQuadrixIID{0x169B00};
inline constexpr PMIID kAssetFetchIID{0x14D100};

// A fresh folder under the test's home, removed afterwards.
class Scratch {
public:
    Scratch() {
        static int counter = 0;
        const char* home = std::getenv("HOME");
        path_ = fs::path(home ? home : "/tmp") / ("reports-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(++counter));
        fs::remove_all(path_);
        fs::create_directories(path_);
        path_ = fs::canonical(path_);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& Path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file (and its folders).
    fs::path File(const std::string& relative, const std::string& text = "data") const {
        const fs::path file = path_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    fs::path path_;
};

// What ResolveAssetFile answered for a record's data text.
struct ResolvedAsset {
    std::string path;
    uint8_t found = 0;
    AssetLocation location;
};
// ResolveAssetFile for `dataText` against `document`, with an empty
// caller's folder; without `withLocation` the caller asks for no outcome.
ResolvedAsset ResolveDataText(const UIDRef& document, const std::string& dataText, int32_t httpMode, bool collect,
                              bool withLocation = true);


// Runs the actions (a script step's "do" list) on an open dialog of view
// `view`, as the user would; each failed action fails the test.
inline void PerformOnDialog(IDialog* dialog, int view, const std::string& actions) {
    std::vector<host::ui::UIStep> parsed;
    std::string error;
    ASSERT_TRUE(host::ui::ParseUIScript(R"([ { "dialog": )" + std::to_string(view) + R"(, "do": [ )" + actions +
                                            " ] } ]",
                                        &parsed, &error))
        << error;
    for (const auto& action : parsed.at(0).actions)
        EXPECT_TRUE(host::ui::Driver()->Perform(dialog, action, &error)) << error;
}

class ReportsHost : public ::testing::Test {
protected:
    ReportsHost();
    ~ReportsHost() override;

    static InterfacePtr<standin::IStandInControl> Control(PMIID iid) { return bustest::BusTestHost::Control(iid); }
    static std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) { return hosttest::UIEvents(kind); }
    static std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }

    fs::path plugIns_;
    std::unique_ptr<hosttest::TestHost> host_;
};

}  // namespace reportstest
