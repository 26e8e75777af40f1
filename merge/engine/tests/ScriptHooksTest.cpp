// The script hooks: finding menu scripts, the session scripts in their
// folder, and the pre-processing scripts through the hooks of the merge
// start, the output preparation, the driver's document build and the
// output run, with the script module as its stand-in (or absent).
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "IScriptArgs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MergeRunSupport.h"
#include "StandInControl.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/run/MergeRun.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "records/settings/JobLog.h"
#include "records/settings/MergeModuleMode.h"
#include "reports/scripts/ScriptHookInstall.h"
#include "reports/scripts/ScriptHooks.h"

namespace {

namespace fs = std::filesystem;
using runtest::MergeRunTest;

// Expected alerts are built from the same string table as the real ones, so the tests do not
// depend on the wording or on the language in use.
std::string Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text.GetUTF8String();
}

class ScriptHooksTest : public MergeRunTest {
protected:
    explicit ScriptHooksTest(std::initializer_list<std::string> standIns = {"OutsideScript"})
        : MergeRunTest(standIns) {}
    fs::path Options(const std::string& child) const { return app / "Plug-Ins" / "Brenmoor" / "Options" / child; }
    static void Write(const fs::path& file) {
        // Missing parent folders are made too, so a path such as "c.jsx/inner.jsx" yields a folder
        // that bears a script's name, which the lookups must not take for a script.
        fs::create_directories(file.parent_path());
        datatest::WriteText(file, "// script\n");
    }
    static InterfacePtr<standin::IStandInControl> Script() {
        return bustest::BusTestHost::Control(IID_ISCRIPTMODULE);
    }
    // The names the script module was asked to run, in order.
    static std::vector<std::string> RunNames() {
        std::vector<std::string> names;
        for (const standin::RecordedCall& call : Script()->Calls()) {
            // The name is a Pascal string: its first byte is the length and the characters follow,
            // so "b.jsx" is a 5 and then five characters. Calls with another selector, or with
            // nothing recorded behind the first argument, are left out.
            const std::vector<uint8_t>& name = call.behindArg[0];
            if (call.selector == 1201 && !name.empty())
                names.emplace_back(reinterpret_cast<const char*>(name.data() + 1), name[0]);
        }
        return names;
    }
    // Sets what the module gives back for selector 1201, and it holds for every later run until it
    // is set again. A null text means no answer block at all, while an empty string is a block of
    // length 0; the preprocessing test uses both. The text goes out through argument 3 and its
    // length through argument 4.
    static void Answer(int32_t result, const char* text) {
        standin::ScriptedAnswer answer;
        answer.result = result;
        if (text) {
            standin::ScriptedText block;
            block.pointerIndex = 3;
            block.lengthTarget = standin::Target::kBehindArg;
            block.lengthIndex = 4;
            block.cHeap = true;
            block.text = text;
            answer.texts.push_back(block);
        }
        ASSERT_TRUE(Script()->SetAnswer(1201, answer));
    }
};

TEST_F(ScriptHooksTest, MenuScriptsAreFoundModeFolderFirstAndSourceBeforeCompiled) {
    const fs::path outside = own / "elsewhere" / "Report.jsx";
    // The file must exist, so that the link made to it at the end is refused for where it leads
    // and not for being broken.
    Write(outside);
    // Mode 0 looks in VDP and mode 1 in Catalog, then in Custom. The folder weighs more than the
    // form: a compiled script in VDP beats a source script in Custom. Within one folder, asking
    // for ".jsxbin" gives the ".jsx" if there is one. Names with a path in them, folders and
    // scripts in Common are not found, which gives 29446.
    struct Case {
        int line;
        int16_t mode;
        std::vector<std::string> files;  // below Options
        const char* asked;
        int16_t status;
        const char* folder;  // below Options
        const char* name;
    } cases[] = {
        {__LINE__, 0, {"Custom/Report.jsx", "VDP/Report.jsxbin"}, "Report.jsxbin", 0, "VDP", "Report.jsxbin"},
        {__LINE__, 0, {"VDP/Report.jsx", "VDP/Report.jsxbin"}, "Report.jsxbin", 0, "VDP", "Report.jsx"},
        {__LINE__, 0, {"Custom/Report.jsxbin"}, "Report.jsxbin", 0, "Custom", "Report.jsxbin"},
        {__LINE__, 0, {"Custom/Report.jsx", "VDP/Report.jsx"}, "Report.jsx", 0, "VDP", "Report.jsx"},
        {__LINE__, 1, {"VDP/Report.jsx", "Catalog/Report.jsx"}, "Report.jsx", 0, "Catalog", "Report.jsx"},
        // Six characters that do not end in ".jsxbin": no source name.
        {__LINE__, 0, {"VDP/Report", "VDP/Report.jsx"}, "Report", 0, "VDP", "Report"},
        {__LINE__, 0, {"VDP/Report.jsx"}, "Report", 29446, nullptr, "Report"},
        {__LINE__, 0, {"Common/Report.jsx"}, "Report.jsx", 29446, nullptr, "Report.jsx"},
        {__LINE__, 0, {"VDP/Report.jsx"}, "../VDP/Report.jsx", 29446, nullptr, "../VDP/Report.jsx"},
        {__LINE__, 0, {"VDP/sub/Report.jsx"}, "sub/Report.jsx", 29446, nullptr, "sub/Report.jsx"},
        {__LINE__, 0, {"VDP/Folder.jsx/x"}, "Folder.jsx", 29446, nullptr, "Folder.jsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Files of the case before would otherwise be found too and change which folder wins.
        fs::remove_all(app / "Plug-Ins" / "Brenmoor");
        for (const std::string& file : c.files) Write(Options("") / file);
        MergeModuleMode = c.mode;
        // The name goes in and comes out: a source script found for a compiled name replaces it,
        // and a failed search leaves it as asked. It is therefore built anew for each case.
        PMString name(c.asked, PMString::kNoTranslate);
        IDFile folder;
        EXPECT_EQ(FindScriptFile(name, &folder), c.status);
        EXPECT_EQ(name.GetUTF8String(), c.name);
        if (c.folder) {
            EXPECT_EQ(fs::path(folder.GetPath()), Options(c.folder));
        }
    }
    // A link in the mode folder that leads out is no script of it.
    fs::remove_all(app / "Plug-Ins" / "Brenmoor");
    fs::create_directories(Options("VDP"));
    fs::create_symlink(outside, Options("VDP") / "Report.jsx");
    MergeModuleMode = 0;
    PMString linked("Report.jsx", PMString::kNoTranslate);
    IDFile folder;
    EXPECT_EQ(FindScriptFile(linked, &folder), 29446);
}

TEST_F(ScriptHooksTest, SessionScriptsRunInByteOrderAndOnlyRealScriptFilesRun) {
    EXPECT_EQ(RunExternalScript(), 1) << "no session folder";
    const fs::path plain = app / "Scripts" / "Brenmoor" / "Session";
    const fs::path panel = app / "Scripts" / "Scripts Panel" / "Brenmoor" / "Session";
    // Of these just a.jsxbin and b.jsx may run. The others are a hidden file, two with the wrong
    // ending and a folder named like a script; the link made below is left out as well.
    for (const char* name : {"b.jsx", "a.jsxbin", ".hidden.jsx", "notes.txt", "x.jsx.bak", "c.jsx/inner.jsx"})
        Write(panel / name);
    Write(plain / "plain.jsx");
    Write(own / "outside.jsx");
    fs::create_symlink(own / "outside.jsx", panel / "d.jsx");

    IDFile folder;
    ASSERT_EQ(FindSessionScriptFolder(&folder), 0);
    EXPECT_EQ(fs::path(folder.GetPath()), panel) << "the Scripts Panel's folder wins";
    PMString name;
    // The index starts at 0 and follows the byte order of the names, so a.jsxbin is 0 and b.jsx is
    // 1. An index past the end and a missing folder both answer 1, which is how a caller knows to
    // stop.
    EXPECT_EQ(GetScriptFileNameAt(folder, 1, &name), 0);
    EXPECT_EQ(name.GetUTF8String(), "b.jsx");
    EXPECT_EQ(GetScriptFileNameAt(folder, 2, &name), 1);
    EXPECT_EQ(GetScriptFileNameAt(IDFile((own / "none").string()), 0, &name), 1);

    Answer(0, nullptr);
    EXPECT_EQ(RunExternalScript(), 0);
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"a.jsxbin", "b.jsx"}));
    EXPECT_TRUE(datatagtest::AlertTexts().empty());
    const std::vector<std::string> notes = Script()->Notes();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], "1201 script 0 " + (panel / "a.jsxbin").string()) << "run from the panel's folder";

    // Each failing script is told with its name, and the next still runs.
    Script()->ClearCalls();
    datatest::ClearShown();
    Answer(5, nullptr);
    // The result stays 0 although both scripts fail. It tells that there was a folder to run from,
    // and failures show in the alerts alone.
    EXPECT_EQ(RunExternalScript(), 0);
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"a.jsxbin", "b.jsx"}));
    const std::string launch = Translated("0x1B9E00kVNCVRuleErrorLaunchingExternalScript");
    EXPECT_EQ(datatagtest::AlertTexts(), (std::vector<std::string>{launch + " [a.jsxbin]", launch + " [b.jsx]"}));

    // Without the panel's folder the plain one serves.
    fs::remove_all(app / "Scripts" / "Scripts Panel");
    Script()->ClearCalls();
    Answer(0, nullptr);
    EXPECT_EQ(RunExternalScript(), 0);
    EXPECT_EQ(RunNames(), std::vector<std::string>{"plain.jsx"});
}

TEST_F(ScriptHooksTest, ThePreprocessingAnswerDecidesWhetherTheMergeStarts) {
    InterfacePtr<IScriptArgs> args(GetExecutionContextSession(), IID_ISCRIPTARGS);
    // A value left from earlier use must be gone afterwards, which is why the check below compares
    // the whole list and not just the mode.
    ASSERT_TRUE(args);
    // No script: the arguments are still set, and the start goes on.
    args->Set("left", "over");
    EXPECT_EQ(RunPreprocessingScript(), 0);
    EXPECT_EQ(args->GetAll(), (std::vector<std::pair<std::string, std::string>>{{"mode", "VDP"}}));
    EXPECT_TRUE(Script()->Calls().empty());

    Write(Options("Common") / "KVT Preprocessing.jsxbin");
    Write(Options("Common") / "KVT WF Preprocessing.jsxbin");
    // The answer counts just when the whole text is a number, so "12 " with its trailing blank
    // gives 0 like "yes". A number is cut to 16 bits: 70000 - 65536 = 4464. A failure of the
    // module replaces the answer, so 7 comes back and not 1. The merge stays pending exactly when
    // the result is 0.
    struct Case {
        int line;
        int32_t result;
        const char* answer;  // null: none
        int16_t expected;
        int16_t pending;
    } cases[] = {
        {__LINE__, 0, "1", 1, 0},
        {__LINE__, 0, "yes", 0, 1},
        {__LINE__, 0, "", 0, 1},
        {__LINE__, 0, nullptr, 0, 1},
        {__LINE__, 0, "70000", 4464, 0},  // cut to 16 bits
        {__LINE__, 0, "-2", -2, 0},
        {__LINE__, 0, "12 ", 0, 1},
        {__LINE__, 7, "1", 7, 0},  // the module's failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Answer(c.result, c.answer);
        EXPECT_EQ(RunPreprocessingScript(), c.expected);
        EXPECT_EQ(RunWFPreprocessingScript(), c.expected);
        // The pending flag of the last case must not carry over. A vetoed start still returns 0,
        // so the flag is the one sign of the veto.
        ResetMergeState();
        EXPECT_EQ(StartMerge(0, 0), 0);
        EXPECT_EQ(MergeState.mergePending, c.pending);
        EXPECT_EQ(PreparationHooks().preprocessingScript() != 0, c.pending == 0) << "the output preparation's veto";
    }
    EXPECT_TRUE(datatagtest::AlertTexts().empty());
    const auto calls = Script()->Calls();
    ASSERT_FALSE(calls.empty());
    // Calls pile up over the whole table, so the first two are those made directly in the first
    // case, ahead of the runs by the merge start and the preparation.
    EXPECT_EQ(RunNames().front(), "KVT Preprocessing.jsxbin");
    EXPECT_EQ(RunNames()[1], "KVT WF Preprocessing.jsxbin");
    EXPECT_EQ(calls.back().namedValues, (std::vector<std::pair<std::string, std::string>>{{"mode", "VDP"}}));

    Script()->ClearCalls();
    // The mode changes the argument handed to the script but not where it is found: the same file
    // in Common runs here.
    MergeModuleMode = kVendoraMode;
    Answer(0, nullptr);
    EXPECT_EQ(RunPreprocessingScript(), 0);
    EXPECT_EQ(Script()->Calls().at(0).namedValues,
              (std::vector<std::pair<std::string, std::string>>{{"mode", "Catalog"}}));
}

TEST_F(ScriptHooksTest, TheEngineHooksRunTheScripts) {
    // Installed at start-up; the merge start's hooks are the seam's own.
    EXPECT_EQ(PreparationHooks().preprocessingScript, &RunPreprocessingVeto);
    EXPECT_EQ(RequestHooks().preprocessingScript, &RunWFPreprocessingScript);
    EXPECT_EQ(RunHooks().startScript, &RunExternalScript);
    Write(app / "Scripts" / "Brenmoor" / "Session" / "s.jsx");
    Answer(0, nullptr);
    // Two separate hooks lead to the session scripts, one for the merge start and one for the
    // output run, so the single script is expected twice.
    ReportHooks().runExternalScripts();
    RunHooks().startScript();
    EXPECT_EQ(RunNames(), (std::vector<std::string>{"s.jsx", "s.jsx"}));
}

// The driver's document build (request 573) runs the workflow script and
// builds its batch whatever the script answers.
TEST_F(ScriptHooksTest, TheDriversDocumentBuildIgnoresTheWorkflowScriptsAnswer) {
    Open("Dear customer");
    UIDRef document = doc_->Doc();
    // Each build starts from a reset state and a cleared engine status, so the page set counts can
    // be compared. The request carries the address of the document reference, which therefore has
    // to outlive the call.
    auto build = [&] {
        ResetMergeState();
        EngineStatus = 0;
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        args.param[0] = &document;
        args.flag[2] = 1;
        ModuleCallBlock block{-1, 573, &reply, &args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        return MergeState.pageSetCount;
    };
    // The count without a script is the yardstick. Later builds must match it even for answers 1
    // and -1, which would veto a merge start.
    const int32_t unscripted = build();
    EXPECT_TRUE(RunNames().empty()) << "no workflow script";
    Write(Options("Common") / "KVT WF Preprocessing.jsxbin");
    for (const char* answer : {"1", "-1", "0"}) {
        SCOPED_TRACE(answer);
        Script()->ClearCalls();
        Answer(0, answer);
        EXPECT_EQ(build(), unscripted);
        EXPECT_EQ(EngineStatus, 0);
        EXPECT_EQ(RunNames(), std::vector<std::string>{"KVT WF Preprocessing.jsxbin"});
        ASSERT_FALSE(Script()->Calls().empty());
        EXPECT_EQ(Script()->Calls().back().namedValues,
                  (std::vector<std::pair<std::string, std::string>>{{"mode", "VDP"}}));
    }
}

// The empty list leaves the script module out, while the files and hooks work as in the base
// fixture.
class ScriptHooksWithoutModule : public ScriptHooksTest {
protected:
    ScriptHooksWithoutModule() : ScriptHooksTest({}) {}
};

TEST_F(ScriptHooksWithoutModule, AVetoForWantOfAModuleIsTold) {
    // The missing module matters only once a script is there to run, so this start goes ahead and
    // shows no alert.
    EXPECT_EQ(StartMerge(0, 0), 0);
    EXPECT_EQ(MergeState.mergePending, 1) << "no script: nothing to veto";
    Write(Options("Common") / "KVT Preprocessing.jsxbin");
    ResetMergeState();
    EXPECT_EQ(StartMerge(0, 0), 0);
    EXPECT_EQ(MergeState.mergePending, 0);
    const std::string missing = Translated("0x1B9B00kVNCVScriptingSupportNotInstalledKey");
    EXPECT_EQ(datatagtest::AlertTexts(), std::vector<std::string>{missing});
    datatest::ClearShown();
    // The preparation hook turns the missing module into -1, a veto like any other value but 0,
    // and tells the reason again.
    EXPECT_EQ(PreparationHooks().preprocessingScript(), -1);
    EXPECT_EQ(datatagtest::AlertTexts(), std::vector<std::string>{missing});
    datatest::ClearShown();
    EXPECT_EQ(RunWFPreprocessingScript(), 0) << "no workflow script";
    EXPECT_TRUE(datatagtest::AlertTexts().empty());

    // In automation the reason goes to the job log instead.
    const fs::path log = own / "automation.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    BusJobFlags.automation = 1;
    ResetMergeState();
    EXPECT_EQ(StartMerge(0, 0), 0);
    // The automation flag and the log path are global. Both are put back before the checks, so
    // later tests show alerts again and do not write to this log.
    BusJobFlags.automation = 0;
    SetLogFilePath(nullptr);
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_TRUE(datatagtest::AlertTexts().empty());
    EXPECT_NE(datatest::ReadText(log).find(missing), std::string::npos);
}

}  // namespace
