// A host with the PPML driver linked into the test, a scratch folder, the
// driver's alerts recorded, and xmllint's verdict on a written file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DriverAlerts.h"
#include "PlugInRegistration.h"
#include "TestHome.h"
#include "TestHost.h"
#include "ToolRun.h"

// Gives a PPML test a running host, a folder of its own and a list of the alerts raised.
// LinkedPPMLDriver hands this entry function to the host, so the driver must be linked into the
// test program. PPMLTest builds the host as a member, before SetUp runs, and SetUp then swaps in
// recording alert sinks that TearDown resets.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace ppmltest {

inline host::HostOptions LinkedPPMLDriver() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("CorvanePPML", GetPlugIn());
    return options;
}

// Binary mode keeps CR and CRLF as written; a file that cannot be opened reads as an empty string.
inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The unnamed stream closes at the end of the statement, so a reader on the next line finds
    // the bytes on disk.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Well-formed XML; the DOCTYPE's address is never fetched.
inline ::testing::AssertionResult WellFormed(const std::filesystem::path& path) {
    std::string out;
    const int code = hosttest::RunTool({"xmllint", "--noout", "--nonet", path.string()}, &out, 60, true);
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xmllint " << path << ": " << out.substr(0, 2000);
}

class PPMLTest : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedPPMLDriver()};
    std::filesystem::path dir;
    std::vector<std::string> alerts;
    void SetUp() override {
        // Process id plus test name keep parallel runs apart.
        dir = std::filesystem::temp_directory_path() /
              ("cvpd-ppml-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The sink captures this fixture, so TearDown must reset the sinks before the fixture is
        // destroyed.
        GetDriverAlertSinks().show = [this](const PMString& text, const PMString&, const PMString&,
                                            const PMString&) {
            alerts.push_back(text.GetUTF8String());
            return int16_t{1};
        };
        GetDriverAlertSinks().log = [](const std::string&) {};
    }
    void TearDown() override {
        ResetDriverAlertSinks();
        std::filesystem::remove_all(dir);
    }
};

}  // namespace ppmltest
