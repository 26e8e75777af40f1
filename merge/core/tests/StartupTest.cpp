// Start-up in its order, the idle task's step and shutdown.
#include <cstring>
#include <filesystem>
#include <string>

#include "BusTestSupport.h"
#include "CoreTestSupport.h"
#include "DocumentFixture.h"
#include "IIdleTaskMgr.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "bus/ModuleCodes.h"
#include "StandInControl.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/CoreGlobals.h"
#include "core/prefs/AppPrefs.h"
#include "core/startup/Startup.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/settings/SettingsFolders.h"
#include "records/sources/RecordEngine.h"
#include "strings/PStrCopy.h"

namespace {

using coretest::BatchCalls;
using coretest::SeamCalls;
using host::ui::UIEvent;
namespace fs = std::filesystem;

// Reduces the recorded calls to their names, in call order, so a test can compare a whole
// sequence. What was noted beside a step, such as prefsFileExisted, is read from SeamCalls
// directly.
std::vector<std::string> Steps() {
    std::vector<std::string> steps;
    for (const auto& call : SeamCalls()) steps.push_back(call.step);
    return steps;
}

std::vector<UIEvent> Alerts() { return hosttest::UIEvents(UIEvent::Kind::Alert); }

// Starts nothing by itself, unlike the Options menu's fixture: each test calls StartHost when its
// own preparations are done, since several need a stored file or a missing service in place
// beforehand.
class Startup : public coretest::CoreTest {
protected:
    // Reads the session's clock rather than the system's, so the result can be compared exactly
    // with the idle manager's due times.
    uint64_t Now() { return Session().Clock().MonotonicMilliseconds(); }
    bool IdleInstalled() {
        InterfacePtr<IIdleTaskMgr> mgr(GetExecutionContextSession(), IID_IIDLETASKMGR);
        // The order of the tests matters: the task is handed to the manager only once both are
        // known to exist. A missing manager or task counts as not installed.
        return mgr && coretest::CorvaneIdleTask() && mgr->IsInstalled(coretest::CorvaneIdleTask());
    }
    // Called after StartHost, so that the alerts counted later are the test's own.
    void Quiet() {
        host::ui::Driver()->SetReportStream(nullptr);
        host::ui::Driver()->ClearEvents();
    }
};

TEST_F(Startup, InstallsTheIdleTaskFirstThenRegistersTheBatchClientThenTheRestInOrder) {
    StartHost();
    EXPECT_TRUE(Session().Failures().empty());
    for (const std::string& warning : Session().Warnings()) ADD_FAILURE() << warning;
    ASSERT_EQ(BatchCalls().size(), 1u);
    const coretest::BatchCall& registered = BatchCalls()[0];
    EXPECT_EQ(registered.call, "register");
    EXPECT_EQ(registered.prefix, 0x1B9B00u);
    EXPECT_EQ(registered.name, "Corvane");
    // The record holds the state at the moment of registering. Idle task present and preferences
    // file absent together prove the order: idle task, batch client, preferences.
    EXPECT_TRUE(registered.idleTaskInstalled);
    EXPECT_FALSE(registered.prefsFileExisted);

    // The merge tables before the preferences; the menus last, ending in
    // the mode the preferences keep (none yet: the merge mode), which is
    // written back.
    ASSERT_EQ(Steps(), (std::vector<std::string>{"AllocMergeTables"}));
    EXPECT_FALSE(SeamCalls()[0].prefsFileExisted);
    // Version 0 shows that the preferences were not yet filled in when the tables were allocated;
    // by the end of the start the file carries 211.
    EXPECT_EQ(SeamCalls()[0].prefsVersion, 0);
    EXPECT_TRUE(coretest::HasMenuItem("Main:&0x1B9B00kVNCVMainMenuKey", 0x1B9D03));
    EXPECT_TRUE(coretest::HasMenuItem("Main:&0x1B9B00kVNCVMainMenuKey:&0x1B9B00kVNCVHelpMenuKey", 0x1B9BA1));
    VNCVAppPrefsRec written;
    const std::vector<uint8_t> file = coretest::ReadPrefsFile();
    // The file is the record's bytes as they lie in memory, so its size must be checked before the
    // copy into the record.
    ASSERT_EQ(file.size(), sizeof written);
    std::memcpy(&written, file.data(), sizeof written);
    EXPECT_EQ(written.savedProductMode, 0);
    EXPECT_EQ(written.prefsVersion, 211);
    EXPECT_EQ(HostLanguageIsEnglish, 1);
    EXPECT_NE(CurrentRecordDefinition, nullptr);

    // First call at once, then every 500 ms.
    IIdleTask* task = coretest::CorvaneIdleTask();
    ASSERT_NE(task, nullptr);
    // Equality holds because the session's clock does not run on between the start and this line;
    // a due time equal to now means the first call is not delayed.
    EXPECT_EQ(Session().Idle().DueAt(task), Now());
    EXPECT_STREQ(task->TaskName(), "0x1B9B00kVNCVIdleTaskKey");
    // At least one, as the pass may serve other tasks too.
    EXPECT_GE(RunIdlePass(), 1);
    // The 500 is the task's own answer, added to the time of the pass.
    EXPECT_EQ(Session().Idle().DueAt(task), Now() + 500);
}

TEST_F(Startup, WithoutTheIdleTaskInterfaceNothingIsSetUp) {
    StartCorvane();  // no session: the idle-task interface is missing
    // The start stops at the missing interface before its first recorded step, so neither the
    // merge tables nor the batch client are touched.
    EXPECT_TRUE(SeamCalls().empty());
    EXPECT_TRUE(BatchCalls().empty());
    EXPECT_FALSE(fs::exists(config_ / "Brenmoor"));  // no preferences, no definitions, no folders
    EXPECT_EQ(AppPrefs().prefsVersion, 0);
    EXPECT_EQ(CurrentRecordDefinition, nullptr);
}

// The language is read during start-up, so each case needs a host of its own. The German case
// between two English ones shows that the flag is set both ways and does not keep its earlier
// value.
TEST_F(Startup, TheHostLanguageIsReadForThePanel) {
    struct Case {
        const char* locale;
        int16_t english;
    } cases[] = {{"en_GB", 1}, {"de_DE", 0}, {"en_US", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Opens the host without running start-up, which leaves room to set the locale first.
        StartHost({.startup = false});
        {
            // The inner block lets go of the service before StopHost ends the session it came
            // from.
            InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
            ASSERT_TRUE(strings && strings->SetUILocale(PMString(c.locale, PMString::kNoTranslate)));
        }
        Session().RunStartup();
        EXPECT_EQ(HostLanguageIsEnglish, c.english);
        StopHost();
    }
}

TEST_F(Startup, WithoutTheBatchProcessorTheRestStillRuns) {
    // The batch client is the second thing set up, so this shows that its absence does not stop
    // the steps behind it: merge tables, preferences and menus.
    StartHost({.batchProcessor = false});
    EXPECT_TRUE(BatchCalls().empty());
    EXPECT_TRUE(IdleInstalled());
    EXPECT_TRUE(fs::exists(coretest::PrefsFile()));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"AllocMergeTables"}));
    EXPECT_TRUE(coretest::HasMenuItem("Main:&0x1B9B00kVNCVMainMenuKey", 0x1B9D03));
}

TEST_F(Startup, KeepsTheStoredBarcodeFlagAndResetsTheOtherRunTimeFields) {
    // Starts from the defaults and then gives the fields that start-up resets the opposite of what
    // it writes, so each reset is visible: session flags mostly 0 where 1 is expected, module
    // flags 1 where 0 is expected.
    SetDefaultAppPrefs(false);
    VNCVAppPrefsRec stored = AppPrefs();
    std::memset(stored.sessionFlags, 0, sizeof stored.sessionFlags);
    stored.sessionFlags[2] = 1;
    stored.copyFitAvailable = stored.tableTaggingEnabled = stored.tableTaggingEnabledAlso = stored.moduleFlagC = 1;
    stored.priceFunctionsInCorvane = stored.httpLinksEnabled = stored.actionFramesEnabled = 1;
    stored.barcodeModulePresent = 1;
    stored.sessionFlagE = 0;
    stored.outputDriverType = 11007;
    stored.linkPanelExpanded = 0;
    stored.driverRegistry[3].driverType = 11001;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&stored);
    coretest::WritePrefsFile(std::vector<uint8_t>(bytes, bytes + sizeof stored));
    // Wipes the record in memory, so that values kept after the start can have come from the file
    // alone.
    std::memset(&AppPrefs(), 0, sizeof(VNCVAppPrefsRec));

    StartHost();
    // Read again after the start, which writes the record back: the checks cover what was stored,
    // not just what is in memory.
    const std::vector<uint8_t> file = coretest::ReadPrefsFile();
    ASSERT_EQ(file.size(), sizeof(VNCVAppPrefsRec));
    VNCVAppPrefsRec written;
    std::memcpy(&written, file.data(), sizeof written);
    EXPECT_EQ(std::vector<uint8_t>(written.sessionFlags, written.sessionFlags + 4), (std::vector<uint8_t>{1, 1, 1, 1}));
    for (uint8_t flag : {written.copyFitAvailable, written.tableTaggingEnabled, written.tableTaggingEnabledAlso,
                         written.moduleFlagC, written.priceFunctionsInCorvane, written.httpLinksEnabled,
                         written.actionFramesEnabled})
        EXPECT_EQ(flag, 0);
    // These three come back as they were stored: barcode flag 1, session flag 0, output driver
    // 11007.
    EXPECT_EQ(written.barcodeModulePresent, 1);
    EXPECT_EQ(written.sessionFlagE, 0);
    EXPECT_EQ(written.outputDriverType, 11007);
    EXPECT_EQ(written.linkPanelExpanded, 1);
    // The stored type 11001 in slot 3 must not survive, while slot 0 is filled with type 1000.
    EXPECT_EQ(written.driverRegistry[0].driverType, 1000);
    EXPECT_EQ(written.driverRegistry[3].driverType, 0);  // the registry is rebuilt at every start
}

TEST_F(Startup, TheIdleTaskAnswers500AndSkipsWhileBusy) {
    StartHost();
    // Forgets the steps recorded during the start, so the list below holds this one idle call.
    coretest::ClearRecords();
    EXPECT_EQ(RunCorvaneIdle(), 500u);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"RunPendingMergeJob", "RunPendingMergeStep"}));
    // The busy mark must be taken off again on return; left at 1, it would make later calls skip
    // their work.
    EXPECT_EQ(idleTaskBusy, 0);
    coretest::ClearRecords();
    // A skipped call still answers 500, so the task keeps being called, and it leaves a waiting
    // status alone for a later call to report.
    idleTaskBusy = 1;  // an earlier call has not returned
    EngineStatus = 87;
    EXPECT_EQ(RunCorvaneIdle(), 500u);
    EXPECT_TRUE(Steps().empty());
    EXPECT_EQ(EngineStatus, 87);
    // Both are globals, so they are set back by hand and do not reach beyond this test.
    idleTaskBusy = 0;
    EngineStatus = 0;
}

// Two kinds of status are tried: 87 has a fixed text, while 105 puts the pending text, here
// "Sales", into its message.
TEST_F(Startup, APendingStatusGivesExactlyOneAlertThenZero) {
    StartHost();
    Quiet();
    struct Case {
        int16_t status;
        const char* pending;
        const char* shown;
    } cases[] = {
        {87, "", "This name is too long. Please shorten it."},
        {105, "Sales",
         "The record definition \"Sales\" of this document is not installed, and the document does not carry a "
         "copy of it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        host::ui::Driver()->ClearEvents();
        EngineStatus = c.status;
        CopyCStrToPStr(EngineErrorText, c.pending);
        RunCorvaneIdle();
        EXPECT_EQ(EngineStatus, 0);
        // In a Pascal string the first byte is the length, so 0 means the pending text is empty
        // and cannot slip into a later message.
        EXPECT_EQ(EngineErrorText[0], 0);
        // The second call finds no status left; a status that was not cleared would show a second
        // alert here.
        RunCorvaneIdle();
        const std::vector<UIEvent> alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].subject, "error alert");
        EXPECT_EQ(alerts[0].text, c.shown);
    }
}

TEST_F(Startup, AMergeStepThatFailsIsReportedOnTheNextCall) {
    StartHost();
    Quiet();
    // Makes the merge step of the next idle call fail with 87. That call looks at the waiting
    // status before it runs the step, so the new status stays in EngineStatus and the following
    // call shows it.
    coretest::PendingMergeStatus() = 87;
    RunCorvaneIdle();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(EngineStatus, 87);
    RunCorvaneIdle();
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(EngineStatus, 0);
}

TEST_F(Startup, ARedrawRequestRedrawsOnceOverTwoIdleCalls) {
    StartHost();
    viewsNeedRedraw = 1;  // no document: nothing to redraw, the request still goes
    RunCorvaneIdle();
    EXPECT_EQ(coretest::RedrawCount(), 0);
    EXPECT_EQ(viewsNeedRedraw, 0);

    // Created only now, so that the request above ran without a document; it then stays open to
    // the end of the test.
    hosttest::DocumentFixture document;
    IdleRedrawRequest = 1;
    RunCorvaneIdle();
    RunCorvaneIdle();
    // Counted after both calls, so the test demands a single redraw without fixing which call
    // makes it.
    EXPECT_EQ(coretest::RedrawCount(), 1);
    EXPECT_EQ(viewsNeedRedraw, 0);
}

// An answer of 0 means available and -1 means not; an absent module also counts as not available.
TEST_F(Startup, TheCopyFitProbeRunsOnceAndFollowsTheAnswer) {
    struct Case {
        const char* name;
        bool present;
        int16_t answer;
        uint8_t available;
    } cases[] = {
        {"module absent", false, 0, 0},
        {"answer 0", true, 0, 1},
        {"answer -1", true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartHost({.copyFit = c.present});
        {
            auto module = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
            ASSERT_EQ(static_cast<bool>(module), c.present);
            if (module) {
                ASSERT_TRUE(module->SetAnswer(906, standin::AnswerStatus(0, c.answer)));
            }
            // Begins with the opposite of the expected value, 0 where 1 is expected and the
            // reverse, so that the check fails if the probe never sets the flag.
            AppPrefs().copyFitAvailable = 1 - c.available;
            RunCorvaneIdle();
            RunCorvaneIdle();
            EXPECT_EQ(AppPrefs().copyFitAvailable, c.available);
            EXPECT_EQ(coretest::ReadPrefsFile()[19644], c.available);  // written after the probe
            if (module) {
                int probes = 0;
                for (const auto& call : module->Calls()) {
                    // The module may be called for other purposes as well; calls with another
                    // selector are not probes.
                    if (call.selector != 906) continue;
                    ++probes;
                    EXPECT_EQ(call.RecordField<int16_t>(4), 1);  // the probe asks with the value 1
                }
                // Two idle calls were made, so one probe shows that the answer is not asked for
                // again.
                EXPECT_EQ(probes, 1);
            }
        }  // the control goes before its host
        StopHost();
    }
}

TEST_F(Startup, ShutdownFreesInItsOrderAndWritesNoPreferences) {
    StartHost();
    const std::vector<uint8_t> before = coretest::ReadPrefsFile();
    // Makes the record in memory differ from the file, so that a write during shutdown would show
    // when the bytes are compared at the end.
    AppPrefs().showProgress = 0;  // changed, never written
    EngineStatus = 87;
    // Drops the registration made at start-up, so that the one batch call left is the removal.
    coretest::ClearRecords();
    Session().RunShutdown();

    // The reverse of the start for the batch client and the idle task: the removal is recorded
    // while the task is still installed, and the task is gone once shutdown returns.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"FreeMergeTables", "EndAssetUseList"}));
    ASSERT_EQ(BatchCalls().size(), 1u);
    EXPECT_EQ(BatchCalls()[0].call, "remove");
    EXPECT_EQ(BatchCalls()[0].prefix, 0x1B9B00u);
    EXPECT_TRUE(BatchCalls()[0].idleTaskInstalled);  // the idle task goes last
    EXPECT_FALSE(IdleInstalled());
    // The waiting 87 is cleared as well.
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(CurrentRecordDefinition, nullptr);
    EXPECT_EQ(coretest::ReadPrefsFile(), before);
}

}  // namespace
