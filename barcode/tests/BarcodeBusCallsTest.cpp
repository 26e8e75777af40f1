// What Quadrix sends: its router's table, the presence probes and queries of
// the merge plug-in (the real one, loaded or not), and the template editor
// run through the outside script module's stand-in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostFolders.h"
#include "IScriptArgs.h"
#include "QuadrixBusTestSupport.h"
#include "SessionHelpers.h"
#include "UIRecord.h"
#include "bus/ModuleRouter.h"
#include "service/QuadrixBusCalls.h"
#include "service/TemplateEditor.h"

namespace fs = std::filesystem;

namespace {

// Reads a Pascal string: byte 0 holds the length and the text follows without a terminator, so {3,
// 'o', 'l', 'd'} gives "old" and a zero length gives an empty string.
std::string BusCallPStrText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// An application folder of the test's own, with the template editor script
// in its fixed place when asked for.
class TemplateAppFolder {
public:
    // The folder is wiped first, so a script written by an earlier test cannot be found by one
    // that asks for none. The override is set before the early return, so both kinds of test look
    // in this folder and not in a real installation.
    explicit TemplateAppFolder(bool withScript) {
        app_ = hosttest::TestHome::Current() / "quadrix-app";
        fs::remove_all(app_);
        fs::create_directories(app_ / "Plug-Ins");
        host::SetAppFolderOverride(app_.string());
        if (!withScript) return;
        script_ = app_ / "Plug-Ins" / "Brenmoor" / "Options" / "VDP" / kTemplateEditorScriptName;
        fs::create_directories(script_.parent_path());
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before the test body starts.
        std::ofstream(script_) << "// editor";
    }
    // Runs also when an ASSERT_ leaves the test early, so the override does not outlast the test.
    // The folder itself stays until the next constructor wipes it.
    ~TemplateAppFolder() { host::SetAppFolderOverride(""); }
    // An empty path when the object was built without a script.
    const fs::path& Script() const { return script_; }

private:
    fs::path app_, script_;
};

}  // namespace

TEST(QuadrixRouter, SendsToItsFiveCodesOnlyAndLeavesOtherBlocksUntouched) {
    quadrixtest::QuadrixPeers peers({"Corvane", "Administrator", "OutsideRules", "OutsideScript"});
    struct Case {
        ModuleCode code;
        bool routed;
    };
    // Codes are compared with their case: ZvqL and ZVQl are two separate routed codes, while close
    // neighbours such as ZVQq and ZvqF must be turned away.
    const Case cases[] = {{MakeModuleCode("ZvqM"), true},  {MakeModuleCode("ZvqL"), true},
                          {MakeModuleCode("ZVQw"), true},  {MakeModuleCode("ZVQl"), true},
                          {MakeModuleCode("ZVQS"), true},  {MakeModuleCode("Zvq6"), false},
                          {MakeModuleCode("ZVQE"), false}, {MakeModuleCode("ZVQq"), false},
                          {MakeModuleCode("ZvqF"), false}, {MakeModuleCode("abcd"), false}};
    for (const Case& c : cases) {
        ModuleReplyRecord reply{};
        ModuleCallBlock block{kModulePresetNoAnswer, 987654, &reply, nullptr};
        // Copied before the call, so that a refused block can be compared byte for byte. A routed
        // block is left out of that comparison, since its receiver may write an answer into it.
        const ModuleCallBlock before = block;
        EXPECT_EQ(CallModule(c.code, 0, &block), c.routed ? 0 : -1) << c.code;
        if (!c.routed) EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0) << c.code;
    }
}

TEST(QuadrixRouter, TheMergePlugInsProbesAndQueriesWithoutIt) {
    quadrixtest::QuadrixPeers peers({});
    EXPECT_FALSE(IsVendoraModePresent());
    EXPECT_FALSE(IsCorvaneModePresent());
    // Starts with a text of its own, so the length of 0 checked below proves that the failed query
    // emptied the name.
    PStr255 name = {3, 'o', 'l', 'd'};
    EXPECT_EQ(QueryRecordDefinitionName(name), -1708);
    EXPECT_EQ(name[0], 0);
    // Without the plug-in this query fails with -1 and the other two with -1708, so a caller
    // should test for "not 0" and not for one code.
    EXPECT_EQ(QueryMergeFieldName(0, name), -1);
    // A failed kind query must leave the caller's variable alone; 9 is there to show it.
    int16_t kind = 9;
    const PStr255 field = {3, 'S', 'k', 'u'};
    EXPECT_EQ(QueryMergeFieldKind(field, &kind), -1708);
    EXPECT_EQ(kind, 9);
}

TEST(QuadrixRouter, TheMergePlugInsAnswersAboutItsRecordDefinition) {
    struct Field {
        int32_t index;
        int16_t result;
        const char* name;
        int16_t kind;
    };
    struct Case {
        bool installed;
        std::vector<Field> fields;  // in the merge plug-in's name order
    };
    // With no definition installed there is still one field, "Default Link". The last row of both
    // lists asks one index past the end, which must give -1 and an empty name.
    const Case cases[] = {
        {false, {{0, 0, "Default Link", 0}, {1, -1, "", 0}}},
        {true, {{0, 0, "Batch", 0}, {1, 0, "Photo", 4}, {2, 0, "Sku", 0}, {3, -1, "", 0}}},
    };
    for (const Case& c : cases) {
        quadrixtest::InstallCodesDefinition(c.installed);
        quadrixtest::QuadrixPeers peers({"Corvane"});
        EXPECT_TRUE(IsVendoraModePresent());
        EXPECT_TRUE(IsCorvaneModePresent());
        PStr255 name = {3, 'o', 'l', 'd'};
        EXPECT_EQ(QueryRecordDefinitionName(name), 0);
        EXPECT_EQ(BusCallPStrText(name), "Default Definition");
        for (const Field& f : c.fields) {
            PStr255 field = {0};
            EXPECT_EQ(QueryMergeFieldName(f.index, field), f.result) << f.index;
            EXPECT_EQ(BusCallPStrText(field), f.name) << f.index;
            // A failed index yields no name, so there is nothing to ask the kind of.
            if (f.result != 0) continue;
            // 9 is none of the expected kinds (0 and 4), so a query that returned 0 without
            // writing the kind would be noticed.
            int16_t kind = 9;
            EXPECT_EQ(QueryMergeFieldKind(field, &kind), 0) << f.name;
            EXPECT_EQ(kind, f.kind) << f.name;
        }
        int16_t kind = 9;
        const PStr255 missing = {4, 'N', 'o', 'n', 'e'};
        // A name the loaded plug-in does not know gives -6006, unlike the -1708 of a plug-in that
        // is absent; the kind stays unwritten in both cases.
        EXPECT_EQ(QueryMergeFieldKind(missing, &kind), -6006);
        EXPECT_EQ(kind, 9);
    }
    // Puts the shared definition back for later tests. The loop uses only EXPECT_ checks, so a
    // failed one does not skip this line.
    quadrixtest::InstallCodesDefinition(false);
}

TEST(QuadrixTemplateEditor, RunsTheFixedScriptWithTheDataAsItsArgumentOnly) {
    TemplateAppFolder app(true);
    quadrixtest::QuadrixPeers peers({"OutsideScript"});
    auto script = bustest::BusTestHost::Control(IID_ISCRIPTMODULE);
    ASSERT_TRUE(script);
    standin::ScriptedAnswer ran;
    ran.result = 0;
    ASSERT_TRUE(script->SetAnswer(1201, ran));
    // Text that would break out of a script it was pasted into.
    const std::string data = "QR\"); app.quit(); (\"\n~d013";
    const PMString given = PMString::FromUTF8(data, nullptr, PMString::kNoTranslate);
    EXPECT_EQ(RunTemplateEditor(&given), 0);
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
    ASSERT_EQ(script->Calls().size(), 1u);
    const standin::RecordedCall call = script->Calls()[0];
    EXPECT_EQ(call.selector, 1201);
    EXPECT_EQ(call.preset, -1);
    // The vectors are compared whole, so the order of the arguments counts and an extra one fails
    // the test.
    const std::vector<std::pair<std::string, std::string>> expected = {{"templateSource", "2D"},
                                                                       {"templateData", data}};
    EXPECT_EQ(call.namedValues, expected);
    ASSERT_EQ(script->Notes().size(), 1u);
    // The note holds the script file's path and none of the data, which shows that the text
    // travelled only as an argument.
    EXPECT_EQ(script->Notes()[0], "1201 script 0 " + app.Script().string());

    // A null text hands an empty argument; the arguments of an earlier run
    // are cleared first.
    hosttest::Session<IScriptArgs>()->Set("leftOver", "1");
    EXPECT_EQ(RunTemplateEditor(nullptr), 0);
    const std::vector<std::pair<std::string, std::string>> empty = {{"templateSource", "2D"}, {"templateData", ""}};
    EXPECT_EQ(script->Calls().back().namedValues, empty);
}

TEST(QuadrixTemplateEditor, AFailingRunIsShownWithTheScriptsName) {
    // No script file exists in any of the three cases, so the different alerts come from the
    // module's answer or absence and not from the folder.
    TemplateAppFolder app(false);
    struct Case {
        bool moduleLoaded;
        int32_t answer;
        int16_t result;
        const char* alert;
    };
    // The module's code is returned as it is, but 29446 alone has the "not found" wording. With no
    // module loaded the answer column is unused and the result is -1.
    const Case cases[] = {
        {true, 29446, 29446, "The script \"KVT 2D Template Editor.jsxbin\" was not found"},
        {true, 5, 5, "The script \"KVT 2D Template Editor.jsxbin\" could not be run."},
        {false, 0, -1, "The script \"KVT 2D Template Editor.jsxbin\" could not be run."},
    };
    for (const Case& c : cases) {
        // Held by pointer so that the peers of one case are gone before the next case makes its
        // own. The list type is spelled out because make_unique cannot deduce it from braces.
        std::unique_ptr<quadrixtest::QuadrixPeers> peers = c.moduleLoaded
            ? std::make_unique<quadrixtest::QuadrixPeers>(std::initializer_list<std::string>{"OutsideScript"})
            : std::make_unique<quadrixtest::QuadrixPeers>(std::initializer_list<std::string>{});
        if (c.moduleLoaded) {
            standin::ScriptedAnswer answer;
            answer.result = c.answer;
            ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISCRIPTMODULE)->SetAnswer(1201, answer));
        }
        const PMString data("x", PMString::kNoTranslate);
        EXPECT_EQ(RunTemplateEditor(&data), c.result) << c.answer;
        const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
        ASSERT_EQ(alerts.size(), 1u) << c.answer;
        EXPECT_EQ(alerts[0].subject, "error alert");
        // rfind from position 0 is a prefix test: the alert must begin with this text but may go
        // on after it.
        EXPECT_EQ(alerts[0].text.rfind(c.alert, 0), 0u) << alerts[0].text;
    }
}
