// The output job from an accepted 306 to idle: the states it runs, where it
// waits, how it ends on failures and cancels, and its set-up.
#include <fstream>
#include <iterator>

#include "JobRequests.h"
#include "JobTestSupport.h"
#include "UIRecord.h"

using jobtest::JobTest;
namespace fs = std::filesystem;

namespace {

std::vector<int16_t> Expected(std::initializer_list<int16_t> s) { return s; }

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(JobTest, AnAutomatedPDFJobRunsEveryStateAndWaitsForEachCompletion) {
    ASSERT_EQ(Start(Record()), 0);
    EXPECT_EQ(merge.pending, 570);
    RunJob();
    EXPECT_EQ(Driver().jobState, 0);
    EXPECT_EQ(states, Expected({1, 2, 5, 3, 4, 6, 15, 7, 17, 8, 30, 9, 10, 11, 14, 15, 16, 17, 18, 30, 19, 20,
                                21, 19, 22, 38, 42, 39, 40, 41, 44}));
    const std::vector<int32_t> sel = merge.Selectors();
    const std::vector<int32_t> head{570, 537, 537, 618, 538, 533, 530, 532, 531, 572, 530, 532, 531};
    ASSERT_GT(sel.size(), head.size() + 6);
    EXPECT_EQ(std::vector<int32_t>(sel.begin(), sel.begin() + std::ptrdiff_t(head.size())), head);
    // One export for all ten page sets: its page list (the copies), the
    // PDF/VT preparation, then the ten batches, each counted, merged and
    // ended; the file is named (1293, 538), its output told (1252) and
    // finished (621); then the
    // working document closes and the source returns, and the report asks for
    // its record range and goes to the job log.
    EXPECT_EQ(std::vector<int32_t>(sel.begin() + std::ptrdiff_t(head.size()), sel.begin() + std::ptrdiff_t(head.size()) + 3),
              (std::vector<int32_t>{1294, 617, 504}));
    EXPECT_EQ(merge.Count(504), 20);
    EXPECT_EQ(merge.Count(586), 10);
    EXPECT_EQ(std::vector<int32_t>(sel.end() - 8, sel.end()),
              (std::vector<int32_t>{1293, 538, 1252, 621, 532, 534, 1293, 1214}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(JobTest, EveryRequestAfterTheWorkingDocumentOpensPassesTheJobsDocument) {
    ASSERT_EQ(Start(Record()), 0);
    RunJob();
    const void* doc = &Driver().job.record.targetDocument;
    int checked = 0;
    for (const auto& call : merge.calls) {
        if (call.selector < 530 || call.selector > 534 || call.args.empty()) continue;
        void* a1 = nullptr;
        std::memcpy(&a1, call.args.data() + ModuleArgOffset(1), sizeof a1);
        EXPECT_EQ(a1, doc) << call.selector;
        ++checked;
    }
    EXPECT_EQ(checked, 9);
}

TEST_F(JobTest, ARequestNobodyTakesCancelsTheJobInsteadOfWaitingForEver) {
    struct Case {
        int row;
        int32_t selector;
        int32_t result;   // the block's result
        int16_t status;   // the reply's status
        int16_t lastBefore43;
    } cases[] = {
        {1, 533, -1, 0, 3},     // refused by the dispatcher
        {2, 531, 0, -1708, 8},  // refused by the handler
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        merge.results[c.selector] = c.result;
        if (c.status) merge.statuses[c.selector] = c.status;
        ASSERT_EQ(Start(Record()), 0);
        RunJob();
        EXPECT_EQ(Driver().jobState, 0) << "row " << c.row;
        const auto at = std::find(states.begin(), states.end(), 43);
        ASSERT_NE(at, states.end()) << "row " << c.row;
        EXPECT_EQ(*(at - 1), c.lastBefore43) << "row " << c.row;
        EXPECT_EQ(states.back(), 44) << "row " << c.row;
    }
}

// The watchdog over the completion road: each waiting state's step fails
// (once, or every time for the finishing steps), and the job must end as a
// failed job within a bounded number of idle calls, with one job-log line,
// the failure in its status file and in the poll's result word.
TEST_F(JobTest, EveryWaitingStateThatFailsEndsTheJobAsFailed) {
    struct Case {
        int row;
        int16_t state;     // the waiting state whose completion fails
        bool always;       // every completion of that state fails, not only the first
    } cases[] = {
        {1, 4, false},  {2, 15, false}, {3, 17, false}, {4, 30, false}, {5, 10, false},
        {6, 38, false}, {7, 40, false}, {8, 38, true},  {9, 40, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        const fs::path status = folder / "status.xml";
        DriverJobRecord record = Record();
        IDFile statusFile(status.string());
        record.statusFile = &statusFile;
        record.statusPercentStep = 100;  // only the end writes it, unless it failed
        ASSERT_EQ(Start(record), 0);
        bool failed = false;
        int passes = 0;
        for (; passes < 120 && Driver().jobState != 0; ++passes) {
            Idle();
            if (!merge.pending) continue;
            const bool fail = Driver().jobState == c.state && (c.always || !failed);
            failed |= fail;
            Complete(fail ? -1 : 0);
        }
        EXPECT_TRUE(failed) << "row " << c.row;
        EXPECT_EQ(Driver().jobState, 0) << "row " << c.row << " still in " << Driver().jobState;
        EXPECT_LT(passes, 60) << "row " << c.row;
        const auto lines = std::count_if(merge.logged.begin(), merge.logged.end(), [](const std::string& line) {
            return line.find("The output job failed") != std::string::npos;
        });
        EXPECT_EQ(lines, 1) << "row " << c.row;
        EXPECT_NE(Slurp(status).find("<sessionstate error=\"-1\""), std::string::npos)
            << "row " << c.row << ": " << Slurp(status);
        int32_t result = 0;
        ModuleArgsRecord poll{};
        poll.param[1] = &result;
        Send(307, nullptr, &poll);
        EXPECT_EQ(result, -1) << "row " << c.row;
        // No finishing step was tried twice.
        EXPECT_LE(merge.Count(534), 1) << "row " << c.row;
        // Failed, never cancelled.
        EXPECT_EQ(std::count(merge.events.begin(), merge.events.end(), 1), 0) << "row " << c.row;
    }
}

// The export cannot write its file (the job folder went away before it):
// the job fails with the file and why, in the job log, the report and the
// status file; it is no cancel, and nothing of the file is left.
TEST_F(JobTest, AnExportThatCannotWriteItsFileFailsTheJobAndIsNoCancel) {
    const fs::path status = folder / "status.xml";
    DriverJobRecord record = Record();
    IDFile statusFile(status.string());
    record.statusFile = &statusFile;
    record.statusPercentStep = 100;
    std::string jobFolder;
    JobStateTrace() = [this, &jobFolder](int16_t s) {
        if (states.empty() || states.back() != s) states.push_back(s);
        if (s == 19 && jobFolder.empty()) {
            jobFolder = Work().jobFolder;
            fs::remove_all(jobFolder);
        }
    };
    ASSERT_EQ(Start(record), 0);
    RunJob();
    EXPECT_EQ(Driver().jobState, 0);
    const auto at = std::find(states.begin(), states.end(), 19);
    ASSERT_NE(at, states.end());
    EXPECT_EQ(std::vector<int16_t>(at, at + 4), Expected({19, 20, 21, 43}));
    const auto failed = std::find_if(merge.logged.begin(), merge.logged.end(), [&](const std::string& line) {
        return line.rfind("The output job failed: cannot write " + jobFolder, 0) == 0;
    });
    ASSERT_NE(failed, merge.logged.end());
    EXPECT_NE(failed->find(": No such file or directory"), std::string::npos) << *failed;
    EXPECT_NE(Slurp(status).find("<sessionstate error=\"-6\""), std::string::npos) << Slurp(status);
    EXPECT_EQ(std::count(merge.events.begin(), merge.events.end(), 1), 0);
    EXPECT_EQ(merge.Count(621), 0);
    EXPECT_TRUE(Work().filesWritten.empty());
    EXPECT_FALSE(fs::exists(jobFolder));
}

TEST_F(JobTest, AnAbsentMergePlugInDropsTheJobAtOnce) {
    merge.absent.insert(kCodeCorvane);
    ASSERT_EQ(Start(Record()), 0);
    EXPECT_EQ(Driver().jobState, 0);
    Idle();
    EXPECT_TRUE(states.empty());
}

TEST_F(JobTest, ADocumentWithoutPagesEndsAtOnceWithoutRequests) {
    doc.reset();
    ASSERT_EQ(Start(Record()), 0);
    Idle();
    Complete();
    Idle();
    EXPECT_EQ(Driver().jobState, 0);
    EXPECT_EQ(states, Expected({1, 2, 5, 44}));
    // None of the job's own requests went out.
    for (const auto& call : merge.calls) EXPECT_FALSE(call.selector >= 530 && call.selector <= 534) << call.selector;
    EXPECT_EQ(merge.Count(572) + merge.Count(573) + merge.Count(571), 0);
}

TEST_F(JobTest, BeginFailureOrStopDropsTheJobWithoutCleanUp) {
    for (int row = 1; row <= 2; ++row) {
        TearDown();
        SetUp();
        ASSERT_EQ(Start(Record()), 0);
        Complete(row == 1 ? -1 : 0, row == 2 ? 1 : 0);
        EXPECT_EQ(Driver().jobState, 0) << row;
        Idle();
        EXPECT_EQ(merge.Selectors(), std::vector<int32_t>{570}) << row;
    }
}

TEST_F(JobTest, CancelFromThePollIsActedOnBeforeTheNextState) {
    ASSERT_EQ(Start(Record()), 0);
    // Into state 17 (after 530 succeeded, before 532 completes).
    for (int i = 0; i < 100; ++i) {
        Idle();
        if (Driver().jobState == 17) break;
        if (merge.pending) Complete();
    }
    ASSERT_EQ(Driver().jobState, 17);
    uint8_t running = 0, cancel = 1, runNow = 0;
    int32_t counters[5] = {};
    ModuleArgsRecord args{};
    args.param[0] = &running;
    for (int i = 0; i < 5; ++i) args.param[1 + i] = &counters[i];
    args.param[6] = &cancel;
    args.param[7] = &runNow;
    Send(307, nullptr, &args);
    states.clear();
    Idle();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), 43);
    RunJob();
    EXPECT_EQ(Driver().jobState, 0);
    // The working document was open: it is closed before the source returns.
    EXPECT_EQ(states, Expected({43, 37, 38, 39, 40, 41, 44}));
    EXPECT_EQ(merge.events, std::vector<int32_t>{1});
}

TEST_F(JobTest, AJobCancelledBeforeItsResourcesWentStraightToTheReport) {
    ASSERT_EQ(Start(Record()), 0);
    for (int i = 0; i < 100 && Driver().jobState != 4; ++i) {
        Idle();
        if (merge.pending && Driver().jobState != 4) Complete();
    }
    ASSERT_EQ(Driver().jobState, 4);
    Driver().job.cancel = 1;
    states.clear();
    RunJob();
    EXPECT_EQ(states, Expected({43, 41, 44}));
    EXPECT_EQ(merge.Count(534), 0);
}

TEST_F(JobTest, CancelDuringTheExportIsHandledInStateTwentyOneAndTheTemporaryFileGoes) {
    std::string temp;
    // The export merges its first batch, and the user cancels then.
    merge.fillLinks = [&](int32_t) {
        temp = Work().tempOutputPath;
        Driver().job.cancel = 1;
    };
    ASSERT_EQ(Start(Record()), 0);
    RunJob();
    EXPECT_EQ(Driver().jobState, 0);
    const auto at = std::find(states.begin(), states.end(), 19);
    ASSERT_NE(at, states.end());
    EXPECT_EQ(std::vector<int16_t>(at, at + 4), Expected({19, 20, 21, 43}));
    // The file was not finished: nothing told the merge plug-in, nothing listed.
    EXPECT_EQ(merge.Count(621), 0);
    EXPECT_TRUE(Work().filesWritten.empty());
    ASSERT_FALSE(temp.empty());
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(JobTest, CancelFromTheResponseFileOrTheStatusReply) {
    struct Case {
        int row;
        const char* response;  // null: no response file
        const char* reply;     // null: no status URL
        bool cancels;
    } cases[] = {
        {1, R"(<sessioncommand action="cancel"/>)", nullptr, true},
        {2, R"(<sessioncommand action="Cancel"/>)", nullptr, false},
        {3, nullptr, R"({"status":"canceling"})", true},
        {4, nullptr, R"({"status":"running"})", false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        DriverJobRecord record = Record();
        IDFile response((folder / "response.xml").string());
        PMString url("http://status.example/job", PMString::kNoTranslate);
        if (c.response) {
            std::ofstream(response.GetPath()) << c.response;
            record.responseFile = &response;
        }
        if (c.reply) {
            merge.statusReply = c.reply;
            record.statusUrl = &url;
        }
        ASSERT_EQ(Start(record), 0);
        RunJob();
        EXPECT_EQ(Driver().jobState, 0) << "row " << c.row;
        const auto at = std::find(states.begin(), states.end(), 21);
        ASSERT_NE(at, states.end()) << "row " << c.row;
        EXPECT_EQ(*(at + 1), c.cancels ? 43 : 19) << "row " << c.row;
    }
}

TEST_F(JobTest, KindThreeBuildsThePageRangeList) {
    DriverPrefs().outputKind = 3;
    DriverPrefs().pagesPerJob = 4;
    Driver().job.record = Record(5, 15, 10);
    Driver().jobState = 5;
    SetupOutputJob();
    EXPECT_EQ(Driver().jobState, 3);
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Work().pageRanges, (Pairs{{5, 9}, {9, 13}, {13, 15}}));
    EXPECT_EQ(Work().firstRecord, 0);
    EXPECT_EQ(Work().endRecord, 0);
    EXPECT_EQ(Work().numberOfFiles, 3);
}

TEST_F(JobTest, FilesPerJobAndRefusedCounts) {
    struct Case {
        int row;
        int32_t kind, perFile, pageSets;
        int16_t state;
        int32_t files;
    } cases[] = {
        {1, 2, 4, 10, 3, 3},
        {2, 2, 5, 10, 3, 2},
        {3, 1, 4, 10, 3, 1},
        {4, 0, 4, 10, 3, 1},   // no kind: one file
        {5, 9, 4, 10, 3, 1},   // unknown kind: one file
        {6, 2, 0, 10, 43, 0},  // refused, not looped
        {7, 5, -3, 10, 43, 0},
        {8, 3, 0, 10, 43, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        DriverPrefs().outputKind = c.kind;
        DriverPrefs().pagesPerJob = c.perFile;
        Driver().job.record = Record(1, 11, c.pageSets);
        SetupOutputJob();
        EXPECT_EQ(Driver().jobState, c.state) << "row " << c.row;
        EXPECT_EQ(Work().numberOfFiles, c.files) << "row " << c.row;
        if (c.state == 43) {
            EXPECT_EQ(Driver().job.cancel, 1) << "row " << c.row;
            EXPECT_EQ(driverLog.size(), 1u) << "row " << c.row;
        }
    }
}

TEST_F(JobTest, PercentCompleteOfAJobWithoutRecords) {
    Work().recordsInJob = 0;
    Work().recordsDone = 0;
    EXPECT_EQ(UpdatePercentComplete(), 100);
    Work().recordsInJob = 8;
    Work().recordsDone = 3;
    EXPECT_EQ(UpdatePercentComplete(), 37);
}

TEST_F(JobTest, StrayCompletionsMoveNothing) {
    ASSERT_EQ(Start(Record()), 0);
    Idle();
    Complete();
    Idle();
    ASSERT_EQ(Driver().jobState, 4);
    for (int32_t selector : {571, 573}) {
        merge.pending = selector;
        EXPECT_EQ(Complete(), 0);
        EXPECT_EQ(Driver().jobState, 4);
    }
    merge.pending = 999;
    EXPECT_EQ(Complete(), -1);
    merge.pending = 504;
    EXPECT_EQ(Complete(), 0);
    EXPECT_EQ(Driver().jobState, 4);
}

TEST_F(JobTest, AnInteractiveJobOpensTheSetUpDialogAnAutomatedOneOnlyWithAlerts) {
    struct Case {
        int row;
        uint8_t automated, showAlerts;
        bool dialog;
    } cases[] = {{1, 0, 0, true}, {2, 1, 1, true}, {3, 1, 0, false}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        int opened = 0;
        GetJobSteps().setupDialog = [&] {
            ++opened;
            Driver().jobState = 0;  // Cancel
        };
        DriverJobRecord record = Record();
        record.automated = c.automated;
        record.showAlerts = c.showAlerts;
        DriverPrefs().outputKind = 3;
        record.duplicationMode = 1;
        ASSERT_EQ(Start(record), 0);
        Idle();
        Complete();
        Idle();
        EXPECT_EQ(opened, c.dialog ? 1 : 0) << "row " << c.row;
        if (!c.dialog) {
            EXPECT_EQ(DriverPrefs().outputKind, 1) << "row " << c.row;
        }
    }
}

TEST_F(JobTest, TheReportIsShownToAUserAndWrittenForAClient) {
    struct Case {
        int row;
        uint8_t automated;
        int dialogs, written;
    } cases[] = {{1, 1, 0, 1}, {2, 0, 1, 0}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        int dialogs = 0, written = 0;
        GetJobSteps().reportDialog = [&] {
            ++dialogs;
            Driver().jobState = 44;  // closed
        };
        GetJobSteps().writeReport = [&] { ++written; };
        DriverJobRecord record = Record();
        record.automated = c.automated;
        // The user's set-up dialog is confirmed as it stands, the chooser
        // picks the output file in the job folder, and the user confirms the
        // PDF export settings (an automated row leaves its unused answers
        // behind).
        host::ui::Driver()->ClearScript();
        if (!c.automated)
            hosttest::LoadUIScript(R"([ { "controller": "0x178D0C", "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
        hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + (folder / "out.pdf").string() +
                               R"(" }, {"dialog": 4300, "plugin": "0x7F0000", "do": [{"press": "kOKButtonWidgetID"}]} ])");
        ASSERT_EQ(Start(record), 0);
        RunJob();
        EXPECT_EQ(Driver().jobState, 0) << "row " << c.row;
        EXPECT_EQ(dialogs, c.dialogs) << "row " << c.row;
        EXPECT_EQ(written, c.written) << "row " << c.row;
        EXPECT_EQ(states.back(), 44) << "row " << c.row;
    }
}
