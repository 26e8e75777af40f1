// The menu actions: the definition check before the actions that need it,
// the output actions handing their types to the output preparation, the
// absent companion modules' alerts, the Options-menu fall-back and the
// script runner.
#include <gtest/gtest.h>

#include "records/definitions/DefinitionWithDocument.h"

#include "MergeRunSupport.h"
#include "bus/ModuleCodes.h"
#include "core/actions/ActionDispatch.h"
#include "core/actions/MenuScripts.h"
#include "CreateObject.h"
#include "IActionComponent.h"
#include "IBoolData.h"
#include "IDocument.h"
#include "SessionHelpers.h"
#include "SessionWorkspace.h"
#include "ViewOptions.h"
#include "InterfacePtr.h"
#include "core/menus/IKVTActionIDToPMStringData.h"
#include "core/CoreGlobals.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/FramePullSeam.h"
#include "UIRecord.h"
#include "engine/run/MergeRun.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/JobLog.h"
#include "records/sources/RecordEngine.h"

namespace {

namespace fs = std::filesystem;
using runtest::MergeRunTest;

std::string Text(const char* key) {
    PMString text(key);
    text.Translate();
    return text.GetUTF8String();
}

// The plug-in's action component with its Options table, one for each
// test's session as the host keeps one.
InterfacePtr<IActionComponent> gComponent;
IActionComponent* Component() {
    if (!gComponent) gComponent.reset(CreateObject2<IActionComponent>(ClassID{0x1B9B00}));
    return gComponent.get();
}

// The Options entry of `action` runs `script` (replacing what it ran).
void SetOptionsEntry(uint32_t action, const char* script) {
    InterfacePtr<IKVTActionIDToPMStringData> table(Component(), IID_IKVTACTIONIDTOPMSTRINGDATA);
    table->RemoveEntry(ActionID{action});
    table->AddEntry(ActionID{action}, PMString(script, PMString::kNoTranslate), PMString());
}

void Perform(uint32_t action) { DispatchMenuAction(nullptr, ActionID{action}, Component()); }

class MenuActions : public MergeRunTest {
protected:
    ~MenuActions() override { gComponent.reset(); }
    std::vector<std::string> Alerts() const { return datatagtest::AlertTexts(); }
};

TEST_F(MenuActions, AbsentCompanionModulesAreNamedInTheirAlerts) {
    UseData("k1,Paris,75\r\n");
    struct Case {
        int line;
        uint32_t action;
        const char* key;
    } cases[] = {
        {__LINE__, 0x1B9D26, "0x1B9E00kVNCVErrorPruvoNotPresent"},
        {__LINE__, 0x1B9B32, "0x1B9E00kVNCVErrorODBCModuleNotPresent"},
        {__LINE__, 0x1B9BA6, "0x1B9E00kVNCVErrorHTTPModuleNotPresent"},
        {__LINE__, 0x1B9D04, "0x1B9E00kVNCVErrorRulesModuleNotPresent"},
        {__LINE__, 0x1B9D14, "0x1B9E00kVNCVErrorBarCodeModuleNotPresent"},
        {__LINE__, 0x1B9D15, "0x1B9E00kVNCVErrorTessaryNotPresent"},
        {__LINE__, 0x1B9D1B, "0x1B9E00kVNCVErrorTessaryNotPresent"},
        {__LINE__, 0x1B9D2A, "0x1B9B00kVNCVErrorTabulonNotPresent"},
        {__LINE__, 0x1B9D2F, "0x1B9B00kVNCVErrorTabulonNotPresent"},
        // Tools that need one text frame say so without a selection.
        {__LINE__, 0x1B9D22, "0x1B9E00kVNCVErrorQuadrixNoFrameSelected"},
        {__LINE__, 0x1B9D24, "0x1B9E00kVNCVErrorDataFrameNoFrameSelected"},
        {__LINE__, 0x1B9D0D, "0x1B9E00kVNCVErrorControlBoxNoFrameSelected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        datatest::ClearShown();
        Perform(c.action);
        EXPECT_EQ(Alerts(), std::vector<std::string>{Text(c.key)});
    }
}

TEST_F(MenuActions, AnOutputActionHandsItsTypesOnWithoutAskingTheDriverRegistry) {
    UseData("k1,Paris,75\r\n");
    Open("Dear XXXX.");
    AppPrefs().outputTypeCode = 0;
    AppPrefs().outputDriverType = 0;
    Perform(0x1B9D30);  // no driver is registered
    EXPECT_EQ(AppPrefs().outputTypeCode, 1);
    EXPECT_EQ(AppPrefs().outputDriverType, 11011);
    Perform(0x1B9D36);
    EXPECT_EQ(AppPrefs().outputTypeCode, 0x20001);
}

TEST_F(MenuActions, ADeclinedDefinitionCheckEndsTheActionWithTheMergeStateUnchanged) {
    UseData("k1,Paris,75\r\n");
    SuppressDefinitionWithDocument = 1;  // the document carries no copy of its definition
    Open("Dear XXXX.");
    SuppressDefinitionWithDocument = 0;
    SingleDefinitionMode = 0;
    ASSERT_EQ(LoadDocumentRecordDefinition(nullptr), 0);  // the document now names "Shop"
    ClearRecordDefinitionSet(0);
    datatest::ClearShown();
    Perform(0x1B9B14);
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(Alerts().size(), 1u) << "the check's own message";
}

TEST_F(MenuActions, UnknownActionsAndEmptyOptionsEntriesDoNothing) {
    Perform(0x1B9B7E);
    SetOptionsEntry(0x1B9B7E, "");
    Perform(0x1B9B7E);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(MergeState.mergePending, 0);
    EXPECT_EQ(EngineStatus, 0);
}

TEST_F(MenuActions, OptionsEntriesRunTheirScriptsAndSayWhatFailed) {
    // A script the Options folders hold, with no script module to run it.
    const fs::path scripts = app / "Plug-Ins" / "Brenmoor" / "Options" / "VDP";
    fs::create_directories(scripts);
    datatest::WriteText(scripts / "Tidy.jsx", "// tidy\n");
    datatest::WriteText(own / "Outside.jsx", "// elsewhere\n");
    struct Case {
        int line;
        const char* script;
        std::string alert;
    } cases[] = {
        {__LINE__, "Tidy.jsx", Text("0x1B9B00kVNCVScriptingSupportNotInstalledKey")},
        // The ".jsx" source of a ".jsxbin" name is taken.
        {__LINE__, "Tidy.jsxbin", Text("0x1B9B00kVNCVScriptingSupportNotInstalledKey")},
        // A name is taken as it stands: no extension is added.
        {__LINE__, "Tidy", "The script \"Tidy\" was not found in the Options folders."},
        {__LINE__, "Missing", "The script \"Missing\" was not found in the Options folders."},
        // Names that would leave the Options folders are never looked up.
        {__LINE__, "../../../../Outside", "The script \"../../../../Outside\" was not found in the Options folders."},
        {__LINE__, "VDP/Tidy", "The script \"VDP/Tidy\" was not found in the Options folders."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        datatest::ClearShown();
        SetOptionsEntry(0x1B9B7E, c.script);
        Perform(0x1B9B7E);
        EXPECT_EQ(Alerts(), std::vector<std::string>{c.alert});
    }
    // Every run is noted in the job log of an automated job.
    const fs::path log = own / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    datatest::ClearShown();
    RunMenuScript(nullptr, PMString("Tidy.jsx", PMString::kNoTranslate));
    SetLogFilePath(nullptr);
    EXPECT_NE(datatest::ReadText(log).find("Script Tidy.jsx: " + (scripts / "Tidy.jsx").string()), std::string::npos);

    IDFile found;
    PMString name("Tidy.jsx", PMString::kNoTranslate);
    EXPECT_EQ(FindScriptFile(name, &found), 0);
    EXPECT_EQ(found.GetPath(), scripts.string());
    PMString other("Tidy.sh", PMString::kNoTranslate);
    EXPECT_EQ(FindScriptFile(other, &found), 29446);
}

// Data-source modules that are there but not ready answer -5001.
class MenuActionsWithDataModules : public MergeRunTest {
protected:
    MenuActionsWithDataModules() : MergeRunTest({"OutsideSql", "OutsideHttp"}) {}
    ~MenuActionsWithDataModules() override { gComponent.reset(); }
};

TEST_F(MenuActionsWithDataModules, ModulesThatAreNotReadyAreReportedAsAbsent) {
    UseData("k1,Paris,75\r\n");
    struct Case {
        int line;
        PMIID module;
        int32_t selector;
        uint32_t action;
        const char* key;
    } cases[] = {
        {__LINE__, IID_ISQLSOURCEMODULE, 812, 0x1B9B32, "0x1B9E00kVNCVErrorODBCModuleNotPresent"},
        {__LINE__, IID_IHTTPSOURCEMODULE, 862, 0x1B9BA6, "0x1B9E00kVNCVErrorHTTPModuleNotPresent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto control = bustest::BusTestHost::Control(c.module);
        ASSERT_TRUE(control);
        datatest::ClearShown();
        Perform(c.action);
        EXPECT_TRUE(datatagtest::AlertTexts().empty()) << "a module that answers";
        standin::ScriptedAnswer notReady;
        notReady.result = -5001;
        ASSERT_TRUE(control->SetAnswer(c.selector, notReady));
        Perform(c.action);
        EXPECT_EQ(datatagtest::AlertTexts(), std::vector<std::string>{Text(c.key)});
    }
}

}  // namespace

namespace {

TEST_F(MenuActions, ARefusedOutputIsLeftForTheIdleTaskToReport) {
    UseData("k1,Paris,75\r\n");
    Open("Dear XXXX.");  // no links: the output is refused
    EngineStatus = 0;
    Perform(0x1B9D31);
    EXPECT_NE(EngineStatus, 0);
    EXPECT_EQ(MergeState.outputState, 0);
    EngineStatus = 0;
}

}  // namespace

namespace {

// The actions with their own rows never reach the Options lookup: each has
// an Options entry whose script would be reported missing if it ran.
constexpr const char* kOwnRowScript = "Never Run";
bool OptionsScriptRan() {
    for (const std::string& alert : datatagtest::AlertTexts())
        if (alert.find(kOwnRowScript) != std::string::npos) return true;
    return false;
}
int16_t gPulledFrameMode = -1;
VNCVFrameCallback* RecordFramePull(int16_t, int32_t, const PMString&, int16_t frameMode, int16_t*, int16_t*, int16_t*,
                                   const PullRecordSource*) {
    gPulledFrameMode = frameMode;
    return nullptr;
}

class OwnRowActions : public MenuActions {
protected:
    OwnRowActions() {
        gPulledFrameMode = -1;
        for (uint32_t action : {0x1B9B09u, 0x1B9B0Cu, 0x1B9B18u, 0x1B9D20u}) SetOptionsEntry(action, kOwnRowScript);
    }
    ~OwnRowActions() override { ResetFramePull(); }
    static std::vector<host::ui::UIEvent> Events(host::ui::UIEvent::Kind kind) { return hosttest::UIEvents(kind); }
};

TEST_F(OwnRowActions, TheFramePullRunsOverTheFrontDocument) {
    FramePull().build = RecordFramePull;
    Perform(0x1B9B09);  // no document: nothing
    EXPECT_EQ(gPulledFrameMode, -1);
    UseData("k1,Paris,75\r\n");
    Open("Dear XXXX.");
    Perform(0x1B9B09);
    EXPECT_EQ(gPulledFrameMode, 1) << "frames on their own";
    EXPECT_FALSE(OptionsScriptRan());
}

TEST_F(OwnRowActions, TheHighlightFlipsAndIsWritten) {
    AppPrefs().highlightDataTags = 0;
    Perform(0x1B9B0C);
    EXPECT_EQ(AppPrefs().highlightDataTags, 1);
    AppPrefs().highlightDataTags = 9;  // not written: the file still says 1
    ReadAppPrefs();
    EXPECT_EQ(AppPrefs().highlightDataTags, 1);
    Perform(0x1B9B0C);
    EXPECT_EQ(AppPrefs().highlightDataTags, 0);
    ReadAppPrefs();
    EXPECT_EQ(AppPrefs().highlightDataTags, 0);
    EXPECT_FALSE(OptionsScriptRan());
}

// The view toggles flip their byte and write the file each time; the
// hidden-tags toggle also asks the idle task to redraw.
TEST_F(OwnRowActions, TheViewTogglesFlipTheirBytesAndWriteThem) {
    for (uint32_t action : {0x1B9BB3u, 0x1B9BA5u}) SetOptionsEntry(action, kOwnRowScript);
    struct Case {
        uint32_t action;
        uint8_t VNCVAppPrefsRec::*byte;
    } cases[] = {{0x1B9BB3, &VNCVAppPrefsRec::showDataTags}, {0x1B9BA5, &VNCVAppPrefsRec::linkPanelShowAll}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        AppPrefs().*c.byte = 0;
        viewsNeedRedraw = 0;
        Perform(c.action);
        AppPrefs().*c.byte = 9;  // not written: the file keeps the flip
        ReadAppPrefs();
        EXPECT_EQ(AppPrefs().*c.byte, 1);
        EXPECT_EQ(viewsNeedRedraw, c.action == 0x1B9BB3 ? 1 : 0);
        Perform(c.action);
        ReadAppPrefs();
        EXPECT_EQ(AppPrefs().*c.byte, 0);
    }
    EXPECT_FALSE(OptionsScriptRan());
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(OwnRowActions, ThePreferencesAndTheDocumentImportOpenTheirDialogs) {
    hosttest::LoadUIScript(R"([ { "dialog": 251, "do": [ { "press": "kCancelButtonWidgetID" } ] },
                                { "choose": "open", "cancel": true } ])");
    Perform(0x1B9B18);
    const std::vector<host::ui::UIEvent> dialogs = Events(host::ui::UIEvent::Kind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_NE(dialogs.back().subject.find("251"), std::string::npos) << dialogs.back().subject;
    const std::string before = GetCurrentRecordDefinitionName() ? std::string(reinterpret_cast<const char*>(
                                                                      GetCurrentRecordDefinitionName() + 1),
                                                                  GetCurrentRecordDefinitionName()[0])
                                                                : std::string();
    Perform(0x1B9D20);  // cancelled: nothing imported
    EXPECT_EQ(Events(host::ui::UIEvent::Kind::Chooser).size(), 1u);
    EXPECT_TRUE(Alerts().empty());
    const uint8_t* after = GetCurrentRecordDefinitionName();
    EXPECT_EQ(after ? std::string(reinterpret_cast<const char*>(after + 1), after[0]) : std::string(), before);
    EXPECT_FALSE(OptionsScriptRan());
}

}  // namespace

namespace {

bool HostOption(const UIDRef& workspace, PMIID iid) {
    InterfacePtr<IBoolData> option(InstantiateAs<IBoolData>(workspace, iid));
    return option && option->Get();
}

// The host's view option flips; its paired option always ends up the
// opposite of the new state; the menu item is checked while the option is
// on. Without a document both are the application's, with one the front
// document's (through the host's commands, with its layout view).
TEST_F(MenuActions, TheHostViewOptionFlipsAndItsPairTakesTheOppositeState) {
    const UIDRef app = GetSessionWorkspace();
    for (const bool on : {true, false}) {
        Perform(0x1B9BA3);
        EXPECT_EQ(HostOption(app, IID_IVIEWOPTION), on);
        EXPECT_EQ(HostOption(app, IID_IPAIREDVIEWOPTION), !on);
    }

    hosttest::DocumentFixture doc(1);
    InterfacePtr<IPMUnknown> window = hosttest::OpenLayoutWindow(doc.Doc());
    ASSERT_TRUE(window);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    const UIDRef workspace = document->GetDocWorkSpace();
    Perform(0x1B9BA3);
    EXPECT_TRUE(HostOption(workspace, IID_IVIEWOPTION));
    EXPECT_FALSE(HostOption(workspace, IID_IPAIREDVIEWOPTION));
    EXPECT_FALSE(HostOption(app, IID_IVIEWOPTION)) << "the application's stays";
    Perform(0x1B9BA3);
    EXPECT_FALSE(HostOption(workspace, IID_IVIEWOPTION));
    EXPECT_TRUE(HostOption(workspace, IID_IPAIREDVIEWOPTION));
}

TEST_F(MenuActions, TheHotKeysActionOpensTheHostsShortcutsDialog) {
    hosttest::LoadUIScript(R"([ { "controller": "0x7F2A06", "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    Perform(0x1B9B22);
    const std::vector<host::ui::UIEvent> dialogs = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_NE(dialogs.front().subject.find("4500"), std::string::npos) << dialogs.front().subject;
    EXPECT_TRUE(Alerts().empty());
}

}  // namespace
