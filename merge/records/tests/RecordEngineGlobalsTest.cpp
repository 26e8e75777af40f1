// The record engine's globals at start-up and shutdown, and making a
// definition current with its rule data handed to the rules stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DataFolderSupport.h"
#include "RecordTextSupport.h"
#include "bus/ModuleCodes.h"
#include "core/DocumentSettingsSeam.h"
#include "engine/bus/out/BusJobFlags.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "records/sources/RecordEngineGlobals.h"
#include "strings/PStrCopy.h"

namespace {

namespace fs = std::filesystem;
using recordtest::P;
using recordtest::Str;

// Two definitions in the text form that LoadSet writes to disk. Only "Ruled" carries rule data, as
// hex digits between quotes: 0A0B0C is expected back as the three bytes 0x0A, 0x0B and 0x0C.
constexpr const char* kRuledText =
    "\"Ruled\" recordDefinition;\r\n\tBRENMOORJNT signature;\r\n\t\"\r\n\t0A0B0C\r\n\t\" ruleSetData2;\r\n\r\n"
    "\"Second\" recordDefinition;\r\n\tBRENMOORJNT signature;\r\n\r\n";

// A host with the given plug-ins (the merge plug-in for its texts) and a
// data folder of the test's own.
class Globals : public ::testing::Test, protected datatest::OwnFolders {
protected:
    // The folders of OwnFolders and then the host are built before this body runs, so the settings
    // base is detected inside the test's own folders.
    explicit Globals(std::initializer_list<std::string> plugIns) : host(plugIns) {
        DetectSettingsBase();
        datatest::ClearShown();
        InitRecordEngineGlobals();
    }
    // The definition set and the engine's globals outlive a fixture object, so they are emptied
    // here for the next test. The host is a member and is destroyed only after this body, so these
    // calls still run with it alive.
    ~Globals() override {
        ClearRecordDefinitionSet(0);
        CloseAllDataSources();
        datatest::ClearShown();
    }

    // Writes the text where the engine looks for its definitions and loads it as the set. The path
    // assumes the roaming base, which holds because these tests create no "Config" folder among
    // the plug-ins. A failing ASSERT leaves only this helper; the calling test carries on.
    void LoadSet(const std::string& text) {
        const fs::path file = roaming / "Brenmoor" / "Corvane" / "Record Definitions";
        fs::create_directories(file.parent_path());
        datatest::WriteText(file, text);
        uint8_t unused = 0;
        uint8_t name[32] = {0};
        ASSERT_EQ(LoadRecordDefinitions(0, &unused, name, 0), 0);
    }

    static std::vector<std::string> Errors() { return datatest::AlertTexts("error alert"); }

    bustest::BusTestHost host;
};

class WithRules : public Globals {
protected:
    WithRules() : Globals({"OutsideRules", "Corvane"}) {}
    static InterfacePtr<standin::IStandInControl> Rules() { return bustest::BusTestHost::Control(IID_IRULESMODULE); }
    // Scripts the result for selector 2015, the one the engine uses to hand over rule data. It
    // must be set before the definition is made current, because that is when the call happens.
    static void Answer(int32_t result) {
        standin::ScriptedAnswer answer;
        answer.result = result;
        ASSERT_TRUE(Rules()->SetAnswer(2015, answer));
    }
};

class WithoutRules : public Globals {
protected:
    WithoutRules() : Globals({"Corvane"}) {}
};

TEST_F(WithRules, TheCurrentDefinitionsRuleDataGoesToTheRulesModule) {
    LoadSet(kRuledText);
    // Loading the set came first, so clearing here makes the count of one below cover just the
    // call under test.
    Rules()->ClearCalls();
    // The lookup ignores case: "ruled" finds "Ruled". The definition keeps its own spelling, while
    // the current name keeps the caller's.
    EXPECT_EQ(LoadRecordDefinitionAndRules(P("ruled")), 0);
    ASSERT_NE(CurrentRecordDefinition, nullptr);
    EXPECT_EQ(Str(CurrentRecordDefinition->name), "Ruled");
    EXPECT_EQ(Str(GetCurrentRecordDefinitionName()), "ruled");
    const auto calls = Rules()->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 2015);
    // Compares addresses, not text: the pointer at offset 48 must be that of the name inside the
    // definition, not of a copy or of the caller's "ruled".
    EXPECT_EQ(calls[0].RecordField<const uint8_t*>(48), CurrentRecordDefinition->name) << "the definition's own name";
    uint8_t* const block = CurrentRecordDefinition->ruleSetData2;
    // Behind the record stand a pointer to the rule block at offset 0 and its byte count at offset
    // 8, the latter being the size of the whole block.
    EXPECT_EQ(calls[0].BehindRecord<uint8_t*>(0), block);
    EXPECT_EQ(calls[0].BehindRecord<int32_t>(8), GetPtrSize(block));
    EXPECT_EQ(std::vector<uint8_t>(block, block + 3), (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));
    EXPECT_TRUE(Errors().empty());

    // An empty name takes the first definition of the set.
    EXPECT_EQ(LoadRecordDefinitionAndRules(P("")), 0);
    EXPECT_NE(CurrentRecordDefinition, nullptr);
    // With an empty argument the current name is taken from the definition found, unlike above,
    // where the caller's spelling was kept.
    EXPECT_EQ(Str(GetCurrentRecordDefinitionName()), Str(CurrentRecordDefinition->name));
    // A name the set lacks: kept, with no current definition and no call.
    Rules()->ClearCalls();
    EXPECT_EQ(LoadRecordDefinitionAndRules(P("Missing")), 0);
    EXPECT_EQ(CurrentRecordDefinition, nullptr);
    EXPECT_EQ(Str(GetCurrentRecordDefinitionName()), "Missing");
    EXPECT_TRUE(Rules()->Calls().empty());
}

TEST_F(WithRules, TheRulesModulesRefusalsAreShown) {
    LoadSet(kRuledText);
    struct Case {
        int32_t answer;
        std::vector<std::string> alerts;
    } cases[] = {
        {0, {}},
        {-1024, {"The rules module is of a version that cannot read the rules of this record definition."}},
        {-108, {"The rules module has not enough memory for the rules of this record definition."}},
        {-5, {"The rules module refused the rules of this record definition (error -5)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Alerts pile up across rows, so each row starts with none; otherwise the alerts of -1024
        // would still be counted at -108.
        datatest::ClearShown();
        Answer(c.answer);
        // The return value is 0 in each row: a refusal reaches the user as an alert, not the
        // caller as a status.
        EXPECT_EQ(LoadRecordDefinitionAndRules(P("Ruled")), 0);
        EXPECT_EQ(Errors(), c.alerts);
        EXPECT_NE(CurrentRecordDefinition, nullptr) << "current even when the module refuses";
    }
}

TEST_F(WithoutRules, AnAbsentRulesModuleShowsNothing) {
    LoadSet(kRuledText);
    EXPECT_EQ(LoadRecordDefinitionAndRules(P("Ruled")), 0);
    EXPECT_NE(CurrentRecordDefinition, nullptr);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WithoutRules, WithoutDefinitionsNothingIsCurrent) {
    // A stale name and status are planted so that the empty name and zero status below prove the
    // call resets both, even with no definitions loaded.
    CopyCStrToPStr(CurrentRecordDefinitionName, "Stale");
    EngineStatus = 12;
    EXPECT_EQ(LoadRecordDefinitionAndRules(P("")), 0);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(CurrentRecordDefinition, nullptr);
    EXPECT_EQ(GetCurrentRecordDefinitionName()[0], 0);
}

TEST_F(WithoutRules, StartUpAndShutdownOfTheGlobals) {
    EXPECT_EQ(EngineMonthNames[0].GetUTF8String(), "January");
    EXPECT_EQ(EngineMonthNames[11].GetUTF8String(), "December");
    // Start-up allocates each list as a handle of size 0. A null entry would mean there was no
    // start-up, as after the shutdown below.
    for (MemHandle list : MergeWorkBuffer.lists) {
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(GetHandleSize(list), 0);
    }
    LoadSet(kRuledText);
    LoadRecordDefinitionAndRules(P("Ruled"));
    // Gives the globals contents first, so that the zeros and nulls after CloseAllDataSources show
    // a real reset.
    DocumentSettingsCopy.number = 5;
    EngineStatus = 3;
    MergeWorkBuffer.buffer = NewPtr(64);
    ScheduleIndexFileRemoval("/nowhere/index", 0);

    CloseAllDataSources();
    EXPECT_EQ(GetCurrentRecordDefinitionName()[0], 0);
    EXPECT_EQ(CurrentRecordDefinition, nullptr);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(DocumentSettingsCopy.number, 0);
    EXPECT_EQ(MergeWorkBuffer.buffer, nullptr);
    EXPECT_EQ(MergeWorkBuffer.lists[0], nullptr);
    EXPECT_EQ(EngineWork.pendingRemovals, nullptr);

    BusJobFlags.automation = 1;
    BusJobFlags.showAlerts = 1;
    InitRecordEngineGlobals();
    EXPECT_EQ(BusJobFlags.automation, 0);
    EXPECT_EQ(BusJobFlags.showAlerts, 0);
    // The fixture's destructor still calls ClearRecordDefinitionSet and CloseAllDataSources after
    // this, so both have to cope with globals already freed.
    FreeRecordEngineGlobals();
    EXPECT_EQ(GetCurrentRecordDefinitionName()[0], 0);
}

}  // namespace
