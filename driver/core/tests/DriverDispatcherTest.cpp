// The bus answers of the driver, its registration with the merge plug-in,
// the idle task and start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DrawEventDispatcher.h"
#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDispatcher.h"
#include "files/FileStatus.h"
#include "bus/wire/DriverRegistrationRecord.h"
#include "DriverDrawHandler.h"
#include "DriverPrefs.h"
#include "DriverStartup.h"
#include "DriverState.h"
#include "DriverTestSupport.h"
#include "CreateObject.h"
#include "IActionComponent.h"
#include "IApplication.h"
#include "IObserver.h"
#include "IResponder.h"
#include "IServiceProvider.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ISubject.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "PDFExportIDs.h"
#include "UIRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "memory/Pointers.h"

namespace fs = std::filesystem;
using drivertest::SetP;
using drivertest::Str;

namespace {

// A recording stand-in for the merge plug-in ('ZvqM').
struct MergeFake {
    // The fields down to tempFiles steer the answers and are set by a test; the vectors after them
    // collect what the driver sent.
    bool present = true;
    int32_t major = 6, minor = 0;
    int16_t registrationStatus = 0;
    int32_t registrationResult = 0;
    std::string tempFiles;
    std::vector<int32_t> selectors;
    std::vector<int32_t> probePresets;
    std::vector<uint8_t> registration;
    std::vector<std::string> logged;

    int32_t Answer(ModuleCode code, ModuleCallBlock* block) {
        // An absent plug-in leaves the block untouched and records nothing, so the driver sees its
        // own preset and a -1 from the sender.
        if (code != kCodeCorvane || !present) return -1;
        selectors.push_back(block->selector);
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        switch (block->selector) {
            case 401:
                // Read before the answer overwrites it, as the value the driver put in beforehand
                // is itself under test.
                probePresets.push_back(block->result);
                args->versionMajor = major;
                args->versionMinor = minor;
                block->result = 0;
                break;
            case 305: {
                auto* rec = static_cast<uint8_t*>(block->record);
                // Copied before the status goes into the first two bytes, so the tests see the
                // record as the driver sent it.
                registration.assign(rec, rec + sizeof(DriverRegistrationRecord));
                // The driver gets two answers: a 16-bit status inside the record and the result of
                // the block. The registration table sets them apart from each other.
                std::memcpy(rec, &registrationStatus, 2);
                block->result = registrationResult;
                break;
            }
            case 537:
                if (!tempFiles.empty()) {
                    // Comes from NewPtr because the driver gives it back with DisposePtr. With
                    // tempFiles empty no path is handed out, and the driver's pointer stays null.
                    char* path = static_cast<char*>(NewPtr(static_cast<uint32_t>(tempFiles.size() + 1)));
                    std::memcpy(path, tempFiles.c_str(), tempFiles.size() + 1);
                    *static_cast<char**>(args->param[0]) = path;
                }
                block->result = 0;
                break;
            case 1214:
                // The text comes with its length in the second argument, so the string is built
                // from both and not up to a zero byte.
                logged.emplace_back(static_cast<const char*>(args->param[0]), *static_cast<int32_t*>(args->param[1]));
                block->result = 0;
                break;
            // Other selectors count as done, such as the 570 sent when a job starts; they still
            // show up in selectors.
            default: block->result = 0; break;
        }
        return 0;
    }
};

class DriverBus : public ::testing::Test {
protected:
    // Declared first, so the host is up before the other members exist and goes away after them.
    hosttest::TestHost host_{drivertest::LinkedPDFDriver()};
    MergeFake merge;
    std::vector<std::string> alerts;
    void SetUp() override {
        // The sender and the alert sink hold this, and both outlive the fixture, which is why
        // TearDown has to put them back.
        GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) { return merge.Answer(code, block); };
        GetDriverAlertSinks().show = [this](const PMString& t, const PMString&, const PMString&,
                                            const PMString&) -> int16_t {
            alerts.push_back(t.GetUTF8String());
            return 1;
        };
        // The driver's state is shared by the whole process. It is reset before the single fields
        // are set, so each test starts with start-up done, registration still open and no job
        // engine.
        ResetDriverGlobals();
        Driver().ownCode = kDriverBuild.moduleCode;
        Driver().registrationDone = false;
        Driver().startupFinished = true;
        Driver().runNow = 0;
        Driver().inIdleTask = false;
        SetDefaultDriverPrefs(DriverPrefs());
        GetDriverJobEngine() = DriverJobEngine{};
    }
    void TearDown() override {
        ResetDriverSender();
        ResetDriverAlertSinks();
        GetDriverJobEngine() = DriverJobEngine{};
        ResetDriverGlobals();
    }
    static int32_t Send(int32_t selector, void* record = nullptr, ModuleArgsRecord* args = nullptr) {
        // The preset stands for no answer; what Send returns is whatever the dispatcher left or
        // wrote in the block.
        ModuleCallBlock block{kModulePresetNoAnswer, selector, record, args};
        DispatchDriverCommand(&block);
        return block.result;
    }
};

}  // namespace

TEST_F(DriverBus, UnknownSelectorsAnswerMinusOne) {
    // 305 is a call the driver sends to the merge plug-in and does not answer itself, so it
    // belongs with the unknown ones.
    for (int32_t selector : {0, 305, 999, 1300}) EXPECT_EQ(Send(selector), -1) << selector;
    EXPECT_EQ(Send(401), 0);
}

TEST_F(DriverBus, StartJobCopiesZeroesAndIsRefusedWhileOneRuns) {
    DriverJobRecord record{};
    record.firstRecord = 3;
    record.endRecord = 9;
    // Left-overs of an earlier job, different from 0 so that the clearing by an accepted start can
    // be seen.
    Driver().job.percentComplete = 55;
    Driver().job.omittedPages = 4;
    EXPECT_EQ(Send(306, &record), 0);
    EXPECT_EQ(Driver().jobState, 1);
    EXPECT_EQ(Driver().savedNextState, 2);
    EXPECT_EQ(Driver().job.record.endRecord, 9);
    EXPECT_EQ(Driver().job.percentComplete, 0);
    EXPECT_EQ(Driver().job.omittedPages, 0);
    // An accepted start makes one call to the merge plug-in. The refused start below makes none,
    // so the count stays at 1.
    EXPECT_EQ(merge.selectors, std::vector<int32_t>{570});

    DriverJobRecord second{};
    second.firstRecord = 100;
    Driver().job.percentComplete = 20;
    // With the state away from idle the second start is refused, and the running job's state,
    // record and percent must stay as they were. The percent of 20 would fall to 0 if the clearing
    // came before the refusal.
    Driver().jobState = 7;
    EXPECT_EQ(Send(306, &second), kDriverJobRefused);
    EXPECT_EQ(Driver().jobState, 7);
    EXPECT_EQ(Driver().job.record.firstRecord, 3);
    EXPECT_EQ(Driver().job.percentComplete, 20);
    EXPECT_EQ(merge.selectors.size(), 1u);
}

TEST_F(DriverBus, PollReadsCancelAndRunNowThenWritesTheCounters) {
    int ran = 0;
    GetDriverJobEngine().runStateMachine = [&] { ++ran; };
    Driver().registrationDone = true;
    // All pointers in the record are null: the poll has to pass over each of them, and with no
    // run-now flag it leaves the state machine alone.
    ModuleArgsRecord nulls{};
    EXPECT_EQ(Send(307, nullptr, &nulls), 0);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Driver().job.cancel, 0);

    Driver().jobState = 3;
    Driver().job.percentComplete = 40;
    Driver().job.recordsWithProblems = 2;
    Driver().job.recordsWithoutProblems = 5;
    Driver().job.omittedPages = 1;
    // Each answer starts at a value other than the one expected, such as 9 for running, so a match
    // shows that the poll wrote it.
    uint8_t running = 9, cancel = 1, runNow = 1;
    int32_t a2 = 9, a3 = 0, a4 = 0, a5 = 0, a6 = 0;
    ModuleArgsRecord args{};
    // The order is the wire order: six places the poll writes to, then the cancel and run-now
    // bytes it reads from the caller.
    void* params[] = {&running, &a2, &a3, &a4, &a5, &a6, &cancel, &runNow};
    for (int i = 0; i < 8; ++i) args.param[i] = params[i];
    EXPECT_EQ(Send(307, nullptr, &args), 0);
    // Run-now makes the poll itself drive the state machine, without waiting for the idle task.
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Driver().job.cancel, 1);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(a2, 0);
    EXPECT_EQ(a3, 40);
    EXPECT_EQ(a4, 2);
    EXPECT_EQ(a5, 5);
    EXPECT_EQ(a6, 1);

    // The run-now flag stays set for later polls that pass none.
    EXPECT_EQ(Send(307, nullptr, &nulls), 0);
    EXPECT_EQ(ran, 2);
}

TEST_F(DriverBus, RegistrationVersionsAndStatusesTable) {
    struct Case {
        int row;
        bool present;
        int32_t major, minor;
        int32_t result;
        int16_t status;
        int16_t expected;
        const char* alert;  // null: none
    } cases[] = {
        {1, true, 5, 12, 0, 0, 0, nullptr},
        {2, true, 6, 0, 0, 0, 0, nullptr},
        {3, true, 5, 11, 0, 0, -1050, "works only with Corvane Pro 5.12 and above."},
        {4, true, 4, 99, 0, 0, -1050, "works only with Corvane Pro 5.12 and above."},
        {5, true, 6, 0, 0, -1050, -1050, "works only with Corvane Pro 5.12 and above."},
        {6, true, 6, 0, 0, -1708, -1708, "Corvane Pro may not be running."},
        {7, true, 6, 0, 0, 17, 17, "Corvane Pro reported error code: 17"},
        {8, true, 6, 0, -1, 0, -1708, "Corvane Pro may not be running."},
        {9, false, 6, 0, 0, 0, -1708, "Corvane Pro may not be running."},
    };
    // The version is compared as a pair, major first: 6.0 passes although 0 is below 12, and 4.99
    // fails although 99 is above it. In rows 5 to 7 the version is fine and the status in the
    // record decides both the return value and the alert. A result of -1 and an absent plug-in
    // both end as -1708.
    for (const Case& c : cases) {
        // A fresh fake for each row, so the counts of logged texts and probes start from nothing.
        merge = MergeFake{};
        merge.present = c.present;
        merge.major = c.major;
        merge.minor = c.minor;
        merge.registrationResult = c.result;
        merge.registrationStatus = c.status;
        alerts.clear();
        EXPECT_EQ(RegisterDriverWithMerge("PDF", 11007, 0), c.expected) << "row " << c.row;
        ASSERT_EQ(alerts.size(), c.alert ? 1u : 0u) << "row " << c.row;
        if (c.alert) {
            EXPECT_NE(alerts[0].find(c.alert), std::string::npos) << "row " << c.row << ": " << alerts[0];
            // The name passed in, here "PDF", is worked into the text, which has one of two
            // beginnings.
            EXPECT_EQ(alerts[0].find("Error adding the PDF driver") == 0 ||
                          alerts[0].find("This version of the PDF driver") == 0,
                      true)
                << alerts[0];
            // The log call goes to the same plug-in, so when that is absent there is no one to
            // record it.
            if (c.present) {
                EXPECT_EQ(merge.logged.size(), 1u) << "row " << c.row;  // the OK alert logs (1214)
            }
        }
        if (c.present) {
            // One probe per registration, sent with its result preset to -2, also in the rows that
            // are refused afterwards.
            EXPECT_EQ(merge.probePresets, std::vector<int32_t>{-2}) << "row " << c.row;
        }
    }
}

// The same registration as the real merge plug-in answers it: its version
// passes the driver's check and it takes the announcement, without an alert.
TEST(DriverBusOverTheMerge, TheMergePlugInTakesTheRegistration) {
    hosttest::TestHost host(drivertest::LinkedPDFDriverAndMerge());
    drivertest::MergeOverTheBus merge;
    std::vector<std::string> alerts;
    // There is no fixture here, so the test sets and resets the process-wide sender, sinks and
    // globals itself. The lambdas refer to its local variables and must be gone before it returns.
    GetDriverSender() = [&merge](ModuleCode code, ModuleCallBlock* block) { return merge.Answer(code, block); };
    GetDriverAlertSinks().show = [&alerts](const PMString& t, const PMString&, const PMString&,
                                           const PMString&) -> int16_t {
        alerts.push_back(t.GetUTF8String());
        return 1;
    };
    ResetDriverGlobals();
    Driver().ownCode = kDriverBuild.moduleCode;
    EXPECT_EQ(RegisterDriverWithMerge("PDF", 11007, 0), 0);
    EXPECT_TRUE(alerts.empty()) << alerts.front();
    // The version probe comes before the announcement, and nothing else is sent.
    EXPECT_EQ(merge.selectors, (std::vector<int32_t>{401, 305}));
    ResetDriverSender();
    ResetDriverAlertSinks();
    ResetDriverGlobals();
}

TEST_F(DriverBus, RegistrationRecordAndOnlyOnce) {
    // The first idle call does the registration and, as no job is running, asks for the long delay
    // of 500.
    EXPECT_EQ(RunDriverIdleTask(), 500u);
    ASSERT_EQ(merge.registration.size(), sizeof(DriverRegistrationRecord));
    int32_t type = 0, extra = -1;
    uint32_t code = 0;
    // Read by byte offset, which pins the layout the merge plug-in relies on: type at 12, extra at
    // 16, name at 28, code at 160.
    std::memcpy(&type, &merge.registration[12], 4);
    std::memcpy(&extra, &merge.registration[16], 4);
    std::memcpy(&code, &merge.registration[160], 4);
    EXPECT_EQ(type, 11007);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(code, MakeModuleCode("ZvqF"));
    EXPECT_EQ(Str(&merge.registration[28]), "Corvane PDF Driver");
    // The probe and the announcement are both behind the same once-only flag, so their counts stay
    // at 1.
    RunDriverIdleTask();
    EXPECT_EQ(std::count(merge.selectors.begin(), merge.selectors.end(), 305), 1);
    EXPECT_EQ(std::count(merge.selectors.begin(), merge.selectors.end(), 401), 1);
}

TEST_F(DriverBus, IdleTaskDelaysAndNestedCalls) {
    Driver().registrationDone = true;
    int ran = 0;
    uint32_t nested = 0;
    GetDriverJobEngine().runStateMachine = [&] {
        ++ran;
        // A call made while the idle task is already at work must return 50 at once without
        // entering the state machine, or this lambda would call itself without end.
        nested = RunDriverIdleTask();
        // A job state other than 0 makes the outer call ask for the short delay of 50; back at 0,
        // it asks for 500.
        Driver().jobState = 1;
    };
    EXPECT_EQ(RunDriverIdleTask(), 50u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(nested, 50u);
    Driver().jobState = 0;
    // Also shows that the idle task copes with an engine that has no state machine set.
    GetDriverJobEngine().runStateMachine = nullptr;
    EXPECT_EQ(RunDriverIdleTask(), 500u);
}

TEST_F(DriverBus, ClientSettingsSetTheirFieldsAndSave) {
    const std::string path = DriverPrefsPath();
    // Removed first, so the size check further down proves that the command itself saved the
    // preferences.
    fs::remove(path);
    int32_t pages = 5, preset = 4, optimize = 2, badOptimize = 9;
    uint8_t split = 1, toDisk = 1, cache = 1;
    PStr255 base, text2;
    SetP(base, "my.job name");
    SetP(text2, "preset");
    DriverPrefs().opsFlattenerPreset[0] = 0;
    // Put in place before the call, so that it can be seen to survive the preset number 4.
    SetP(DriverPrefs().opsFlattenerPreset, "[Low Resolution]");
    ModuleArgsRecord args{};
    args.param[0] = base;
    args.param[1] = &pages;
    args.param[2] = &split;
    args.param[3] = &toDisk;
    args.param[4] = text2;
    args.param[7] = &cache;
    args.param[8] = &preset;  // 4: outside 1..3, the name stays
    args.param[9] = &optimize;
    int16_t status = 99;
    EXPECT_EQ(Send(1249, &status, &args), 0);
    EXPECT_EQ(status, 0);
    // A count of 5 with the split byte set gives output kind 3; the count of 0 at the end gives 1.
    EXPECT_EQ(DriverPrefs().pagesPerJob, 5);
    EXPECT_EQ(DriverPrefs().outputKind, 3);
    EXPECT_EQ(DriverPrefs().opsOutputToDisk, 1);
    EXPECT_EQ(DriverPrefs().opsImageCache, 1);
    EXPECT_EQ(DriverPrefs().opsOptimizeMode, 2);
    EXPECT_EQ(Str(DriverPrefs().opsFlattenerPreset), "[Low Resolution]");
    EXPECT_EQ(Str(Driver().clientBaseName), "my-job_name");  // sanitised like an interactive name
    EXPECT_EQ(Str(Driver().clientPresetName), "preset");
    EXPECT_EQ(fs::file_size(path), 782472u);

    // A negative count changes nothing; an out-of-range mode neither.
    pages = -3;
    // The record still points at pages, so the new count reaches the driver without being set
    // again. Only the mode pointer is changed, and the split byte is left out.
    args.param[9] = &badOptimize;
    args.param[2] = nullptr;
    EXPECT_EQ(Send(1247, &status, &args), 0);
    EXPECT_EQ(DriverPrefs().pagesPerJob, 5);
    EXPECT_EQ(DriverPrefs().outputKind, 3);
    EXPECT_EQ(DriverPrefs().fatpsOption1, 1);
    pages = 0;
    EXPECT_EQ(Send(1249, &status, &args), 0);
    EXPECT_EQ(DriverPrefs().outputKind, 1);
    EXPECT_EQ(DriverPrefs().opsOptimizeMode, 2);
}

TEST_F(DriverBus, ClientFoldersMustBeCanonicalExistingWritableFolders) {
    const fs::path dir = fs::temp_directory_path() / ("cvpd-folder-" + std::to_string(::getpid()));
    // The folder "sub" has to exist, so that row 3 names a real place and is refused for its
    // spelling alone.
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "file") << "x";
    // A refused folder answers its status and names itself, with why, in
    // the job log; it is never replaced by another folder.
    struct Case {
        int row;
        std::string folder;
        std::string expected;  // empty: refused
        std::string why;
    } cases[] = {
        {1, dir.string(), dir.string() + "/", ""},
        {2, dir.string() + "/", dir.string() + "/", ""},
        {3, (dir / "sub/..").string(), "", "it is not the folder's own absolute path"},
        {4, (dir / "missing").string(), "", "No such file or directory"},
        // A file where the folder should be: no folder, for root as well.
        {5, (dir / "file").string(), "", "Not a directory"},
        {6, (dir / "file" / "out").string(), "", "Not a directory"},
        // A long name with letters beyond ASCII is named whole, in UTF-8.
        {7, (dir / ("gr\xC3\xBC" + std::string(150, 'n')) / std::string(150, 'n')).string(), "",
         "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        // A folder from an earlier call. A refusal must empty it, or output would go on into the
        // old folder.
        Driver().clientOutputFolder = "/earlier/";
        merge.logged.clear();
        // Both commands take the folder but at different places: argument index 6 for 1247 and
        // index 8 for 1245.
        for (int32_t selector : {1247, 1245}) {
            ModuleArgsRecord args{};
            args.param[selector == 1245 ? 8 : 6] = const_cast<char*>(c.folder.c_str());
            int16_t status = 1;
            EXPECT_EQ(Send(selector, &status, &args), 0);
            if (c.expected.empty()) {
                EXPECT_EQ(status, kFileCreateFailed);
                EXPECT_EQ(Driver().clientOutputFolder, "");
                ASSERT_FALSE(merge.logged.empty());
                const std::string said = "The output folder \"" + c.folder + "\" cannot be used: " + c.why;
                // Searching backwards from position 0 can match only at the very start, so the
                // logged line may carry more after the reason.
                EXPECT_EQ(merge.logged.back().rfind(said, 0), 0u) << merge.logged.back();
                EXPECT_FALSE(Driver().refusedOutputFolder.empty());
            } else {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(Driver().clientOutputFolder, c.expected);
                EXPECT_TRUE(Driver().refusedOutputFolder.empty());
                EXPECT_TRUE(merge.logged.empty());
            }
        }
        EXPECT_TRUE(alerts.empty()) << "an outside client's call shows no alert";
    }
    // No folder argument changes nothing.
    ModuleArgsRecord none{};
    int16_t status = 1;
    Driver().clientOutputFolder = dir.string() + "/";
    EXPECT_EQ(Send(1245, &status, &none), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Driver().clientOutputFolder, dir.string() + "/");
    fs::remove_all(dir);
}

TEST_F(DriverBus, StartupEmptiesOnlyTheCanonicalTempFilesAndWritesPrefs) {
    const fs::path temp = ExpectedTempFilesFolder();
    fs::create_directories(temp / "sub");
    std::ofstream(temp / "old.pdf") << "x";
    const fs::path other = fs::temp_directory_path() / ("cvpd-other-" + std::to_string(::getpid()));
    fs::create_directories(other);
    std::ofstream(other / "keep") << "x";

    // The plug-in names an existing folder that is not the expected one: its content must stay,
    // and the real folder is not emptied in its place.
    merge.tempFiles = other.string();
    DriverStartup();
    EXPECT_TRUE(fs::exists(other / "keep"));
    EXPECT_TRUE(fs::exists(temp / "old.pdf"));
    EXPECT_TRUE(Driver().startupFinished);
    EXPECT_EQ(Driver().ownCode, MakeModuleCode("ZvqF"));
    EXPECT_NE(HeldDrawHandler(), nullptr);
    EXPECT_FALSE(DrawHandlerRegistered()) << "started without a draw-event dispatcher";
    EXPECT_EQ(fs::file_size(DriverPrefsPath()), 782472u);
    EXPECT_EQ(Str(DriverPrefs().pdf.currentName), "High Quality Print");

    // The trailing slash does no harm, as both paths are resolved before they are compared. Only
    // the content goes; the folder itself remains.
    merge.tempFiles = temp.string() + "/";
    DriverStartup();
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(fs::is_empty(temp));
    DriverShutdown();
    EXPECT_EQ(HeldDrawHandler(), nullptr);
    EXPECT_EQ(Driver().ownCode, 0u);
}

TEST_F(DriverBus, StartupRegistersTheDrawHandlerForItsFourEventsAndShutdownUnregistersIt) {
    const int32_t events[] = {kDrawShapeEvent, kBeginShapeEvent, kEndShapeEvent, kDrawEvent};
    DrawEventData output;
    output.flags = kDrawForOutputFlag;
    {
        DrawEventDispatcher dispatcher;
        DriverStartup(&dispatcher);
        ASSERT_NE(HeldDrawHandler(), nullptr);
        EXPECT_TRUE(DrawHandlerRegistered());
        // Outside a driver pass it skips nothing, whatever the event.
        for (int32_t e : events) EXPECT_EQ(dispatcher.Dispatch(e, output), 0) << e;
        // Registered for exactly these four: removing any other event keeps
        // it, removing the four leaves the dispatcher empty.
        dispatcher.Unregister(HeldDrawHandler(), kEndShapeEvent + 1);
        for (int32_t e : events) {
            // Checked before each removal: a handler registered for fewer than the four events
            // would leave the list empty too soon and fail here.
            EXPECT_TRUE(dispatcher.HasHandlers()) << e;
            dispatcher.Unregister(HeldDrawHandler(), e);
        }
        EXPECT_FALSE(dispatcher.HasHandlers());
        // Shutdown takes no argument and works on the dispatcher given at start-up, so it is
        // called while that one still exists.
        DriverShutdown();
    }
    DrawEventDispatcher dispatcher;
    DriverStartup(&dispatcher);
    EXPECT_TRUE(dispatcher.HasHandlers());
    DriverShutdown();
    EXPECT_FALSE(dispatcher.HasHandlers()) << "shutdown leaves no destroyed handler behind";
    EXPECT_FALSE(DrawHandlerRegistered());
    for (int32_t e : events) EXPECT_EQ(dispatcher.Dispatch(e, output), 0);

    // A second start-up replaces the held handler without leaving the old
    // one registered.
    DriverStartup(&dispatcher);
    DriverStartup(&dispatcher);
    // Only the handler held now is removed. One left over from the first start-up would keep the
    // dispatcher from being empty.
    DriverDrawHandler* held = HeldDrawHandler();
    for (int32_t e : events) dispatcher.Unregister(held, e);
    EXPECT_FALSE(dispatcher.HasHandlers());
    DriverShutdown();
}

TEST_F(DriverBus, StartupSetsTheEnglishUIFlagFromTheHostsUILanguage) {
    InterfacePtr<IStringTableService> tables(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    ASSERT_TRUE(tables);
    struct Case {
        const char* locale;
        bool english;
    } cases[] = {{"de_DE", false}, {"en_US", true}, {"fr_FR", false}, {"en_GB", true}};
    for (const Case& c : cases) {
        ASSERT_TRUE(tables->SetUILocale(PMString(c.locale))) << c.locale;
        // Set to the wrong value first, so the flag can only be right when start-up has written
        // it.
        Driver().englishUI = !c.english;
        DriverStartup();
        EXPECT_EQ(Driver().englishUI, c.english) << c.locale;
        DriverShutdown();
    }
    tables->SetUILocale(PMString("en_US"));
}

TEST_F(DriverBus, DocWatchServesTheDocumentSignalsAndItsObserverWatchesTheDocumentList) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    ASSERT_TRUE(registry);
    const ClassID docWatch{kDriverBuild.prefix + 0x12};
    // Gives the index only when the class is registered exactly once for the service. Not at all
    // and twice both give -1, so the range check below also catches doubles.
    auto indexOf = [&](uint32_t id) {
        int32_t found = -1, count = 0;
        for (int32_t i = 0; i < registry->GetProviderCount(ServiceID{id}); ++i)
            if (registry->GetProviderClass(ServiceID{id}, i) == docWatch) found = i, ++count;
        return count == 1 ? found : -1;
    };
    // Seventeen services in a row, 3594 to 3610. The neighbours on both sides are checked too, so
    // a range that is one too long fails.
    for (uint32_t id = 3594; id <= 3610; ++id) EXPECT_GE(indexOf(id), 0) << id;
    EXPECT_EQ(indexOf(3593), -1);
    EXPECT_EQ(indexOf(3611), -1);

    InterfacePtr<IServiceProvider> provider(
        static_cast<IServiceProvider*>(registry->QueryProvider(ServiceID{3599}, indexOf(3599), IID_ISERVICEPROVIDER)));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->GetName().GetUTF8String(), "CVPD DocWatch Responder Service");
    InterfacePtr<IResponder> responder(provider, IID_IRESPONDER);
    EXPECT_TRUE(responder);

    const PMIID observerIID{kDriverBuild.prefix + 0x04};
    // Asked of the provider, not created anew: provider, responder and observer are interfaces of
    // one object.
    InterfacePtr<IObserver> observer(provider, observerIID);
    ASSERT_TRUE(observer);
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<ISubject> subject(app, IID_ISUBJECT);
    ASSERT_TRUE(subject);
    observer->AutoAttach();
    // The attachment is on the application's subject, for the document list and under the
    // observer's own interface ID. Detaching has to use the same three or the observer would stay
    // attached.
    EXPECT_TRUE(subject->IsAttached(observer, kDocumentListProtocol, observerIID));
    observer->AutoDetach();
    EXPECT_FALSE(subject->IsAttached(observer, kDocumentListProtocol, observerIID));
}

TEST_F(DriverBus, TheAboutAlertShowsForAnyAction) {
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(ClassID{kDriverBuild.prefix + 0x13}, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(actions);
    // IDs from both ends of the range stand beside the about action's own, as the component shows
    // its alert without looking at the ID.
    const uint32_t ids[] = {0, 1, kDriverBuild.prefix + 0x20, 0xFFFFFF};
    for (uint32_t id : ids) actions->DoAction(nullptr, ActionID{id}, PMPoint(), nullptr);
    const auto shown = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(shown.size(), std::size(ids));
    for (const auto& alert : shown) {
        EXPECT_EQ(alert.text, "Corvane PDF Driver 19.016");
        EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
        EXPECT_EQ(alert.answer, 1);
    }
}

TEST_F(DriverBus, PPMLSizesTable) {
    struct Case {
        int row;
        double width, height, bleed;
        int32_t item;
        const char* widthText;
        const char* bleedText;
    } cases[] = {
        {1, 0, 792, 0, 1, "0 pts", "0 pts"},
        {2, 0, 792, 9, 2, "0 pts", "9 pts"},
        {3, 612, 0, 4.5, 2, "0 pts", "4.5 pts"},
        {4, 612, 792, 9, 18, "612 pts", "9 pts"},
    };
    // A custom size needs both width and height. With one of them 0 the other is dropped too: row
    // 3 gives 612 wide but ends with "0 pts". The item is then 1, or 2 when there is a bleed.
    for (const Case& c : cases) {
        ModuleArgsRecord args{};
        double w = c.width, h = c.height, b = c.bleed;
        args.param[3] = &w;
        args.param[4] = &h;
        args.param[5] = &b;
        int16_t status = 1;
        EXPECT_EQ(Send(1215, &status, &args), 0);
        EXPECT_EQ(status, 0);
        // Read as raw bytes at fixed offsets, so a field that moves within the preferences block
        // fails here even if the code still compiles.
        const uint8_t* prefs = reinterpret_cast<const uint8_t*>(&DriverPrefs());
        int32_t item = 0, widthFixed = -1;
        std::memcpy(&item, prefs + 348, 4);
        std::memcpy(&widthFixed, prefs + 868, 4);
        EXPECT_EQ(item, c.item) << "row " << c.row;
        EXPECT_EQ(Str(prefs + 872), c.widthText) << "row " << c.row;
        // The number is kept as 16.16 fixed point, so 612 points are stored as 612 * 65536 =
        // 40108032.
        EXPECT_EQ(widthFixed, static_cast<int32_t>(c.item == 18 ? c.width * 65536 : 0)) << "row " << c.row;
        EXPECT_EQ(Str(prefs + 1392), c.bleedText) << "row " << c.row;
        EXPECT_EQ(Str(prefs + 352), c.item == 1 ? "Document Size" : c.item == 2 ? "Document Size + Bleed" : "Custom:")
            << "row " << c.row;
    }
}

TEST_F(DriverBus, PPMLOptionsBytesChoicesAndFolders) {
    const fs::path dir = fs::temp_directory_path() / ("cvpd-reuse-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    const uint8_t* prefs = reinterpret_cast<const uint8_t*>(&DriverPrefs());
    const auto int32At = [prefs](int offset) {
        int32_t v = 0;
        std::memcpy(&v, prefs + offset, 4);
        return v;
    };
    ModuleArgsRecord args{};
    // Six different values, so two bytes that land in each other's place are noticed.
    uint8_t bytes[6] = {11, 12, 13, 14, 15, 16};
    // These argument numbers count from 1, hence the - 1 below: a7 is param[6] and lands at offset
    // 1648.
    const int byteArgs[6] = {7, 8, 9, 13, 14, 20};
    const int byteOffsets[6] = {1648, 1649, 6053, 3226, 6052, 2956};
    for (int i = 0; i < 6; ++i) args.param[byteArgs[i] - 1] = &bytes[i];
    PStr255 printer;
    SetP(printer, "Press 1");
    args.param[9] = printer;
    const std::string reusable = dir.string() + "/";
    args.param[11] = const_cast<char*>(reusable.c_str());
    int32_t format = 2, opi = 3, c17 = 1, c18 = 3, prerender = 2;
    args.param[14] = &format;
    args.param[15] = &opi;
    args.param[16] = &c17;
    args.param[17] = &c18;
    args.param[20] = &prerender;
    int16_t status = 1;
    EXPECT_EQ(Send(1215, &status, &args), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(prefs[byteOffsets[i]], bytes[i]) << "a" << byteArgs[i];
    EXPECT_EQ(Str(prefs + 3488), "Press 1");
    // Not sent as such: the choice follows from the printer name in the argument record.
    EXPECT_EQ(int32At(3228), 3);
    // The folder was passed with a slash at its end and is kept without it.
    EXPECT_STREQ(reinterpret_cast<const char*>(prefs + 5028), dir.string().c_str());
    EXPECT_EQ(int32At(4768), 2);
    EXPECT_EQ(Str(prefs + 4772), "Place in Specified Folder");
    EXPECT_EQ(int32At(2172), 2);
    EXPECT_EQ(int32At(2432), 3);
    EXPECT_EQ(int32At(2692), 1);
    EXPECT_EQ(int32At(2696), 3);
    EXPECT_EQ(int32At(2960), 2);
    EXPECT_EQ(Str(prefs + 2964), "Document Pages Only");

    // Out of range choices, a folder that is not canonical or missing: all unchanged.
    struct Refused {
        int row;
        std::string folder;
        int32_t format, opi, c17, c18, prerender;
    } refused[] = {
        {1, (dir / "sub/..").string(), 3, 0, 3, 4, 4},
        {2, (dir / "missing").string(), 0, 4, 0, 0, 0},
        {3, std::string(1100, 'a'), -1, -1, -1, -1, -1},
    };
    // Each row starts from the values accepted above and must leave them alone. The choices lie
    // just outside their ranges on either side: the format is tried with 3, 0 and -1 after 2 was
    // taken.
    for (const Refused& r : refused) {
        ModuleArgsRecord bad{};
        bad.param[11] = const_cast<char*>(r.folder.c_str());
        int32_t v15 = r.format, v16 = r.opi, v17 = r.c17, v18 = r.c18, v21 = r.prerender;
        bad.param[14] = &v15;
        bad.param[15] = &v16;
        bad.param[16] = &v17;
        bad.param[17] = &v18;
        bad.param[20] = &v21;
        EXPECT_EQ(Send(1215, &status, &bad), 0);
        EXPECT_STREQ(reinterpret_cast<const char*>(prefs + 5028), dir.string().c_str()) << "row " << r.row;
        EXPECT_EQ(int32At(4768), 2) << "row " << r.row;
        EXPECT_EQ(int32At(2172), 2) << "row " << r.row;
        EXPECT_EQ(int32At(2432), 3) << "row " << r.row;
        EXPECT_EQ(int32At(2692), 1) << "row " << r.row;
        EXPECT_EQ(int32At(2696), 3) << "row " << r.row;
        EXPECT_EQ(int32At(2960), 2) << "row " << r.row;
    }

    // Empty texts: prompt for a folder, reusable objects kept with the output.
    ModuleArgsRecord empty{};
    PStr255 none;
    none[0] = 0;
    char emptyFolder[1] = {0};
    empty.param[9] = none;
    empty.param[11] = emptyFolder;
    EXPECT_EQ(Send(1215, &status, &empty), 0);
    EXPECT_EQ(int32At(3228), 1);
    // The empty printer name changes the choice at 3228 but does not wipe the name already stored.
    // The empty folder, in contrast, clears its path and sets its choice back to 1.
    EXPECT_EQ(Str(prefs + 3488), "Press 1");
    EXPECT_EQ(int32At(4768), 1);
    EXPECT_EQ(prefs[5028], 0);
    EXPECT_EQ(Str(prefs + 4772), "Keep with PPML");
    fs::remove_all(dir);
}

TEST_F(DriverBus, PDFOptionsZipMoveAndPrinter) {
    // Points into the live preferences, so the checks after the call read what it wrote there.
    const uint8_t* s = DriverPrefs().pdf.current;
    ModuleArgsRecord args{};
    uint8_t zip = 1, move = 1;
    PStr255 printer;
    SetP(printer, "Proofer");
    args.param[6] = &zip;
    args.param[7] = printer;
    args.param[10] = &move;
    int16_t status = 1;
    EXPECT_EQ(Send(1245, &status, &args), 0);
    EXPECT_EQ(s[2614], 1);  // pdfZipOutput
    EXPECT_EQ(s[4159], 1);  // pdfMoveToOutputFolder
    EXPECT_EQ(Str(s + 2876), "Proofer");
    int32_t delivery = 0;
    std::memcpy(&delivery, s + 2616, 4);
    // No argument carries the delivery as a number; 3 follows from the options given, the printer
    // name among them.
    EXPECT_EQ(delivery, 3);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(&DriverPrefs());
    // The same three fields seen from the start of the whole block. Each pair differs by 556648,
    // as in 559262 - 2614, which is where the current PDF settings begin.
    EXPECT_EQ(block + 559262, s + 2614);
    EXPECT_EQ(block + 559524, s + 2876);
    EXPECT_EQ(block + 560807, s + 4159);
}
