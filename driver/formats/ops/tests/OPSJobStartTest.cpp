// The optimised-PostScript build's job start and pre-rendering request
// against the scripted merge plug-in and Pruvo.
#include <gtest/gtest.h>

#include <cstring>

#include "DriverPrefs.h"
#include "JobTestSupport.h"
#include "OPSJobStart.h"
#include "OPSTestSupport.h"
#include "PrintSetupProvider.h"
#include "UIRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "strings/PStrCopy.h"

namespace {

using namespace jobtest;

// Runs the job start against the scripted merge plug-in. Preferences, print set-up state and job
// values are global, so SetUp puts them back for each test: a job called Letters with records 1 to
// 3, the end of 4 being exclusive.
class OPSJobStart : public JobTest {
protected:
    OPSJobStart() : JobTest(LinkedOPSDriverAndMerge()) {}
    void SetUp() override {
        JobTest::SetUp();
        SetDefaultDriverPrefs(DriverPrefs());
        GetPrintSetupState() = PrintSetupState{};
        Driver().job.record = Record(1, 4, 3);
        CopyCStrToPStr(Work().jobName, "Letters");
        Work().jobFolder = folder.string() + "/";
    }
    // Searches from the newest call back and gives null when the selector was never sent. The
    // pointer refers into merge.calls, so it must not be used after that list is cleared.
    const ScriptedReceivers::Call* Last(int32_t selector) const {
        for (auto it = merge.calls.rbegin(); it != merge.calls.rend(); ++it)
            if (it->selector == selector) return &*it;
        return nullptr;
    }
};

TEST_F(OPSJobStart, ACancelledSaveDialogCancelsBeforeAnyMergeAndAnAutomatedJobOpensNone) {
    DriverPrefs().opsOutputToDisk = 1;
    Driver().job.record.automated = 0;
    hosttest::LoadUIScript(R"([ { "choose": "save", "cancel": true } ])");
    StartOptPSJob();
    EXPECT_EQ(Driver().job.cancel, 1);
    // Neither selector may have reached the merge plug-in: the cancel comes before any merging.
    EXPECT_EQ(merge.Count(504) + merge.Count(573), 0);
    EXPECT_TRUE(alerts.empty());

    // A chosen file names the job and its folder.
    Driver().job.cancel = 0;
    // The raw string is cut open to put the test's folder into the JSON.
    hosttest::LoadUIScript(R"([ { "choose": "save", "file": ")" + folder.string() + R"(/Chosen.ps" } ])");
    StartOptPSJob();
    EXPECT_EQ(Driver().job.cancel, 0);
    // The extension of Chosen.ps is dropped for the job name, and the folder below gets its
    // closing slash.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Work().jobName + 1), Work().jobName[0]), "Chosen");
    EXPECT_EQ(Work().jobFolder, folder.string() + "/");

    // Under automation: no dialog, the job goes on.
    Driver().job.record.automated = 1;
    // An empty script holds no answer for a dialog, so the job must get through without one.
    hosttest::LoadUIScript("[]");
    StartOptPSJob();
    EXPECT_EQ(Driver().job.cancel, 0);
}

TEST_F(OPSJobStart, AnUnwritableFolderOrATooLongNameCancelsWithItsMessage) {
    DriverPrefs().opsOutputToDisk = 1;
    Driver().job.record.automated = 1;
    struct Case {
        const char* what;
        std::string name, folder, message;
    } cases[] = {
        {"a name too long", std::string(150, 'x'), folder.string() + "/", "at most "},
        {"an unwritable folder", "Letters", "/nonexistent/ops/", "\"/nonexistent/ops/\" cannot be written to (error "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Driver().job.cancel = 0;
        driverLog.clear();
        CopyCStrToPStr(Work().jobName, c.name.c_str());
        Work().jobFolder = c.folder;
        // StartOptPSJob asks for a file only while this is empty.
        GetPrintSetupState().outputFile = "/given/by/the/probe.ps";
        StartOptPSJob();
        EXPECT_EQ(Driver().job.cancel, 1);
        ASSERT_FALSE(driverLog.empty());
        EXPECT_NE(driverLog.back().find(c.message), std::string::npos) << driverLog.back();
    }
}

TEST_F(OPSJobStart, ThePreRenderingRequestCarriesFlagsAAndBTheMarginsAndTheChoiceMinusOne) {
    Driver().job.record.automated = 1;
    // Set directly, as StartOptPSJob does not run in this test. The four values differ, so swapped
    // margins would be noticed.
    GetOptPSJobValues() = OptPSJobValues{{10 * 65536, 20 * 65536, 30 * 65536, 40 * 65536}};
    struct Case {
        uint8_t option;
        int32_t choice;
        int32_t mode;  // 0: nothing is sent
    } cases[] = {{1, 3, 2}, {1, 2, 1}, {0, 3, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Without this, Last could find the request of an earlier row and hide that none was sent.
        merge.calls.clear();
        DriverPrefs().byte77 = c.option;
        DriverPrefs().opsOptimizeMode = c.choice;
        PrerenderOptPSDocument();
        // State 14 follows whether or not a request was sent.
        EXPECT_EQ(Driver().jobState, 14);
        const auto* call = Last(571);
        if (c.mode == 0) {
            EXPECT_EQ(call, nullptr);
            continue;
        }
        ASSERT_NE(call, nullptr);
        ModuleArgsRecord args;
        // The recorded bytes must have the size of the record before they are copied over it.
        ASSERT_EQ(call->args.size(), sizeof args);
        std::memcpy(&args, call->args.data(), sizeof args);
        EXPECT_EQ(args.num[0], c.mode);
        EXPECT_EQ(args.flag[0], 1);
        EXPECT_EQ(args.flag[1], 1);
        EXPECT_EQ(args.flag[2], 1);  // automated
        EXPECT_EQ(args.num[1], 10 * 65536);
        EXPECT_EQ(args.num[3], 30 * 65536);
        int32_t fourth = 0;
        // The fourth margin is read at byte 116 of the record. memcpy does this without relying on
        // alignment or on the type of the field there.
        std::memcpy(&fourth, reinterpret_cast<const uint8_t*>(&args) + 116, 4);
        EXPECT_EQ(fourth, 40 * 65536);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(args.text1 + 1), args.text1[0]), "[Medium Resolution]");
    }
    // A pass that fails: message 47 and the cancel state.
    merge.results[571] = -1;
    DriverPrefs().byte77 = 1;
    DriverPrefs().opsOptimizeMode = 2;
    PrerenderOptPSDocument();
    EXPECT_EQ(Driver().jobState, 43);
}

}  // namespace
