// The page walk of a batch, the copies control box, and the job report's
// lines.
#include <algorithm>

#include "JobReportTexts.h"
#include "JobTestSupport.h"
#include "PageSetSteps.h"
#include "StatusChannels.h"

using jobtest::JobTest;

namespace {

class PageSets : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        Driver().job.record = Record();
        drivertest::SetP(Work().jobName, "Spring");
        Work().pagesPerPageSet = 1;
        Work().batchPageSets = 3;
    }
};

}  // namespace

TEST(JobReportTexts, RecordAndOmittedPageLines) {
    struct Case {
        int row;
        RecordResult result;
        const char* text;
    } cases[] = {
        {1, {1, 4, 4, 2, 1, 1, 0},
         "Record 4, in job Spring, contained 2 overset text boxes, 1 missing variable pictures, and 0 damaged "
         "variable pictures. Document was skipped."},
        {2, {0, 4, 6, 0, 0, 2, 3},
         "Record 4 to 6, in job Spring, contained 0 overset text boxes, 0 missing variable pictures, and 3 damaged "
         "variable pictures. Document was processed anyway."},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatRecordReport(c.result, "Spring"), c.text) << "row " << c.row;
    EXPECT_EQ(FormatOmittedPageText(7, "Spring"), "Page 7, in job Spring was omitted.");
}

TEST(JobReportTexts, ALongListKeepsItsFirstAndNewestLines) {
    std::string report;
    for (int i = 1; i <= 12; ++i) AppendReportTextLines(report, "file" + std::to_string(i) + ".pdf");
    EXPECT_EQ(report, "\tfile1.pdf\r\tfile2.pdf\r\tfile3.pdf\r\t...\r\tfile10.pdf\r\tfile11.pdf\r\tfile12.pdf\r");
    AppendReportTextLines(report, "");
    EXPECT_EQ(LengthOfFirstLines(report, 2), std::string("\tfile1.pdf\r\tfile2.pdf\r").size());
    EXPECT_EQ(LengthOfFirstLines(report, 40), report.size());

    std::string few;
    for (int i = 1; i <= 10; ++i) AppendReportTextLines(few, std::to_string(i));
    EXPECT_EQ(few, "\t1\r\t2\r\t3\r\t4\r\t5\r\t6\r\t7\r\t8\r\t9\r\t10\r");
}

TEST_F(PageSets, APageOmittedByRuleAloneIsCountedButNotReported) {
    merge.omittedPages = {20, 21, 22};
    merge.omittedFlags = {1, 2, 0};
    merge.omitInfo[0] = {std::string(" Smith/Jones: 2024? "), 0};
    ReportOmittedPages();
    EXPECT_EQ(Work().pagesWalked, 3);
    EXPECT_EQ(JobStatusCounters().pagesOmittedByRule, 1);
    EXPECT_EQ(Work().omittedPagesText, "\tPage 21, in job Spring was omitted.\r");
    EXPECT_EQ(Driver().job.omittedPages, 1);
    EXPECT_EQ(merge.events, std::vector<int32_t>{2});
    // The name text of the first kept page (22), cleaned for file names.
    ASSERT_EQ(merge.Count(547), 1);
    EXPECT_EQ(merge.calls.back().selector, 547);
    int32_t page = -1;
    std::memcpy(&page, merge.calls.back().args.data() + 100, 4);
    EXPECT_EQ(page, 22);
    EXPECT_EQ(GetPageWalk().nameText, "SmithJones 2024");
    ReleaseOmittedPageLists();
    EXPECT_EQ(GetPageWalk().omittedFlags, nullptr);
}

// A page whose page set was left out for its record's problems (bit 1) is
// counted with that page set, never as a page a rule left out.
TEST_F(PageSets, APageOfARecordLeftOutForItsProblemsIsNoOmissionByRule) {
    merge.omittedPages = {30, 31, 32, 33, 34};
    merge.omittedFlags = {2, 2, 3, 1, 0};
    ReportOmittedPages();
    EXPECT_EQ(JobStatusCounters().pagesOmittedByRule, 1);
    EXPECT_EQ(Driver().job.omittedPages, 1);
    EXPECT_EQ(Work().omittedPagesText, "\tPage 34, in job Spring was omitted.\r");
    ReleaseOmittedPageLists();
}

// Each record left out gets a job-log line naming its problems, an entry in
// the account the poll hands a client (a9), and the page-set counters of
// the status file.
TEST_F(PageSets, EachRecordLeftOutIsLoggedAndAccountedForWithItsProblems) {
    merge.batchPageSets = 3;
    merge.recordResults[0] = {1, 2, 2, 0, 1, 1, 0, "missing picture none.png"};
    merge.recordResults[1] = {0, 3, 3, 1, 0, 1, 0, ""};  // kept: processed anyway
    merge.recordResults[2] = {1, 4, 5, 2, 0, 1, 1, ""};  // the merge plug-in named none
    CollectPageSetResults();
    EXPECT_EQ(Driver().job.recordsWithProblems, 2);
    EXPECT_EQ(Driver().job.recordsWithoutProblems, 1);
    const StatusCounters counters = JobStatusCounters();
    EXPECT_EQ(counters.pageSetsOmitted, 2);
    EXPECT_EQ(counters.pageSetsPrinted, 1);
    for (const char* line : {"Record 2 left out: missing picture none.png",
                             "Records 4 to 5 left out: 2 overset text boxes, 1 damaged picture"})
        EXPECT_NE(std::find(merge.logged.begin(), merge.logged.end(), line), merge.logged.end())
            << line << "\n" << ::testing::PrintToString(merge.logged);

    PMString account;
    ModuleArgsRecord args{};
    args.param[8] = &account;
    Send(307, nullptr, &args);
    EXPECT_EQ(account.GetUTF8String(),
              "record 2: missing picture none.png\nrecords 4 to 5: 2 overset text boxes, 1 damaged picture\n");
    ReleaseOmittedPageLists();
}

// The poll counts every warning line of the report (a10), also those the
// report itself no longer keeps once it has cut its middle lines.
TEST_F(PageSets, ThePollCountsEveryWarningTheReportWasGiven) {
    std::vector<int32_t> flags(14, 1);
    merge.omittedPages.clear();
    for (int32_t page = 0; page < 14; ++page) merge.omittedPages.push_back(40 + page);
    merge.omittedFlags = flags;
    ReportOmittedPages();
    EXPECT_NE(Work().omittedPagesText.find("\t...\r"), std::string::npos);
    int32_t warnings = -1;
    ModuleArgsRecord args{};
    args.param[9] = &warnings;
    Send(307, nullptr, &args);
    EXPECT_EQ(warnings, 14);
    ReleaseOmittedPageLists();
}

TEST_F(PageSets, TheCopiesControlBoxAgainstTheCopiesList) {
    const char* const kEmpty = "A copies control box of the document is empty. The output is cancelled.";
    const char* const kNotNumber =
        "A copies control box of the document does not hold a number. The output is cancelled.";
    struct Case {
        int row;
        std::optional<std::string> box;
        int16_t status;
        bool result;
        int32_t copies;
        uint8_t cancel;
        const char* logged;  // the warning sent to the job log, or null
        const char* alert;   // the driver alert, or null
    } cases[] = {
        {1, std::string("3"), 0, true, 2, 0,
         "Warning: Number of copies from control box (3) does not match number of copies in page set copies array "
         "(2)",
         nullptr},
        {2, std::string("2"), 0, true, 2, 0, nullptr, nullptr},
        {3, std::string(""), 0, true, 2, 1, nullptr, kEmpty},
        {4, std::nullopt, 0, true, 2, 1, nullptr, kEmpty},
        {5, std::string("two"), 0, true, 2, 1, nullptr, kNotNumber},
        {6, std::string("9"), -1, true, 2, 0, nullptr, nullptr},
        // The merge plug-in answers that the page has no copies control box.
        {7, std::nullopt, 0, true, 2, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        merge.copies = {5, 2, 7};
        merge.omitInfo[1] = {c.box, c.status};
        merge.statuses[547] = c.row == 7 ? 1 : 0;
        merge.logged.clear();
        driverLog.clear();
        int32_t copies = 0;
        uint8_t cancel = 0;
        EXPECT_EQ(CheckCopiesControlBox(1, 4, &copies, &cancel), c.result) << "row " << c.row;
        EXPECT_EQ(copies, c.copies) << "row " << c.row;
        EXPECT_EQ(cancel, c.cancel) << "row " << c.row;
        EXPECT_EQ(merge.logged.size(), c.logged ? 1u : 0u) << "row " << c.row;
        if (c.logged && !merge.logged.empty()) {
            EXPECT_EQ(merge.logged[0], c.logged) << "row " << c.row;
        }
        EXPECT_EQ(driverLog.size(), c.alert ? 1u : 0u) << "row " << c.row;
        if (c.alert && !driverLog.empty()) {
            EXPECT_EQ(driverLog[0], c.alert) << "row " << c.row;
        }
    }
    // No copies list: one copy, and the box is not asked.
    merge.copies.clear();
    const int asked = merge.Count(547);
    int32_t copies = 0;
    EXPECT_FALSE(CheckCopiesControlBox(0, 0, &copies, nullptr));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(merge.Count(547), asked);
}

TEST_F(PageSets, TheWalkWritesEachPageSetAsOftenAsItsCopies) {
    merge.copies = {2, 1};
    merge.omitInfo[1] = {std::string("2"), 0};
    Work().batchPageSets = 2;
    Work().pagesPerPageSet = 2;
    merge.omittedPages = {0, 1, 2, 3};
    merge.omittedFlags = {0, 0, 0, 0};
    ReportOmittedPages();
    int steps = 0;
    while (!StepPageSetPage() && steps < 50) ++steps;
    // Page set 0: two pages twice; page set 1: two pages once (its box says
    // 2, the list 1: the list holds).
    EXPECT_EQ(steps + 1, 6);
    EXPECT_EQ(Work().stepCount, 2);
    EXPECT_EQ(GetPageWalk().pageSet, 2);
}

TEST_F(PageSets, TheFontListEntriesAreReadWithinTheList) {
    Work().tempFilesPath = "/fonts";
    Work().fontFiles.push_back(PMString("Courier.pfb", PMString::kNoTranslate));
    Work().fontFiles.push_back(PMString("Helvetica.pfb", PMString::kNoTranslate));
    unsigned char name[256] = {0};
    std::string path;
    EXPECT_TRUE(GetPageSetListEntry(1, name, &path));
    EXPECT_EQ(drivertest::Str(name), "Helvetica.pfb");
    EXPECT_EQ(path, "/fonts/Helvetica.pfb");
    EXPECT_FALSE(GetPageSetListEntry(2, name, &path));
    EXPECT_FALSE(GetPageSetListEntry(-1, name, &path));
}
