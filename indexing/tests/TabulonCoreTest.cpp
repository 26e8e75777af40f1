// Tabulon's frame: start-up in its order, shutdown, the module service
// 'ZVQq' as the merge plug-in calls it, and the questions Tabulon sends to
// the merge plug-in when that plug-in is not there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "SDKLayoutHelper.h"
#include "SessionWorkspace.h"
#include "TabulonIDs.h"
#include "frametag/FrameTagData.h"
#include "memory/Pointers.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "IApplication.h"
#include "IIdleTask.h"
#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TabulonTestSupport.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuildState.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"
#include "collect/SearchKeys.h"
#include "UIRecord.h"
#include "core/TabulonActions.h"
#include "core/TabulonIdleTask.h"
#include "core/TabulonStartup.h"
#include "core/TaggerPanel.h"
#include "prefs/TabulonPrefs.h"
#include "text/ScratchStoryImport.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<ModuleRoute, 1> kToTabulon{{{kCodeTabulon, IID_ITABULONMODULE}}};

// One call to 'ZVQq' through a router that knows it, as the merge plug-in
// sends it: result preset to -1018.
int32_t SendToTabulon(int32_t selector, ModuleArgsRecord* args) {
    ModuleReplyRecord reply{};
    // The record is filled with a pattern so that a write by the module shows up. The loop after
    // the call checks each byte, padding included.
    std::memset(&reply, 0x5A, sizeof reply);
    // The preset result tells an answer from silence: a selector nobody handles leaves -1018 in
    // place, while a handled one has to store its own result, 0 in these tests.
    ModuleCallBlock block{-1018, selector, &reply, args};
    RouteModuleCall(kToTabulon, kCodeTabulon, 0, &block);
    for (std::size_t i = 0; i < sizeof reply; ++i)
        if (reinterpret_cast<const uint8_t*>(&reply)[i] != 0x5A) ADD_FAILURE() << "the reply record was touched";
    return block.result;
}

}  // namespace

// Runs each test in a host with Tabulon linked in and a virtual clock, so due times can be
// compared to the millisecond. The preferences, build state and batch state are reached through
// globals or global functions, not through the fixture.
class TabulonCore : public ::testing::Test {
protected:
    TabulonCore() : host_(VirtualClock()) {}
    static host::HostOptions VirtualClock() {
        host::HostOptions options = tabulontest::LinkedTabulon();
        options.virtualClockUtcMs = 1'700'000'000'000;
        return options;
    }
    static IIdleTask* IdleTask() {
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), IID_ITABULONIDLETASK);
        return task.get();
    }
    bool IdleInstalled() const { return host_->Idle().IsInstalled(IdleTask()); }
    hosttest::TestHost host_;
};

TEST_F(TabulonCore, StartupInstallsTheIdleTaskRegistersTheClientFindsTheFiltersAndWritesThePrefs) {
    ASSERT_NE(IdleTask(), nullptr);
    EXPECT_TRUE(IdleInstalled());
    EXPECT_STREQ(IdleTask()->TaskName(), "0x13c700kTabulonIdleTaskKey");
    const uint64_t now = host_->Clock().MonotonicMilliseconds();
    EXPECT_EQ(host_->Idle().DueAt(IdleTask()), now);  // the first call at once
    EXPECT_GE(host_->Idle().RunDue(), 1);
    // The first call falls due at once, and running it sets the next one 500 ms later. RunDue may
    // count other tasks as well, hence "at least 1" above.
    EXPECT_EQ(host_->Idle().DueAt(IdleTask()), host_->Clock().MonotonicMilliseconds() + 500);

    EXPECT_EQ(TabulonBatch.state.clientID, 0x13C700);
    EXPECT_EQ(TabulonBatch.state.clientName.GetUTF8String(), "Tabulon");
    const TabulonImportFilters& filters = ImportFilters();
    // The equality on the next line would also hold if both lookups failed in the same way, so the
    // index must first be shown to be a found one.
    EXPECT_GE(filters.taggedText, 0);
    EXPECT_EQ(filters.taggedText, FindImportProvider(PMString("InDesign Tagged Text", PMString::kNoTranslate)));
    EXPECT_EQ(filters.text, FindImportProvider(PMString("Text Import Filter", PMString::kNoTranslate)));
    EXPECT_EQ(filters.rtf, FindImportProvider(PMString("RTF Import Filter", PMString::kNoTranslate)));
    EXPECT_TRUE(fs::exists(TabulonPrefsPath()));

    // Shutdown clears the client and the task; the preferences stay as
    // written at start-up.
    const auto written = fs::last_write_time(TabulonPrefsPath());
    // The write time is taken just before this call. An equal time afterwards shows that shutdown
    // did not write the file again.
    StopTabulon();
    EXPECT_EQ(TabulonBatch.state.clientID, 0);
    EXPECT_FALSE(IdleInstalled());
    EXPECT_EQ(fs::last_write_time(TabulonPrefsPath()), written);
}

// A plain TEST without the fixture, because the fixture would create the host. Each global gets a
// value that a start-up would change, such as 7 for the filters or version 0 for the preferences;
// finding them all unchanged shows that StartTabulon stopped before its other steps.
TEST(TabulonStartup, WithoutTheIdleTaskInterfaceNothingElseStarts) {
    // No host session: the idle-task interface is missing.
    ImportFilters() = TabulonImportFilters{7, 7, 7};
    BuildState().buildRequested = 1;
    TabulonBatch.state.clientID = 0;
    TabulonPrefs().version = 0;
    StartTabulon();
    EXPECT_EQ(TabulonBatch.state.clientID, 0);
    EXPECT_EQ(ImportFilters().taggedText, 7);
    EXPECT_EQ(BuildState().buildRequested, 1);
    EXPECT_EQ(TabulonPrefs().version, 0);
    // The build state outlives this test, so the request is taken back for the tests that follow.
    BuildState().buildRequested = 0;
}

TEST_F(TabulonCore, TheModuleAnswersItsSelectorsAndNoOthers) {
    struct Case {
        int32_t selector;
        // 1369 and 1377 lie just outside the answered selectors used in this file (1370, 1371 and
        // 1374) and must leave the preset result. 1371 gets no argument record here and must still
        // answer 0.
        int32_t result;
    } cases[] = {{1369, -1018}, {1370, 0}, {1377, -1018}, {0, -1018}, {1371, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        const TabulonPrefsRec before = TabulonPrefs();
        EXPECT_EQ(SendToTabulon(c.selector, nullptr), c.result);
        // Neither an answered nor a refused selector may change the preferences or request a
        // build, so both are compared after each call.
        EXPECT_EQ(std::memcmp(&before, &TabulonPrefs(), sizeof before), 0);
        EXPECT_EQ(BuildState().buildRequested, 0);
    }
}

TEST_F(TabulonCore, TheMenuStateQueryWritesOnlyTheBytesItIsGiven) {
    ModuleArgsRecord args{};
    uint8_t bytes[5];
    std::memset(bytes, 0xAA, sizeof bytes);
    // Only the fourth pointer is set; the others are null from the empty initialiser. The query
    // must skip the null ones and write just the one byte, which the 0xAA pattern in the other
    // four confirms.
    args.param[3] = &bytes[3];
    EXPECT_EQ(SendToTabulon(1371, &args), 0);
    EXPECT_EQ(bytes[3], 0);  // no text selection: no tag-markup import
    for (int i : {0, 1, 2, 4}) EXPECT_EQ(bytes[i], 0xAA) << i;

    for (int i = 0; i < 5; ++i) args.param[i] = &bytes[i];
    EXPECT_EQ(SendToTabulon(1371, &args), 0);
    // With all five pointers set, each byte gets its own answer. The third is 0 while the tagger
    // panel is hidden and becomes 1 once ShowTaggerPanel(true) has run, as the last query checks.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{0, 1, 0, 0, 1}));
    ShowTaggerPanel(true);
    EXPECT_EQ(SendToTabulon(1371, &args), 0);
    EXPECT_EQ(bytes[2], 1);
}

TEST_F(TabulonCore, TheTaggerPanelSelectorTogglesThePanelBack) {
    // Both starting states are tried, and the selector is sent twice from each. A selector that
    // only showed or only hid the panel would fail in one of the two rounds.
    for (bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst);
        ShowTaggerPanel(shownFirst);
        ASSERT_EQ(IsTaggerPanelVisible(), shownFirst);
        EXPECT_EQ(SendToTabulon(1374, nullptr), 0);
        EXPECT_EQ(IsTaggerPanelVisible(), !shownFirst);
        EXPECT_EQ(SendToTabulon(1374, nullptr), 0);
        EXPECT_EQ(IsTaggerPanelVisible(), shownFirst);
    }
}

TEST_F(TabulonCore, WithoutTheMergePlugInTheLinkQueriesAnswerNotTakenAndLeaveTheBuffers) {
    uint8_t name[256], key[256];
    std::memset(name, 'n', sizeof name);
    std::memset(key, 'k', sizeof key);
    // A marker address that is only compared, never read through. Together with the filled buffers
    // and the odd start values -5 and -6, it shows that a query nobody takes writes no output, not
    // even an empty string.
    char* aux = reinterpret_cast<char*>(0x1);
    EXPECT_EQ(QueryItemVarLink(UIDRef(), name, key, &aux), -1708);
    EXPECT_EQ(aux, reinterpret_cast<char*>(0x1));
    int32_t start = -5, end = -6;
    TextVarLinkQuery query;
    query.name = name;
    query.key = key;
    query.tagStart = &start;
    query.tagEnd = &end;
    EXPECT_EQ(QueryTextVarLink(UIDRef(), query), -1708);
    EXPECT_EQ(start, -5);
    EXPECT_EQ(end, -6);
    for (uint8_t b : name) ASSERT_EQ(b, 'n');
    for (uint8_t b : key) ASSERT_EQ(b, 'k');
}

namespace {

// A bare action list for UpdateActionStates: it hands out the given IDs by index and records the
// state set for each. Names are ignored. The at() calls throw on an index out of range.
class TabulonStateList : public IActionStateList {
public:
    // The states start at 7, a value the test does not expect, so an action whose state was never
    // set stands out. states_ is declared before ids_ and is therefore initialised first, so
    // ids.size() is read before ids is moved from; swapping the two members would break that.
    explicit TabulonStateList(std::vector<uint32_t> ids) : states_(ids.size(), 7), ids_(std::move(ids)) {}
    int32_t Length() const override { return static_cast<int32_t>(ids_.size()); }
    ActionID GetNthAction(int32_t index) const override { return ActionID{ids_.at(static_cast<std::size_t>(index))}; }
    void SetNthActionState(int32_t index, int16_t state) override { states_.at(static_cast<std::size_t>(index)) = state; }
    void SetNthActionName(int32_t, const PMString&) override {}
    std::vector<int16_t> states_;

private:
    std::vector<uint32_t> ids_;
};

}  // namespace

TEST_F(TabulonCore, TheMenuActionsAreEnabledByWhatTheyNeedAndRunTheirWork) {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IActionManager> actions(app, IID_IACTIONMANAGER);
    ASSERT_TRUE(actions);
    const std::vector<uint32_t> ids{kTabulonPageProofAction, kTabulonPrefsAction, kTabulonBuildAction,
                                    kTabulonImportTagsAction};
    for (uint32_t id : ids) EXPECT_TRUE(actions->IsValidAction(ActionID{id})) << id;
    TabulonStateList closed(ids);
    actions->UpdateActionStates(nullptr, &closed);
    // The states follow the order of ids: page proof, preferences, build, import tags. With no
    // document open, only preferences and build are enabled.
    EXPECT_EQ(closed.states_, (std::vector<int16_t>{0, 1, 1, 0}));
    {
        hosttest::DocumentFixture open(1);
        TabulonStateList withDocument(ids);
        actions->UpdateActionStates(nullptr, &withDocument);
        // An open document enables the page proof as well. The import stays off even so.
        EXPECT_EQ(withDocument.states_, (std::vector<int16_t>{1, 1, 1, 0}));
        // The build refuses while the document is open.
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
        // The build action is enabled in this state, and the refusal comes only when it runs.
        // PerformAction still returns true, and the one scripted error alert is the sign that the
        // build was refused.
        EXPECT_TRUE(actions->PerformAction(nullptr, ActionID{kTabulonBuildAction}));
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 1u);
    }
}

// The document preferences Tabulon registers travel with a saved document,
// and the workspace carries its application block.
TEST_F(TabulonCore, TheDocumentPrefsTravelWithTheSavedDocument) {
    InterfacePtr<IAppPrefsData> app(InstantiateAs<IAppPrefsData>(GetSessionWorkspace(), IID_ITABULONAPPPREFS));
    ASSERT_TRUE(app);
    // A block size of -1 means that no block is stored, which differs from a stored block of some
    // length.
    EXPECT_EQ(app->GetBlockSize(), -1);

    const char* home = std::getenv("HOME");
    const fs::path file = fs::path(home ? home : "/tmp") / "tabulon-docprefs.indd";
    SDKLayoutHelper helper;
    {
        hosttest::DocumentFixture doc(1);
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        InterfacePtr<IDocPrefsData> prefs(
            InstantiateAs<IDocPrefsData>(document->GetDocWorkSpace(), IID_ITABULONDOCPREFS));
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetWord1(), 0);
        EXPECT_EQ(prefs->GetWord2(), 1);
        EXPECT_EQ(prefs->GetBlockSize(), -1);
        // Only the first word is changed. After reopening, 7 shows that a set value was saved, and
        // the second word's 1 that an untouched one kept its default.
        prefs->SetWord1(7);
        void* block = NewPtr(3);
        std::memcpy(block, "abc", 3);
        prefs->SetBlock(block);
        // The test frees its own block before the save, yet the reopened document must still give
        // back the three bytes.
        DisposePtr(block);
        ASSERT_EQ(helper.SaveDocumentAs(doc.Doc(), IDFile(file.string()), 0), 0);
    }
    UIDRef reopened;
    ASSERT_EQ(helper.OpenDocument(IDFile(file.string()), 0, false, &reopened), 0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(reopened));
    InterfacePtr<IDocPrefsData> prefs(InstantiateAs<IDocPrefsData>(document->GetDocWorkSpace(), IID_ITABULONDOCPREFS));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetWord1(), 7);
    EXPECT_EQ(prefs->GetWord2(), 1);
    ASSERT_EQ(prefs->GetBlockSize(), 3);
    void* copy = prefs->CopyBlock();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, "abc", 3), 0);
    DisposePtr(copy);
    // The interfaces are released before their document is closed, the workspace's preferences
    // first and then the document.
    prefs.reset();
    document.reset();
    helper.CloseDocument(reopened, 0);
    fs::remove(file);
}
