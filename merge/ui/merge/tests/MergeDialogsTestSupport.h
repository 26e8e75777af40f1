// What the merge dialog tests share: a host over the linked Corvane code
// with the copy-fit and rules stand-ins loaded (or absent), an in-memory
// definition set with the definition "Orders" in use, a temporary folder,
// and short ways to script the dialogs and read what they showed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "bus/ModuleCodes.h"
#include "IDialog.h"
#include "PlugInRegistration.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"

// Gives each merge dialog test a fresh host and a known definition set, and takes both down again.
// SetUp starts the host, links the plug-in through the entry point declared here, makes one
// definition current and creates a folder of the test's own. A test then passes JSON steps to
// Script, opens a dialog, and reads the recorded events through Unexpected or Alerts. The
// definition set, the current definition and EngineStatus are globals that outlive the host, so
// TearDown has to clear them.
PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace uimergetest {

// Builds a length-prefixed string in a zeroed 256-byte buffer, cutting the text at 255 bytes:
// "Orders" gives a 6 and then six characters. A pointer taken from a temporary result lasts only
// to the end of that statement.
inline std::vector<uint8_t> P(const std::string& text) {
    std::vector<uint8_t> p(256, 0);
    p[0] = static_cast<uint8_t>(std::min<std::size_t>(text.size(), 255));
    std::memcpy(p.data() + 1, text.data(), p[0]);
    return p;
}
// The caller must pass at most 255 bytes of text and room for one byte more than its length. Bytes
// after the copied text keep their old values.
inline void SetP(uint8_t* destination, const std::string& text) {
    destination[0] = static_cast<uint8_t>(text.size());
    std::memcpy(destination + 1, text.data(), text.size());
}
// The length comes from byte 0, so the text needs no terminator.
inline std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

// The calls the copy-fit stand-in took with `selector`, and the number
// each carried (at byte 4 of its record) into `numbers`.
inline std::size_t CopyFitCalls(int32_t selector, std::vector<int16_t>* numbers = nullptr) {
    auto control = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
    std::size_t n = 0;
    if (control)
        for (const auto& call : control->Calls())
            if (call.selector == selector) {
                ++n;
                // Numbers are appended, so whatever the caller's vector already held stays in
                // front of them.
                if (numbers) numbers->push_back(call.RecordField<int16_t>(4));
            }
    return n;
}

struct Modules {
    bool copyFit = false;
    bool rules = false;
};

class MergeDialogTest : public ::testing::Test {
protected:
    // With neither module asked for, the list is empty and only the linked plug-in is named to the
    // host.
    void StartHost(Modules modules = {}) {
        host::HostOptions options =
            modules.copyFit && modules.rules ? hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideCopyFit", "OutsideRules"})
            : modules.copyFit                ? hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideCopyFit"})
            : modules.rules                  ? hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideRules"})
                                             : hosttest::Only(bustest::OutsidePlugInFolder(), {});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        host_ = std::make_unique<hosttest::TestHost>(options);
        host::ui::Driver()->SetReportStream(nullptr);
    }
    void SetUp() override {
        StartHost();
        MakeSet();
        // The process id and the test name keep test runs side by side out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("corvane-ui-merge-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The definitions are cleared while the host is still up; host_.reset() must stay below
        // this.
        ClearRecordDefinitionSet(0);
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
        EngineStatus = 0;
        host_.reset();
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The old host is gone before the new one starts. The definition set is made again;
    // preferences are left to the caller.
    void RestartHost(Modules modules) {
        host_.reset();
        StartHost(modules);
        MakeSet();
    }
    void MakeSet() {
        ClearRecordDefinitionSet(0);
        RecordDefinitionSet* set = AllocateRecordDefinitionSet(P("Test Definitions").data());
        ASSERT_TRUE(set);
        LoadedRecordDefinitionSets = set;
        RecordDefinition* definition = nullptr;
        ASSERT_EQ(InsertNewRecordDefinition(set, P("Orders").data(), &definition, 0), 0);
        ASSERT_EQ(MakeRecordDefinitionCurrent(P("Orders").data(), 0), 0);
        EngineStatus = 0;
    }
    static RecordDefinition* Def() {
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(P("Orders").data(), &definition, 0);
        return definition;
    }
    std::string WriteFile(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = folder_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    static void Script(const std::string& json) { hosttest::LoadUIScript(json); }
    static std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }
    static std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) { return hosttest::UIEvents(kind); }
    static std::vector<host::ui::UIEvent> Alerts() { return Events(host::ui::UIEvent::Kind::Alert); }
    static std::string AlertTexts() {
        std::string all;
        for (const auto& alert : Alerts()) all += alert.text + "\n";
        return all;
    }
    static void ClearEvents() { host::ui::Driver()->ClearEvents(); }

    std::unique_ptr<hosttest::TestHost> host_;
    std::filesystem::path folder_;
};

}  // namespace uimergetest
