/*
 * Runs the plug-in inside a test host with a settings folder of its own, and records the calls it
 * makes to its batch processor and to several later steps. The fixture's constructor redirects the
 * settings folder and zeroes the global state, StartHost then loads the plug-ins, and the
 * destructor shuts the host down before it removes the folder. The recorders note what was already
 * in place at the moment of each call, which lets a test check the order of start-up and
 * shut-down. Their lists and counters are shared by the whole process and are emptied for each
 * fixture.
 */
#include "CoreTestSupport.h"

#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "BusTestSupport.h"
#include "CPMUnknown.h"
#include "Command.h"
#include "IApplication.h"
#include "IIdleTask.h"
#include "IMenuManager.h"
#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LinkedCorvane.h"
#include "PlugInRegistration.h"
#include "core/CoreGlobals.h"
#include "core/prefs/AppPrefs.h"
#include "batch/CBNXBatchProcessor.h"
#include "engine/run/MergeRun.h"
#include "reports/assets/AssetUseList.h"
#include "reports/utilities/DocumentViews.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "records/sources/RecordEngine.h"

namespace coretest {
namespace fs = std::filesystem;

// The list is created on first use and lives until the process ends, so calls made while a host
// shuts down can still be recorded.
std::vector<BatchCall>& BatchCalls() {
    static std::vector<BatchCall> calls;
    return calls;
}
std::vector<SeamCall>& SeamCalls() {
    static std::vector<SeamCall> calls;
    return calls;
}
int& RedrawCount() {
    static int count = 0;
    return count;
}
int& FakeCommandRuns() {
    static int runs = 0;
    return runs;
}
int16_t& PendingMergeStatus() {
    static int16_t status = 0;
    return status;
}
void ClearRecords() {
    BatchCalls().clear();
    SeamCalls().clear();
    RedrawCount() = 0;
    PendingMergeStatus() = 0;
    FakeCommandRuns() = 0;
}

// The path comes from the plug-in's own function, so the helpers look exactly where the plug-in
// reads and writes.
fs::path PrefsFile() {
    IDFile file;
    GetAppPrefsFile(&file);
    return file.GetPath();
}

// A file that is missing or cannot be opened gives an empty vector, the same as an empty file; a
// test that cares must check for existence itself.
std::vector<uint8_t> ReadPrefsFile() {
    std::ifstream in(PrefsFile(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WritePrefsFile(const std::vector<uint8_t>& bytes) {
    // The stream does not create folders, and a test may store a file before anything else has
    // made the settings folder.
    fs::create_directories(PrefsFile().parent_path());
    std::ofstream out(PrefsFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns a copy, padding and unnamed bytes included, so it stays as it was when the block changes
// later.
std::vector<uint8_t> BlockBytes() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&AppPrefs());
    return std::vector<uint8_t>(bytes, bytes + sizeof(VNCVAppPrefsRec));
}

namespace {

// Checks both pointers before use, since the question may be asked while the session is only
// partly set up; it then answers false.
bool IdleTaskInstalled() {
    InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID{0x1B9B04});
    InterfacePtr<IIdleTaskMgr> mgr(GetExecutionContextSession(), IID_IIDLETASKMGR);
    return task && mgr && mgr->IsInstalled(task.get());
}

class FakeBatchProcessor : public CBNXBatchProcessor {
public:
    using CBNXBatchProcessor::CBNXBatchProcessor;
    int16_t SetClient(PluginID prefix, const PMString& name) override {
        // The last two values are taken during the call, so the record tells whether the idle task
        // was installed and the preferences file existed by the time the plug-in registered.
        BatchCalls().push_back({"register", prefix.Get(), name.GetUTF8String(), IdleTaskInstalled(),
                                fs::exists(PrefsFile())});
        return 0;
    }
    int16_t ClearClient(PluginID prefix) override {
        // Removal has no name to record, so that field stays empty.
        BatchCalls().push_back({"remove", prefix.Get(), {}, IdleTaskInstalled(), fs::exists(PrefsFile())});
        return 0;
    }
};

// Commands that only count their runs: one of the class the plug-in's
// interceptor flags, one of any other class.
class FakeCommand : public Command {
public:
    using Command::Command;
    // The count is shared by both command classes declared below, so it tells how often a command
    // ran but not which one.
    void Do() override { ++FakeCommandRuns(); }
};

// Adds the recording processor to the session as interface 0x1B9D02. The implementation ids here
// must match the nodes that FakeBatchPlugIn returns, because they are the only link between the
// declaration and the C++ class.
constexpr char kFakeClasses[] = R"({
  "classes": [
    { "id": "0xAF0D", "name": "kInterceptedCmdBoss",
      "interfaces": [ { "iid": "IID_ICOMMAND", "impl": "0x7D0A02", "name": "FakeCommand" } ] },
    { "id": "0x7D0A03", "name": "kOtherCmdBoss",
      "interfaces": [ { "iid": "IID_ICOMMAND", "impl": "0x7D0A02", "name": "FakeCommand" } ] } ],
  "addins": [ { "class": "kSessionBoss",
    "interfaces": [ { "iid": "0x1B9D02", "impl": "0x7D0A01", "name": "FakeBatchProcessor" } ] } ] })";

const HostResourceFile* FakeResources(std::size_t* count) {
    // The size leaves out the terminating zero of the literal, which is not part of the JSON text.
    static const HostResourceFile files[] = {{"classes.json", kFakeClasses, sizeof kFakeClasses - 1}};
    *count = 1;
    return files;
}

class FakeBatchPlugIn final : public IPlugIn {
public:
    const char* GetName() const override { return "FakeBatchProcessor"; }
    PluginID GetPluginID() const override { return PluginID{0x7D0A00}; }
    const std::vector<ImplementationNode>& GetImplementationNodes() const override {
        // The list is returned by reference, so it has to be static to outlive the call.
        static const std::vector<ImplementationNode> nodes{
            {ImplementationID{0x7D0A01}, "FakeBatchProcessor", &plugin_registration::Create<FakeBatchProcessor>,
             &plugin_registration::Destroy<FakeBatchProcessor>, &plugin_registration::Size<FakeBatchProcessor>,
             nullptr},
            {ImplementationID{0x7D0A02}, "FakeCommand", &plugin_registration::Create<FakeCommand>,
             &plugin_registration::Destroy<FakeCommand>, &plugin_registration::Size<FakeCommand>, nullptr}};
        return nodes;
    }
    const HostResourceFile* GetResources(std::size_t* count) const override { return FakeResources(count); }
};

IPlugIn* FakeBatch() {
    // The host receives a plain pointer, so the object must last longer than any host that uses
    // it.
    static FakeBatchPlugIn plugIn;
    return &plugIn;
}

// The data preview window stands in as a window of its own with its hidden
// refresh button; the link panel is the plug-in's own.
constexpr char kLinkPanelViews[] = R"({ "views": [
  { "id": 9001, "kind": "dialog", "widget": "0x7D0B01", "title": "Preview", "translatable": false, "modeless": true,
    "frame": [0, 0, 300, 200],
    "widgets": [
      { "kind": "panel", "id": "0x7D0B02", "frame": [0, 0, 300, 200],
        "widgets": [
          { "kind": "button", "id": "0x1B9DC5", "text": "refresh", "translatable": false, "visible": false,
            "frame": [0, 0, 1, 1] },
          { "kind": "checkbox", "id": "0x7D0B03", "text": "box", "translatable": false, "frame": [0, 0, 9, 9] } ] } ] } ] })";

const HostResourceFile* LinkPanelResources(std::size_t* count) {
    static const HostResourceFile files[] = {{"views.json", kLinkPanelViews, sizeof kLinkPanelViews - 1}};
    *count = 1;
    return files;
}

class FakeLinkPanelPlugIn final : public IPlugIn {
public:
    const char* GetName() const override { return "FakeLinkPanel"; }
    PluginID GetPluginID() const override { return PluginID{0x7D0B00}; }
    const std::vector<ImplementationNode>& GetImplementationNodes() const override {
        // This plug-in brings only views and no implementations, but the interface still needs a
        // list to refer to.
        static const std::vector<ImplementationNode> none;
        return none;
    }
    const HostResourceFile* GetResources(std::size_t* count) const override { return LinkPanelResources(count); }
};

IPlugIn* FakeLinkPanel() {
    static FakeLinkPanelPlugIn plugIn;
    return &plugIn;
}

}  // namespace

CoreTest::CoreTest() {
    if (const char* home = getenv("XDG_CONFIG_HOME")) savedConfigHome_ = home;
    // mkdtemp changes the text in place, which is why the pattern is an ordinary string and is
    // used as the folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "corvane-core-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a settings folder");
    config_ = pattern;
    // The redirection has to be in place before a host starts, or start-up would read and write
    // the user's own preferences.
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
    // The globals keep their values from one test to the next. Zeroing the block also means that a
    // recorded prefsVersion of 0 shows a step that ran before the preferences were set up.
    std::memset(&AppPrefs(), 0, sizeof(VNCVAppPrefsRec));
    idleTaskBusy = copyFitProbeDone = viewsNeedRedraw = uiLanguageIsEnglish = 0;
    EngineStatus = 0;
    EngineErrorText[0] = 0;
    ClearRecords();
}

CoreTest::~CoreTest() {
    // The host goes first, so that whatever shut-down reads or writes still falls in the temporary
    // folder. Restoring the variable earlier would send it to the user's settings.
    host_.reset();
    setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), 1);
    // Errors are collected in ec because an exception must not leave a destructor.
    std::error_code ec;
    fs::remove_all(config_, ec);
}

void CoreTest::StartHost(HostSetup setup) {
    // The names listed here also choose the folder: with neither option set the usual plug-in
    // folder is used, and with copyFit or rules the one that holds the outside plug-ins.
    std::vector<std::string> outside;
    if (setup.copyFit) outside.push_back("OutsideCopyFit");
    if (setup.rules) outside.push_back("OutsideRules");
    host::HostOptions options =
        hosttest::Only(outside.empty() ? hosttest::PlugInFolder() : bustest::OutsidePlugInFolder(), {});
    options.only = outside;
    // A fixed starting time keeps the idle tasks independent of the real clock.
    options.virtualClockUtcMs = 1'800'000'000'000;
    if (setup.linkPanel) options.linkedPlugIns.emplace_back("FakeLinkPanel", FakeLinkPanel());
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    // After Corvane, so that the recording processor stands in for its own.
    if (setup.batchProcessor) options.linkedPlugIns.emplace_back("FakeBatchProcessor", FakeBatch());
    host_ = std::make_unique<hosttest::TestHost>(options, setup.startup);
}

bool HasMenuItem(const char* path, uint32_t action) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IMenuManager> menus(app, IID_IMENUMANAGER);
    // Without a session or a menu manager the answer is false, so a false result does not by
    // itself prove that the menus were built.
    return menus && menus->HasMenuItem(PMString(path, PMString::kNoTranslate), ActionID{action});
}

IIdleTask* CorvaneIdleTask() {
    InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID{0x1B9B04});
    return task.get();  // the session keeps its own reference
}

// Runs only the tasks that are due by the host's clock and does not move that clock forward.
int CoreTest::RunIdlePass() { return Session().Idle().RunDue(); }

}  // namespace coretest

// The later steps, recording their calls.
namespace {
// Stores the step's name with the state it found: whether the preferences file existed, the
// version in the block and the language flag. That shows what had been done before the step ran.
void RecordSeam(const char* step) {
    coretest::SeamCalls().push_back({step, std::filesystem::exists(coretest::PrefsFile()), AppPrefs().prefsVersion,
                                     uiLanguageIsEnglish});
}
}  // namespace

int16_t AllocMergeTables(int16_t status) {
    RecordSeam("AllocMergeTables");
    // The status comes back unchanged, so an earlier error travels on through the chain of steps.
    return status;
}
int16_t FreeMergeTables(int16_t status) {
    RecordSeam("FreeMergeTables");
    return status;
}
int16_t RunPendingMergeJob(int16_t status) {
    RecordSeam("RunPendingMergeJob");
    const int16_t answer = coretest::PendingMergeStatus();
    // The prepared answer is used up by one call, even when an incoming error hides it. With 5
    // prepared, a call with status 0 returns 5 and the next returns 0; a call with status 3
    // returns 3 and the 5 is gone.
    coretest::PendingMergeStatus() = 0;
    return status ? status : answer;
}
int16_t RunPendingMergeStep(int16_t status) {
    RecordSeam("RunPendingMergeStep");
    return status;
}
// Does nothing but count, so a test can tell how many times a redraw reached this point.
void QueryFrontLayoutControl() { ++coretest::RedrawCount(); }
int16_t EndAssetUseList(int16_t status) {
    RecordSeam("EndAssetUseList");
    return status;
}
