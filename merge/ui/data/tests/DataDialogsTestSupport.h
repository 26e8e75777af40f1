// What the record-definition dialog tests share: a host over the linked
// Corvane code (optionally with the SQL and HTTP data-source stand-ins), an
// in-memory definition set with one definition in use, and short ways to
// set and read that definition.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "IDialog.h"
#include "PlugInRegistration.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace uidatatest {

inline std::vector<uint8_t> P(const std::string& text) {
    std::vector<uint8_t> p(256, 0);
    p[0] = static_cast<uint8_t>(std::min<std::size_t>(text.size(), 255));
    std::memcpy(p.data() + 1, text.data(), p[0]);
    return p;
}
inline void SetP(uint8_t* destination, const std::string& text) {
    destination[0] = static_cast<uint8_t>(text.size());
    std::memcpy(destination + 1, text.data(), text.size());
}

// Stores the extraction record `name` on `field` in the current definition.
inline void PutLink(const std::string& name, const std::string& field) {
    ExtractionRecordEdit edit{};
    SetP(edit.name, name);
    SetP(edit.record.name, name);
    SetP(edit.record.field, field);
    edit.action = kEditPut;
    ASSERT_EQ(EditCurrentExtractionRecord(&edit, 0), 0);
}
inline std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

struct HostModules {
    bool sql = false;
    bool http = false;
    bool rules = false;  // alone: the rules stand-in without the data sources
};

class DataDialogTest : public ::testing::Test {
protected:
    void StartHost(HostModules modules = {}) {
        std::vector<std::string> names;
        if (modules.sql) names.push_back("OutsideSql");
        if (modules.http) names.push_back("OutsideHttp");
        host::HostOptions options = hosttest::Only(bustest::OutsidePlugInFolder(), {});
        if (!names.empty()) {
            options = names.size() == 2 ? hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideSql", "OutsideHttp"})
                      : modules.sql     ? hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideSql"})
                                        : hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideHttp"});
        }
        if (modules.rules) options = hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideRules"});
        options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
        host_ = std::make_unique<hosttest::TestHost>(options);
        host::ui::Driver()->SetReportStream(nullptr);
    }

    void SetUp() override {
        StartHost();
        MakeSet();
    }
    void TearDown() override {
        ClearRecordDefinitionSet(0);
        std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
        CurrentRecordDefinition = nullptr;
        EngineStatus = 0;
        host_.reset();
    }

    // A fresh set holding the definition "Orders", which is in use.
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
    // Restarts the host with other modules and a fresh set (the plug-in
    // frees its definitions when it stops).
    void RestartHost(HostModules modules) {
        host_.reset();
        StartHost(modules);
        MakeSet();
    }

    static RecordDefinition* Def() {
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(P("Orders").data(), &definition, 0);
        return definition;
    }

    static void Script(const std::string& json) { hosttest::LoadUIScript(json); }
    static std::string Unexpected() { return hosttest::UnexpectedUIEvents(); }
    static std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) { return hosttest::UIEvents(kind); }
    static std::vector<host::ui::UIEvent> Alerts() { return Events(host::ui::UIEvent::Kind::Alert); }
    static void ClearEvents() { host::ui::Driver()->ClearEvents(); }

    std::unique_ptr<hosttest::TestHost> host_;
};

}  // namespace uidatatest
