// The runner as a user meets it: its arguments and the job description are
// checked before the run folder is touched, what it removes from an earlier
// run it names, --first beside --last, the exit codes, the progress lines
// of the whole job and the closing line that accounts for every record.
#include <string>

#include "ExampleTestSupport.h"
#include "JobOutcome.h"
#include "ProgressPrinter.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

class Runner : public ExampleJob {
protected:
    // A run folder of ours that an earlier run left a file in.
    void EarlierRun() {
        fs::create_directories(run / "output");
        std::ofstream(run / ".corvane-run") << "corvane-demo run folder\n";
        std::ofstream(run / "output" / "earlier.pdf") << "%PDF-1.7\n";
    }
    bool EarlierRunKept() const { return fs::exists(run / "output" / "earlier.pdf"); }
};

TEST_F(Runner, ArgumentsAndTheJobAreCheckedBeforeTheRunFolderIsTouched) {
    const fs::path refused = CopyOfExampleWith("job.json", [](std::string& j) {
        j.replace(j.find("\"version\": 1"), 12, "\"version\": 2");
    });
    const struct {
        std::string arguments, said;
    } cases[] = {
        {"--last 0", "--last needs a whole number from 1 to 100000000"},
        {"--first 5 --last 3", "the first record (5) lies after the last (3)"},
        {"--frobnicate", "unknown argument --frobnicate"},
        {"--data " + Quote((home / "none.csv").string()), "the data file"},
        {"--plugins " + Quote((home / "no-plug-ins").string()), "the plug-ins folder"},
        {"--from-menu " + Quote((home / "no-script.json").string()), "the UI script"},
        {"--settings " + Quote((home / "no-settings").string()), "the settings folder"},
        {"--job " + Quote(refused.string()), "version: must be 1"},
        {"--job " + Quote((home / "none.json").string()), "cannot be found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EarlierRun();
        const Outcome r = Demo(c.arguments);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
        EXPECT_TRUE(EarlierRunKept()) << r.output;
    }
    // A good run names what it removes.
    const Outcome r = Demo("--no-progress");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Removing what an earlier run left in " + run.string() + ": output/earlier.pdf"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(EarlierRunKept());
}

TEST_F(Runner, HelpListsTheOptionsAndTheExitCodes) {
    const Outcome r = Demo("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* line : {"--first N", "--last N", "0  every record of the range was written",
                             "2  the job finished with records left out", "3  the job was cancelled",
                             "1  the job failed"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST_F(Runner, FirstAndLastMergeTheirRangeWithTheProgressOfTheWholeJob) {
    const Outcome r = Demo("--first 3 --last 5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("PDF job started: records 3 to 5"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("3 records: 3 written to 3 pages"), std::string::npos) << r.output;
    const std::string pdf = r.Line("PDF: ");
    EXPECT_EQ(PageCount(pdf), 3);
    EXPECT_NE(PageText(pdf, 1).find("Cedar Chest"), std::string::npos);
    EXPECT_NE(r.output.find("record 3 of 3, 100 %"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[ "), std::string::npos) << "no progress windows restarting per batch:\n" << r.output;

    // One record alone.
    run = home / "one";
    const Outcome one = Demo("--no-progress --first 7 --last 7");
    ASSERT_EQ(one.exitCode, 0) << one.output;
    EXPECT_NE(one.output.find("1 record: 1 written to 1 page"), std::string::npos) << one.output;
}

TEST_F(Runner, ARecordLeftOutEndsWithExitTwoAndIsCounted) {
    const fs::path job = CopyOfExample("York,39.90,birch.png", "York,39.90,none.png");
    const Outcome r = Demo("--no-progress --job " + Quote(job.string()));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("10 records: 9 written to 9 pages, 1 left out (record 2: missing picture none.png); 0 "
                            "warnings"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(PageCount(r.Line("PDF: ")), 9);
    // The job log names the record and why; the status file counts it as a
    // page set left out, not as a page a rule left out.
    const std::string log = Read(r.Line("Report: "));
    EXPECT_NE(log.find("Record 2 left out: missing picture none.png\r\n"), std::string::npos) << log;
    const std::string state = Read(r.Line("Status file: "));
    EXPECT_NE(state.find("percentcomplete=\"100\" missingfonts=\"0\" oversetboxes=\"0\" missingpictures=\"1\" "
                         "pagesetsomitted=\"1\" pagesetsprinted=\"9\" pagesomittedbyrule=\"0\""),
              std::string::npos)
        << state;
}

// The status file is the job's: records 3 to 5 of 10 end at 100 % with the
// counters of those three records, also when the step (30) skips 90 to 100.
TEST_F(Runner, TheStatusFileOfAPartOfTheDataEndsAtItsHundredPercent) {
    const fs::path job = CopyOfExampleWith("job.json", [](std::string& j) {
        j.replace(j.find("\"percentStep\": 10"), 17, "\"percentStep\": 30");
    });
    const Outcome r = Demo("--no-progress --first 3 --last 5 --job " + Quote(job.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(PageCount(r.Line("PDF: ")), 3);
    const std::string state = Read(r.Line("Status file: "));
    EXPECT_NE(state.find("error=\"0\" status=\"2\" percentcomplete=\"100\" missingfonts=\"0\" oversetboxes=\"0\" "
                         "missingpictures=\"0\" pagesetsomitted=\"0\" pagesetsprinted=\"3\" pagesomittedbyrule=\"0\""),
              std::string::npos)
        << state;

    // The whole data file with step 30 ends at 100 % too (the last step
    // reported before the end is 90).
    run = home / "whole";
    const Outcome whole = Demo("--no-progress --job " + Quote(job.string()));
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    const std::string end = Read(whole.Line("Status file: "));
    EXPECT_NE(end.find("percentcomplete=\"100\""), std::string::npos) << end;
    EXPECT_NE(end.find("pagesetsprinted=\"10\""), std::string::npos) << end;
}

TEST_F(Runner, AnOutputNameKeepsItsLettersInTheFileName) {
    const fs::path job = CopyOfExampleWith("job.json", [](std::string& j) {
        j.replace(j.find("\"name\": \"price-list\""), 20, "\"name\": \"price list \xC3\xBC\"");
    });
    const Outcome r = Demo("--no-progress --job " + Quote(job.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string pdf = r.Line("PDF: ");
    EXPECT_NE(fs::path(pdf).filename().string().find("\xC3\xBC"), std::string::npos) << pdf;
    EXPECT_TRUE(fs::exists(pdf)) << pdf;
}

// The closing line from the driver's counts, and the progress lines.
TEST(RunnerLines, TheClosingLineAccountsForEveryRecordOfTheRange) {
    struct Case {
        DriverCounts counts;
        int32_t total, pages;
        bool cancelled;
        const char* line;
    } cases[] = {
        {{true, false, 0, 100, 0, 10, 0}, 10, 10, false, "10 records: 10 written to 10 pages"},
        {{true, false, 0, 100, 1, 9, 0}, 10, 9, false,
         "10 records: 9 written to 9 pages, 1 left out (the job log names it and why)"},
        {{true, false, 0, 30, 0, 3, 0}, 10, 3, true, "10 records: 3 written to 3 pages, 7 not reached (cancelled)"},
        {{true, false, -43, 50, 2, 3, 2}, 10, 3, false,
         "10 records: 3 written to 3 pages, 2 left out (the job log names them and why), 5 not reached (the job "
         "failed)"},
        {{true, false, 0, 100, 0, 1, 0}, 1, 1, false, "1 record: 1 written to 1 page"},
        // A failed write drops its file: what went into it was not written.
        {{true, false, -6, 60, 1, 5, 0}, 10, 0, false,
         "10 records: 0 written to 0 pages, 1 left out (the job log names it and why), 9 not reached (the job "
         "failed)"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountOutcome(c.counts, c.total, c.pages, c.cancelled).line, c.line);

    // The records left out as the driver's account names them, and the
    // warnings the job's report lists.
    const std::vector<std::string> leftOut = {"record 2: missing picture none.png",
                                              "records 5 to 6: 2 overset text boxes, 1 damaged picture"};
    EXPECT_EQ(CountOutcome({true, false, 0, 100, 2, 8, 0}, 10, 8, false, leftOut, 2).line,
              "10 records: 8 written to 8 pages, 2 left out (record 2: missing picture none.png; records 5 to 6: 2 "
              "overset text boxes, 1 damaged picture); 2 warnings");
    // More than three are cut short; an account shorter than the count says
    // where the rest are.
    const std::vector<std::string> four = {"record 1: a", "record 2: b", "record 3: c", "record 4: d"};
    EXPECT_EQ(CountOutcome({true, false, 0, 100, 4, 6, 0}, 10, 6, false, four, 0).line,
              "10 records: 6 written to 6 pages, 4 left out (record 1: a; record 2: b; record 3: c; more in the job "
              "log); 0 warnings");
    EXPECT_EQ(CountOutcome({true, false, 0, 100, 2, 8, 0}, 10, 8, false, {leftOut[0]}).line,
              "10 records: 8 written to 8 pages, 2 left out (record 2: missing picture none.png; more in the job log)");
}

TEST(RunnerLines, ProgressIsALinePerTenthOfTheWholeJob) {
    ProgressPrinter printer;
    const auto t0 = ProgressPrinter::Clock::now();
    printer.Start(20, t0);
    std::vector<std::string> lines;
    for (int32_t reached = 0; reached <= 20; ++reached) {
        const std::string line = printer.Update(reached, t0 + std::chrono::seconds(reached));
        if (!line.empty()) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "record 2 of 20, 10 %, about 18 s left");
    EXPECT_EQ(lines[4], "record 10 of 20, 50 %, about 10 s left");
    EXPECT_EQ(lines[9], "record 20 of 20, 100 %");
    // A batch that starts again never takes the count back.
    EXPECT_TRUE(printer.Update(3).empty());
    EXPECT_EQ(ProgressPrinter::Line(1, 1000, 30), "record 1 of 1000, 0 %, about 500 min left");
}

}  // namespace
