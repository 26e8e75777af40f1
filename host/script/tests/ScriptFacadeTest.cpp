// The script-argument store and the facade's script-file check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "HostFolders.h"
#include "HostLog.h"
#include "IScriptArgs.h"
#include "IScriptFacade.h"
#include "ScriptFiles.h"
#include "SessionHelpers.h"
#include "TestHome.h"
#include "TestHost.h"

namespace fs = std::filesystem;

namespace {

using hosttest::Session;

// Tests how named script arguments are kept for the session, how script names are checked, and
// which files the facade agrees to resolve. The argument and folder tests first start a host with
// an empty plug-in list, because they reach their interfaces through the session; the name checks
// are free functions and run without a host. For the folder tests a fixture builds a real tree of
// folders, files and links and points the host's app folder at it before the test body starts the
// host. Results are judged by the returned code, the resolved path and the lines left in the host
// log.
hosttest::TestHost NoPlugIns() { return hosttest::TestHost(hosttest::Only(hosttest::TestPlugInFolder("script"), {})); }

TEST(ScriptArgs, KeepNamedTextsInSettingOrderUntilCleared) {
    auto host = NoPlugIns();
    InterfacePtr<IScriptArgs> args = Session<IScriptArgs>();
    ASSERT_TRUE(args);
    // Asks the session for the same interface by its bare number, which ties the ID to that value;
    // equal pointers show that both routes end at one object.
    InterfacePtr<IScriptArgs> byNumber(GetExecutionContextSession(), PMIID{30489});
    EXPECT_EQ(byNumber.get(), args.get());

    EXPECT_TRUE(args->GetNames().empty());
    const std::string big(5000, 'A');
    EXPECT_TRUE(args->Set("templateSource", "2D"));
    EXPECT_TRUE(args->Set("templateData", big));
    EXPECT_TRUE(args->Set("mode", "Catalog"));
    EXPECT_TRUE(args->Set("mode", "VDP")) << "a second set replaces the value and keeps the place";
    // An empty value still defines its name, while an empty name is refused, so the list below
    // holds "note" as its last entry and nothing for the refused call.
    EXPECT_TRUE(args->Set("note", ""));
    EXPECT_FALSE(args->Set("", "x"));
    EXPECT_EQ(args->GetNames(), (std::vector<std::string>{"templateSource", "templateData", "mode", "note"}));
    std::string value = "untouched";
    EXPECT_TRUE(args->Get("templateData", &value));
    EXPECT_EQ(value, big);
    EXPECT_TRUE(args->IsDefined("note"));
    // Names are matched with their case: "mode" is set, "Mode" is not.
    EXPECT_FALSE(args->IsDefined("Mode"));
    // A marker text, so that a failed Get that wrote to its output would show.
    value = "untouched";
    EXPECT_FALSE(args->Get("missing", &value));
    EXPECT_EQ(value, "untouched");
    // Compared while the store is filled; after Clear two unrelated empty lists would match as
    // well.
    EXPECT_EQ(Session<IScriptFacade>()->GetArguments(), args->GetAll());

    args->Clear();
    EXPECT_TRUE(args->GetNames().empty());
    EXPECT_FALSE(args->IsDefined("mode"));
}

TEST(ScriptFiles, APlainScriptNameHasNoFolderPartAndAScriptExtension) {
    for (const char* name : {"Report.jsx", "KVT Preprocessing.jsxbin", "a.b.jsx", "Grüße.jsx"}) {
        EXPECT_TRUE(IsPlainScriptName(name)) << name;
        EXPECT_TRUE(HasScriptExtension(name)) << name;
    }
    // Two dots in a row are enough for a refusal, even without a separator as in "a..b.jsx", and a
    // backslash counts as a separator like the slash.
    for (const char* name : {"", ".", "..", "a/b.jsx", "a\\b.jsx", "..jsx", "a..b.jsx", "/etc/x.jsx"})
        EXPECT_FALSE(IsPlainScriptName(name)) << name;
    // The explicit length of 6 keeps the embedded zero byte and what follows it; from a plain C
    // string the view would end after "a".
    EXPECT_FALSE(IsPlainScriptName(std::string_view("a\0.jsx", 6)));
    // The match is exact and on the last extension: upper case fails, "Report.jsx.txt" counts as
    // txt, and ".jsx" alone is a name without an extension.
    for (const char* name : {"Report.js", "Report.JSX", "Report.jsx.txt", "Report", ".jsx", "Report.jsxbin2"})
        EXPECT_FALSE(HasScriptExtension(name)) << name;
}

class ScriptFolders : public ::testing::Test {
protected:
    void SetUp() override {
        app = hosttest::TestHome::Current() / "app";
        // The last entry is a folder with a script's name, for the case where the name passes but
        // no file is behind it.
        for (const char* folder : {"Scripts/Scripts Panel/Brenmoor/Session", "Plug-Ins/Brenmoor/Options/VDP",
                                   "Plug-Ins/Brenmoor/Config", "Elsewhere", "Plug-Ins/Brenmoor/Options/VDP/dir.jsx"}) {
            fs::create_directories(app / folder);
        }
        for (const char* file : {"Scripts/Scripts Panel/Brenmoor/Session/a.jsx", "Plug-Ins/Brenmoor/Options/VDP/b.jsxbin",
                                 "Plug-Ins/Brenmoor/Config/c.jsx", "Elsewhere/d.jsx", "Plug-Ins/Brenmoor/Options/VDP/e.txt"})
            std::ofstream(app / file) << "//";
        // Both links sit inside a script folder but lead to Elsewhere, so a check of the
        // unresolved path alone would let them through.
        fs::create_symlink(app / "Elsewhere/d.jsx", app / "Plug-Ins/Brenmoor/Options/VDP/link.jsx");
        fs::create_directory_symlink(app / "Elsewhere", app / "Scripts/Away");
        host::SetAppFolderOverride(app.string());
    }
    void TearDown() override { host::SetAppFolderOverride(""); }

    // Resolves through the session's facade, so a host must be running. Whatever the caller asks
    // for, a result other than success must leave the found file empty.
    int32_t Resolve(const std::string& name, const fs::path& folder, IDFile* file = nullptr) {
        IDFile found;
        const int32_t result = Session<IScriptFacade>()->ResolveScriptFile(name, IDFile(folder.string()), &found);
        if (file) *file = found;
        if (result != kScriptResultSuccess) {
            EXPECT_TRUE(found.IsEmpty());
        }
        return result;
    }

    fs::path app;
};

TEST_F(ScriptFolders, ScriptsResolveOnlyInsideTheHostsScriptFolders) {
    auto host = NoPlugIns();
    IDFile file;
    EXPECT_EQ(Resolve("a.jsx", app / "Scripts/Scripts Panel/Brenmoor/Session", &file), kScriptResultSuccess);
    // The answer is the path with its links resolved, so the expected path is made canonical too;
    // the test home may itself lie behind a link.
    EXPECT_EQ(file.GetPath(), fs::canonical(app / "Scripts/Scripts Panel/Brenmoor/Session/a.jsx").string());
    EXPECT_EQ(Resolve("b.jsxbin", app / "Plug-Ins/Brenmoor/Options/VDP", &file), kScriptResultSuccess);
    // The folder and name are acceptable here, so the answer is "not found" rather than "refused".
    EXPECT_EQ(Resolve("missing.jsx", app / "Plug-Ins/Brenmoor/Options/VDP"), kScriptResultFileNotFound);
    EXPECT_EQ(Resolve("dir.jsx", app / "Plug-Ins/Brenmoor/Options/VDP"), kScriptResultFileNotFound)
        << "a folder is not a script file";

    struct Case {
        const char* name;
        fs::path folder;
    };
    // The refusal comes before any search for the file. The ninth folder climbs four levels from
    // VDP to the app folder, passes through Elsewhere and ends at Plug-Ins/Brenmoor, which holds
    // no b.jsxbin, yet the result is still a refusal and not "not found". c.jsx and d.jsx do exist
    // in the folders named, so their place alone decides.
    const Case refused[] = {
        {"../VDP/b.jsxbin", app / "Plug-Ins/Brenmoor/Options/VDP"},   // a separator and ".."
        {"..", app / "Plug-Ins/Brenmoor/Options/VDP"},
        {"/etc/passwd.jsx", app / "Plug-Ins/Brenmoor/Options/VDP"},   // an absolute path
        {"e.txt", app / "Plug-Ins/Brenmoor/Options/VDP"},             // another extension
        {"c.jsx", app / "Plug-Ins/Brenmoor/Config"},                  // not an options folder
        {"d.jsx", app / "Elsewhere"},                                 // outside every script folder
        {"d.jsx", app / "Scripts/Away"},                              // a link that leads out
        {"link.jsx", app / "Plug-Ins/Brenmoor/Options/VDP"},          // a script that leads out
        {"b.jsxbin", app / "Plug-Ins/Brenmoor/Options/VDP/../../../../Elsewhere/../Plug-Ins/Brenmoor"},
        {"a.jsx", app / "Plug-Ins"},
    };
    for (const Case& c : refused) {
        // Cleared for each case, so the one line expected below belongs to this call.
        ClearHostLog();
        EXPECT_EQ(Resolve(c.name, c.folder), kScriptResultRefused) << c.name << " in " << c.folder;
        const auto log = HostLogLines();
        ASSERT_EQ(log.size(), 1u) << c.name;
        EXPECT_NE(log[0].find("refused"), std::string::npos) << log[0];
    }
}

TEST_F(ScriptFolders, EveryResolutionIsLogged) {
    auto host = NoPlugIns();
    // Drops whatever starting the host logged, so that the three calls below account for the three
    // lines, in call order.
    ClearHostLog();
    Resolve("b.jsxbin", app / "Plug-Ins/Brenmoor/Options/VDP");
    Resolve("missing.jsx", app / "Plug-Ins/Brenmoor/Options/VDP");
    Session<IScriptFacade>()->WriteLogLine("from the script module");
    const auto log = HostLogLines();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_NE(log[0].find("b.jsxbin"), std::string::npos);
    EXPECT_NE(log[1].find("not found"), std::string::npos);
    EXPECT_EQ(log[2], "from the script module");
}

}  // namespace
