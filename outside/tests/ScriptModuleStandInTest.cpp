// The script module stand-in reads the host's script arguments through the
// script facade and records them with each script run (1201), beside the
// call's own values, and notes how the facade resolved the named file.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "BusTestSupport.h"
#include "HostFolders.h"
#include "IDFile.h"
#include "IScriptArgs.h"
#include "TestHome.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<ModuleRoute, 1> kRoutes{{{kCodeScript, IID_ISCRIPTMODULE}}};

using Named = std::vector<std::pair<std::string, std::string>>;

// A script run as the merge plug-in sends it: the name, its folder, and the
// answer's address and length.
int32_t RunScript(const std::string& name, const IDFile& folder) {
    unsigned char scriptName[256] = {static_cast<unsigned char>(name.size())};
    std::copy(name.begin(), name.end(), scriptName + 1);
    char* answer = nullptr;
    int32_t answerLength = 0;
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    args.param[0] = scriptName;
    args.param[1] = const_cast<IDFile*>(&folder);
    args.param[2] = &answer;
    args.param[3] = &answerLength;
    ModuleCallBlock block{kModulePresetNoAnswer, 1201, &reply, &args};
    RouteModuleCall(kRoutes, kCodeScript, 0, &block);
    return block.result;
}

InterfacePtr<IScriptArgs> Args() { return InterfacePtr<IScriptArgs>(GetExecutionContextSession(), IID_ISCRIPTARGS); }

class ScriptModule : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path app = hosttest::TestHome::Current() / "app";
        folder = IDFile((app / "Plug-Ins/Brenmoor/Options/Common").string());
        fs::create_directories(folder.GetPath());
        std::ofstream(fs::path(folder.GetPath()) / "KVT Preprocessing.jsxbin") << "compiled";
        host::SetAppFolderOverride(app.string());
    }
    void TearDown() override { host::SetAppFolderOverride(""); }

    IDFile folder;
};

TEST_F(ScriptModule, EachRunRecordsTheArgumentsOfThatRunWithTheCall) {
    bustest::BusTestHost host({"OutsideScript"});
    auto control = bustest::BusTestHost::Control(IID_ISCRIPTMODULE);
    ASSERT_TRUE(control);

    Args()->Clear();
    Args()->Set("mode", "VDP");
    RunScript("KVT Preprocessing.jsxbin", folder);
    // The editor run: a long template and a text beyond ASCII.
    const std::string data = std::string(5000, 'x') + "Grüße €";
    Args()->Clear();
    Args()->Set("templateSource", "2D");
    Args()->Set("templateData", data);
    RunScript("KVT 2D Template Editor.jsxbin", folder);
    // A later pre-processing run sees only what it set itself.
    Args()->Clear();
    Args()->Set("mode", "Catalog");
    RunScript("KVT Preprocessing.jsxbin", folder);

    const auto calls = control->Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].selector, 1201);
    EXPECT_EQ(calls[0].namedValues, (Named{{"mode", "VDP"}}));
    EXPECT_EQ(calls[0].behindArg[0][0], 24);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(calls[0].behindArg[0].data()) + 1, 24),
              "KVT Preprocessing.jsxbin");
    EXPECT_EQ(calls[0].Arg(2), &folder);
    EXPECT_EQ(calls[1].namedValues, (Named{{"templateSource", "2D"}, {"templateData", data}}));
    EXPECT_EQ(calls[2].namedValues, (Named{{"mode", "Catalog"}}));

    const auto notes = control->Notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "1201 script 0 " + fs::canonical(fs::path(folder.GetPath()) / "KVT Preprocessing.jsxbin").string());
    EXPECT_EQ(notes[1], "1201 script 29446");
}

TEST_F(ScriptModule, ANameThatLeadsOutOfItsFolderIsRefusedByTheFacade) {
    bustest::BusTestHost host({"OutsideScript"});
    auto control = bustest::BusTestHost::Control(IID_ISCRIPTMODULE);
    RunScript("../Common/KVT Preprocessing.jsxbin", folder);
    RunScript("KVT Preprocessing.jsxbin", IDFile("/tmp"));
    const auto notes = control->Notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "1201 script 4");
    EXPECT_EQ(notes[1], "1201 script 4");
}

}  // namespace
