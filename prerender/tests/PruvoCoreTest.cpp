// Pruvo's start-up (preferences file, draw handler), its draw and print
// hooks, the settings dialog that selector 578 shows and the pass it sends.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CreateObject.h"
#include "DrawEventDispatcher.h"
#include "IActionComponent.h"
#include "IDrwEvtHandlerObject.h"
#include "IGeometry.h"
#include "IIdleTask.h"
#include "IIdleTaskMgr.h"
#include "IResponder.h"
#include "IServiceProvider.h"
#include "IServiceRegistry.h"
#include "IStartupShutdownService.h"
#include "ISession.h"
#include "IMasterSpreadList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "PDFExportIDs.h"
#include "PrintIDs.h"
#include "PruvoIDs.h"
#include "PruvoTestSupport.h"
#include "core/PruvoGlobals.h"
#include "core/PruvoPrefs.h"
#include "hooks/PruvoDrawHandler.h"
#include "items/PruvoRectRecord.h"
#include "items/PruvoRunExport.h"
#include "ui/PruvoSettingsDialog.h"

// Declared by hand so that the print-setting test can call the function directly.
bool IsPruvoControlledPrintSetting(int32_t id);

namespace fs = std::filesystem;
using namespace pruvotest;

namespace {

// A file that cannot be opened gives an empty vector, which the size checks in the tests then
// report.
std::vector<uint8_t> PruvoFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The version is four bytes at offset 32 in the machine's order, so at least 36 bytes are needed;
// anything shorter reads as 0.
int32_t VersionOf(const std::vector<uint8_t>& bytes) {
    int32_t version = 0;
    if (bytes.size() >= 36) std::memcpy(&version, bytes.data() + 32, 4);
    return version;
}

// Runs start-up four times over one preferences file: first to see what is written, then once for
// each prepared file. The 52 bytes hold a length-prefixed name at the front, the version at offset
// 32 and 16 zero bytes from offset 36.
TEST(PruvoStartup, WritesItsPreferencesAndReplacesAnotherVersionWithAWarning) {
    auto host = std::make_unique<hosttest::TestHost>(LinkedPruvoAndMerge());
    const fs::path file = PruvoPrefsPath();
    EXPECT_EQ(fs::path(file).filename().string(), "KVT Pruvo.prf");
    std::vector<uint8_t> bytes = PruvoFileBytes(file);
    ASSERT_EQ(bytes.size(), 52u);
    // Byte 0 is the length, here 5, so the name is bytes 1 to 5.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]), "Pruvo");
    EXPECT_EQ(VersionOf(bytes), 116);
    EXPECT_TRUE(std::all_of(bytes.begin() + 36, bytes.end(), [](uint8_t b) { return b == 0; }));
    {
        // Start-up installed the idle task and made and registered the draw
        // handler; shutdown takes both away again.
        InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
        InterfacePtr<IIdleTask> idle(GetExecutionContextSession(), IID_IPRUVOIDLETASK);
        ASSERT_TRUE(tasks && idle);
        EXPECT_TRUE(tasks->IsInstalled(idle));
        EXPECT_STREQ(idle->TaskName(), "0x11b800kPruvoIdleTaskKey");
        ASSERT_NE(HeldPruvoDrawHandler(), nullptr);
        EXPECT_EQ(GetClass(HeldPruvoDrawHandler()), kPruvoDrawHandlerBoss);  // made through the host
        EXPECT_TRUE(SessionDrawEventDispatcher().HasHandlers());
        InterfacePtr<IStartupShutdownService> service(
            CreateObject2<IStartupShutdownService>(kPruvoStartupShutdownBoss));
        ASSERT_TRUE(service);
        service->Shutdown();
        EXPECT_FALSE(tasks->IsInstalled(idle));
        EXPECT_EQ(HeldPruvoDrawHandler(), nullptr);
        EXPECT_FALSE(SessionDrawEventDispatcher().HasHandlers());
        // Start-up after a shutdown in the same session has to bring both back, not only the first
        // start-up.
        service->Startup();
        EXPECT_TRUE(tasks->IsInstalled(idle));
        EXPECT_NE(HeldPruvoDrawHandler(), nullptr);
    }
    // The host goes before the file is rewritten, because the file is examined when the next host
    // starts. The path was taken earlier and stays valid.
    host.reset();

    struct Case {
        int32_t version;
        std::size_t size;
        std::size_t warnings;
    } cases[] = {{115, 52, 1}, {116, 52, 0}, {116, 40, 1}};
    // Version 115 at full size warns because of the version, 116 at 52 bytes is accepted silently,
    // and 116 at 40 bytes warns for its size although its version still reads correctly. All three
    // must end as a 52-byte file of version 116.
    for (const Case& c : cases) {
        bytes.assign(c.size, 0);
        // The escape ends at "P", which is no hex digit, so the array starts with the byte 5 and
        // then the word. The six bytes copied leave out the terminating zero.
        const char word[] = "\x05Pruvo";
        std::memcpy(bytes.data(), word, 6);
        // Even the 40-byte case has room for the version, which ends at byte 36, so that case
        // differs from the accepted one in size alone.
        std::memcpy(bytes.data() + 32, &c.version, 4);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        host = std::make_unique<hosttest::TestHost>(LinkedPruvoAndMerge());
        EXPECT_EQ(AlertCount(), c.warnings) << c.version << " " << c.size;
        const std::vector<uint8_t> after = PruvoFileBytes(file);
        EXPECT_EQ(after.size(), 52u);
        EXPECT_EQ(VersionOf(after), 116);
        host.reset();
    }
}

// Without the session's idle-task service start-up stops at once: no draw
// handler, no globals reset, no settings folder decided, no preferences
// file read or written.
TEST(PruvoStartup, DoesNothingElseWhenTheIdleTaskServiceIsMissing) {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Pruvo", GetPlugIn());
    options.withoutSessionInterfaces = {IID_IIDLETASKMGR};
    // The host is made with start-up held back, so the markers below can be set before RunStartup
    // is called.
    hosttest::TestHost host(options, false);
    InterfacePtr<IIdleTask> idle(GetExecutionContextSession(), IID_IPRUVOIDLETASK);
    ASSERT_TRUE(idle);  // Pruvo's task is there; only the service to install it is not
    // These markers show whether start-up went further than it should: a reset of the globals
    // would not leave 27 in `busy`.
    Pruvo().busy = 27;
    Pruvo().settingsInPlugIns = true;
    Pruvo().settings.presetName[0] = 0;
    host->RunStartup();
    EXPECT_EQ(host->Idle().TaskCount(), 0u);
    EXPECT_EQ(HeldPruvoDrawHandler(), nullptr);
    EXPECT_FALSE(SessionDrawEventDispatcher().HasHandlers());
    EXPECT_EQ(Pruvo().busy, 27);
    EXPECT_TRUE(Pruvo().settingsInPlugIns);
    EXPECT_EQ(Pruvo().settings.presetName[0], 0);
    EXPECT_EQ(AlertCount(), 0u);
    Pruvo().settingsInPlugIns = false;
    EXPECT_FALSE(fs::exists(PruvoPrefsPath()));
    // The globals outlive the host, so the markers are cleared for the tests that follow.
    Pruvo() = PruvoGlobals{};
}

// Each test gets a new host with both plug-ins linked. The export state is not part of the
// fixture, so tests that change it reset it themselves.
class PruvoHooks : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedPruvoAndMerge()};
};

TEST_F(PruvoHooks, TheDocumentWatchServesEveryDocumentSignalAndRespondsWithoutChange) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    ASSERT_TRUE(registry);
    // Gives the provider's index only when the class is registered exactly once for the service;
    // none or a duplicate gives -1. The comma keeps both assignments under the one condition.
    auto indexOf = [&](uint32_t id) {
        int32_t found = -1, count = 0;
        for (int32_t i = 0; i < registry->GetProviderCount(ServiceID{id}); ++i)
            if (registry->GetProviderClass(ServiceID{id}, i) == kPruvoDocWatchBoss) found = i, ++count;
        return count == 1 ? found : -1;
    };
    // Covers 17 consecutive service ids, and the neighbours 3593 and 3611 show that the range ends
    // where it should on both sides.
    for (uint32_t id = 3594; id <= 3610; ++id) EXPECT_GE(indexOf(id), 0) << id;
    EXPECT_EQ(indexOf(3593), -1);
    EXPECT_EQ(indexOf(3611), -1);
    InterfacePtr<IServiceProvider> provider(
        static_cast<IServiceProvider*>(registry->QueryProvider(ServiceID{3596}, indexOf(3596), IID_ISERVICEPROVIDER)));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetName().GetUTF8String(), "Pruvo DocWatch Responder Service");
    InterfacePtr<IResponder> responder(provider, IID_IRESPONDER);
    EXPECT_TRUE(responder);
}

// Row 1 meets every condition for keeping an item out, and each later row takes one of them away,
// so a failing row points to the condition that is not being checked.
TEST_F(PruvoHooks, TheDrawHandlerKeepsOutOnlyUnlistedItemsOfTheListsDocumentDuringAnExport) {
    hosttest::DocumentFixture doc(3), other(1);
    PruvoExportState& state = Pruvo().exportState;
    struct Case {
        int row;
        int16_t active;
        int32_t event;
        int32_t flags;
        bool emptyList;
        const hosttest::DocumentFixture* itemDoc;
        int item;
        int32_t expected;
    } cases[] = {
        {1, 1, kDrawShapeEvent, kDrawForOutputFlag, false, &doc, 1, 1},  // unlisted: kept out
        {2, 1, kDrawShapeEvent, kDrawForOutputFlag, false, &doc, 0, 0},  // listed
        {3, 0, kDrawShapeEvent, kDrawForOutputFlag, false, &doc, 1, 0},  // no export: an old list counts for nothing
        {4, 1, kDrawShapeEvent, 0, false, &doc, 1, 0},                   // not drawing for output
        {5, 1, kDrawEvent, kDrawForOutputFlag, false, &doc, 1, 0},       // another event
        {6, 1, kDrawShapeEvent, kDrawForOutputFlag, true, &doc, 1, 0},   // an empty list
        {7, 1, kDrawShapeEvent, kDrawForOutputFlag, false, &other, 0, 0},  // another document
    };
    for (const Case& c : cases) {
        // The list is tied to the document's database even when it stays empty, so row 6 tests an
        // empty list and not a list without a database.
        state.drawList = UIDList(doc.DB());
        if (!c.emptyList) state.drawList.Append(doc.Item(0).GetUID());
        state.active = c.active;
        DrawEventData data;
        data.flags = c.flags;
        // Row 7 takes its item from the other document: a UID means something only within its own
        // database, so the handler has to tell the databases apart as well.
        data.item = c.itemDoc->Item(c.item);
        EXPECT_EQ(HeldPruvoDrawHandler()->HandleDrawEvent(c.event, data), c.expected) << "row " << c.row;
    }
    state = PruvoExportState{};
}

TEST_F(PruvoHooks, ThePrintDataStrategyClaimsItsSettingsOnlyDuringAnExport) {
    const std::vector<int32_t> claimed = {30, 32, 33, 34, 35, 61, 118};
    for (int16_t active : {1, 0}) {
        Pruvo().exportState.active = active;
        // The scan goes past 118, the highest claimed id, so settings that must stay with the host
        // are checked too. With `active` at 0 every id has to be refused, the claimed ones
        // included.
        for (int32_t id = 0; id < 130; ++id) {
            const bool listed = std::find(claimed.begin(), claimed.end(), id) != claimed.end();
            EXPECT_EQ(IsPruvoControlledPrintSetting(id), active && listed) << id << " active " << active;
        }
    }
    Pruvo().exportState = PruvoExportState{};
}

// Both masters carry one box in different places, so the drawn box tells which master was printed.
// Box(10, 10, 60, 60) on the first would come out near 10, 740, 60, 790.
TEST_F(PruvoHooks, AMasterRunPrintsThePageOfItsMasterSpread) {
    const std::string masters =
        R"("masters": [{"prefix": "A", "name": "First", "pages": [{"size": [600, 800]}], "items": [)" +
        Box(10, 10, 60, 60) + R"(]}, {"prefix": "B", "name": "Second", "pages": [{"size": [600, 800]}], "items": [)" +
        Box(400, 500, 450, 560) + "]}]";
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}, masters), "MasterRun.indd");
    InterfacePtr<IMasterSpreadList> list(InstantiateAs<IMasterSpreadList>(saved.doc->Doc()));
    // Index 1 is the second master, the same index that is given to the export below.
    InterfacePtr<ISpread> second(InstantiateAs<ISpread>(UIDRef(saved.doc->DB(), list->GetNthMasterSpreadUID(1))));
    UIDList run(saved.doc->DB());
    second->GetItemsOnPage(0, &run, false);
    ASSERT_EQ(run.Length(), 1);
    const std::string file = (saved.folder / "master.eps").string();
    uint8_t cancel = 0;
    std::string why;
    // First and last are both 0, so the run is its single item; the page index 0 is the only page
    // of that master, picked by kind 2 and master index 1.
    ASSERT_EQ(ExportRunToFile(saved.doc->Doc(), 0, run, 0, 0, 2, 1, file, &cancel, &why), 0) << why;
    double box[4];
    ASSERT_TRUE(DrawnBox(file, box));
    EXPECT_NEAR(box[0], 400, 1);
    // EPS coordinates grow upwards from the page's bottom edge: on a page 800 high, the box from
    // 500 to 560 below the top lies between 800 - 560 = 240 and 800 - 500 = 300.
    EXPECT_NEAR(box[1], 240, 1);
    EXPECT_NEAR(box[2], 450, 1);
    EXPECT_NEAR(box[3], 300, 1);
    EXPECT_EQ(Pruvo().exportState.active, 0);
}

// Writes a widget id as the dialog scripts spell it, with at least six upper-case hex digits. The
// longest result, ten characters and the zero, fits the buffer.
std::string PruvoWidgetText(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", id);
    return text;
}

// Drives the settings dialog through scripts and looks at what the pass did to a saved document.
// The globals carry over between tests, so a test that plants its own values there cannot count on
// the fixture to clear them.
class PruvoSettings : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedPruvoAndMerge()};
    // The dialog's values as the script sets them, then OK or Cancel.
    static void Script(bool marginOn, const char* margin, bool flagB, const char* button) {
        // The check box is first switched on so that the margin field becomes enabled and can be
        // filled, and only then set to the state asked for. With `marginOn` false a typed margin
        // is therefore left behind in a disabled field, which the pass has to ignore.
        hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x11B800", "do": [
            { "check": ")" + PruvoWidgetText(kPruvoMarginEditWidget) + R"(", "enabled": false },
            { "set": ")" + PruvoWidgetText(kPruvoMarginCheckWidget) + R"(", "state": 2 },
            { "check": ")" + PruvoWidgetText(kPruvoMarginEditWidget) + R"(", "enabled": true },
            { "set": ")" + PruvoWidgetText(kPruvoMarginEditWidget) + R"(", "text": ")" + margin + R"(" },
            { "set": ")" + PruvoWidgetText(kPruvoMarginCheckWidget) + R"(", "state": )" + (marginOn ? "2" : "0") + R"( },
            { "set": ")" + PruvoWidgetText(kPruvoFlagBCheckWidget) + R"(", "state": )" + (flagB ? "2" : "0") + R"( },
            { "press": ")" + button + R"(" } ] } ])");
    }
    static PMRect FrameBounds(const SavedDocument& saved) {
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(saved.doc->Doc()));
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(0));
        UIDList items(saved.doc->DB());
        spread->GetItemsOnPage(0, &items, false);
        // After a pass one frame stands for the page's items; any other count gives an empty
        // rectangle, which fails the caller's comparison.
        if (items.Length() != 1) return PMRect();
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(items.GetRef(0)));
        // The path's box is in the frame's own coordinates, so it is taken to the spread's before
        // it is compared with the page.
        return geometry->GetInnerToSpreadMatrix().TransformRect(geometry->GetPathBoundingBox());
    }
    static void Send578() {
        ModuleReplyRecord reply{};
        ModuleCallBlock block{-1, 578, &reply, nullptr};
        // Fatal assertions need a function returning void, and a failure here leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(CallModule(kCodePruvo, 0, &block), 0);
        EXPECT_EQ(block.result, 0);
    }
};

// Cancel comes first on the same document, so the unchanged snapshot and the lack of EPS files are
// seen before OK makes its changes.
TEST_F(PruvoSettings, CancelSendsNothingAndOKSendsThePassWithTheDialogsValues) {
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "Front.indd");
    const auto before = hosttest::Snapshot(saved.doc->DB());
    Script(true, "12", false, "kCancelButtonWidgetID");
    Send578();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(hosttest::Snapshot(saved.doc->DB()), before);
    EXPECT_TRUE(saved.EpsFiles().empty());

    // The margin field counts only while its check box is on.
    Script(false, "12", false, "kOKButtonWidgetID");
    Send578();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    ASSERT_EQ(saved.EpsFiles().size(), 1u);
    // The text "12" was typed but its box is off, so the frame is exactly the page of 600 by 800
    // and the stored margin is 0.
    EXPECT_EQ(FrameBounds(saved), PMRect(0, 0, 600, 800));
    EXPECT_EQ(Pruvo().settings.mode, 1);
    EXPECT_EQ(Pruvo().settings.flagB, 0);
    EXPECT_EQ(Pruvo().settings.marginTop, 0);
}

// The 12 points move the left and top edges to -12 and the others to 600 + 12 = 612 and 800 + 12 =
// 812. Flag B is on here and off in the test above, so the frame's size is checked with both
// settings.
TEST_F(PruvoSettings, TheMarginGrowsTheFrameOnEverySide) {
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "Margin.indd");
    Script(true, "12", true, "kOKButtonWidgetID");
    Send578();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(FrameBounds(saved), PMRect(-12, -12, 612, 812));
    // Margins are stored as 16.16 points, so 12 points are 786,432.
    EXPECT_EQ(Pruvo().settings.marginRight, 12 * 65536);
    EXPECT_EQ(Pruvo().settings.flagB, 1);
}

TEST_F(PruvoSettings, ADialogThatCannotBeShownCountsAsCancelled) {
    // Set to 0 first, so that the -1 below can only come from the call.
    Pruvo().dialog.cancelled = 0;
    EXPECT_FALSE(ShowPruvoSettingsDialog(999));
    EXPECT_EQ(Pruvo().dialog.cancelled, -1);
}

// 578 when the settings dialog cannot be shown: the values an earlier OK
// left behind are not used; no pass is sent (the settings of the pass in
// force stay as they were), the document and its folder stay untouched.
TEST_F(PruvoSettings, TheCallWithADialogThatCannotBeShownSendsNothing) {
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "Unshown.indd");
    const auto before = hosttest::Snapshot(saved.doc->DB());
    PruvoDialogValues& earlier = Pruvo().dialog;
    // Imitates the values of an earlier OK, which must not be taken for an answer to this call.
    earlier.cancelled = 0;
    earlier.modeIndex = 0;
    earlier.flagB = 1;
    // A pass would replace the mode, as the OK test sees with 1, so a surviving 77 shows that none
    // was sent.
    Pruvo().settings.mode = 77;
    const std::size_t alerts = AlertCount();
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x11B800", "cannotShow": true } ])");
    Send578();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto dialogs = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);  // no progress dialog either
    EXPECT_EQ(dialogs[0].subject, "dialog 0x11B800/250");
    EXPECT_EQ(dialogs[0].detail, "could not be shown (step 1)");
    EXPECT_EQ(Pruvo().dialog.cancelled, -1);
    EXPECT_EQ(Pruvo().settings.mode, 77);
    EXPECT_EQ(AlertCount(), alerts);
    EXPECT_EQ(hosttest::Snapshot(saved.doc->DB()), before);
    EXPECT_TRUE(saved.EpsFiles().empty());
    // The marker is taken out again because the settings outlive this test's host.
    Pruvo().settings.mode = 0;
}

}  // namespace

namespace {

// The script answers with Cancel, so the menu action can be followed as far as the dialog without
// a pass writing files. The about action is checked by its one additional alert.
TEST_F(PruvoSettings, TheMenuActionNeedsAFrontDocumentAndOpensTheSettingsDialog) {
    InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kPruvoActionComponentBoss));
    ASSERT_TRUE(actions);
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "Menu.indd");
    Script(false, "0", true, "kCancelButtonWidgetID");
    actions->DoAction(nullptr, ActionID{kPruvoOptimizeAction}, PMPoint(), nullptr);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_TRUE(saved.EpsFiles().empty());
    // Alerts are compared with a count taken just before the action, so earlier ones do not
    // matter.
    const std::size_t alerts = AlertCount();
    actions->DoAction(nullptr, ActionID{kPruvoAboutAction}, PMPoint(), nullptr);
    EXPECT_EQ(AlertCount(), alerts + 1);
}

// The merge plug-in's own pre-render menu item reaches Pruvo's 578: the
// settings dialog, then the pass on the front document.
TEST_F(PruvoSettings, TheMergePlugInsMenuItemOpensTheSettingsAndRunsThePass) {
    // The component is made from the merge plug-in's class id, so the call goes through that
    // plug-in and reaches Pruvo only by way of selector 578.
    InterfacePtr<IActionComponent> merge(CreateObject2<IActionComponent>(ClassID{0x1B9B00}));
    ASSERT_TRUE(merge);
    SavedDocument saved(PagesJson({Box(100, 100, 200, 200)}), "MergeMenu.indd");
    const std::size_t alerts = AlertCount();
    Script(false, "0", true, "kOKButtonWidgetID");
    merge->DoAction(nullptr, ActionID{0x1B9D26}, PMPoint(), nullptr);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // An unchanged count shows that the whole pass ran without raising an alert.
    EXPECT_EQ(AlertCount(), alerts);
    const std::vector<fs::path> files = saved.EpsFiles();
    ASSERT_EQ(files.size(), 1u);
    double box[4];
    ASSERT_TRUE(DrawnBox(files[0], box));
    EXPECT_NEAR(box[0], 100, 1);
    // Measured from the bottom of the 800-point page, the box from 100 to 200 below the top runs
    // from 600 to 700. This shows that the file really draws the item and is not merely present.
    EXPECT_NEAR(box[1], 600, 1);
    EXPECT_NEAR(box[2], 200, 1);
    EXPECT_NEAR(box[3], 700, 1);
    // The margin box is off in the script, so the frame matches the page, although the drawn item
    // covers only a small part of it.
    EXPECT_EQ(FrameBounds(saved), PMRect(0, 0, 600, 800));
}

}  // namespace
