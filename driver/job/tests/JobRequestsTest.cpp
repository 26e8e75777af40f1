// What the driver's requests put on the bus and how their answers reduce to
// a status.
#include "JobRequests.h"
#include "JobTestSupport.h"

using jobtest::JobTest;

namespace {

ModuleArgsRecord ArgsOf(const jobtest::ScriptedReceivers::Call& call) {
    ModuleArgsRecord args{};
    if (call.args.size() == sizeof args) std::memcpy(&args, call.args.data(), sizeof args);
    return args;
}

}  // namespace

TEST_F(JobTest, AnswersReduceToTheReplyStatusOrMinus1708) {
    struct Case {
        int row;
        bool absent;
        int32_t result;
        int16_t status;
        int16_t expected;
    } cases[] = {
        {1, false, 0, 0, 0},
        {2, false, 0, 17, 17},
        {3, false, -1, 17, kRequestFailed},
        {4, true, 0, 0, kRequestFailed},
    };
    for (const Case& c : cases) {
        merge = jobtest::ScriptedReceivers{};
        if (c.absent) merge.absent.insert(kCodeCorvane);
        merge.results[533] = c.result;
        merge.statuses[533] = c.status;
        EXPECT_EQ(CheckMergeDocument(), c.expected) << "row " << c.row;
    }
    // 621 always answers 0, even without a receiver, and carries nothing.
    merge = jobtest::ScriptedReceivers{};
    EXPECT_EQ(FinishOutputJob(), 0);
    ASSERT_EQ(merge.calls.size(), 1u);
    EXPECT_EQ(merge.calls[0].args, std::vector<uint8_t>(sizeof(ModuleArgsRecord), 0));
    merge.absent.insert(kCodeCorvane);
    EXPECT_EQ(FinishOutputJob(), 0);
}

TEST_F(JobTest, BeginOutputJobLaysOutItsArguments) {
    Driver().job.record = Record();
    uint8_t progress = 1;
    uint8_t findings[5] = {};
    void* buffers[3] = {};
    EXPECT_EQ(BeginOutputJob(1, &progress, findings, buffers), 0);
    ASSERT_EQ(merge.calls.size(), 1u);
    const auto& call = merge.calls[0];
    EXPECT_EQ(call.selector, 570);
    EXPECT_EQ(call.preset, -1);
    const ModuleArgsRecord args = ArgsOf(call);
    EXPECT_EQ(args.flag[0], 1);
    EXPECT_EQ(args.param[0], &Driver().job.record.targetDocument);
    EXPECT_EQ(args.param[4], &progress);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(args.param[5 + k], &findings[k]) << k;
}

TEST_F(JobTest, PreRenderingModeZeroSendsNothing) {
    Driver().job.record = Record();
    uint8_t stop = 0;
    EXPECT_EQ(RequestOptimizeDocument(0, 1, 1, 0, 0, &stop), 0);
    EXPECT_TRUE(merge.calls.empty());
    EXPECT_EQ(RequestOptimizeDocument(4, 1, 1, 0, 1, &stop), 0);
    ASSERT_EQ(merge.calls.size(), 1u);
    EXPECT_EQ(merge.calls[0].code, kCodePruvo);
    const ModuleArgsRecord args = ArgsOf(merge.calls[0]);
    EXPECT_EQ(args.num[0], 4);
    EXPECT_EQ(args.flag[1], 1);
    EXPECT_EQ(args.flag[4], 1);
    EXPECT_EQ(args.param[1], &stop);
    merge.absent.insert(kCodePruvo);
    EXPECT_EQ(RequestOptimizeDocument(4, 1, 1, 0, 1, &stop), kRequestFailed);
}

TEST_F(JobTest, PreRenderingCarriesTheExportSettingsDistancesAndSetting) {
    Driver().job.record = Record();
    uint8_t stop = 0;
    const int32_t distances[4] = {9 << 16, 1 << 16, 2 << 16, 3 << 15};
    EXPECT_EQ(RequestOptimizeDocument(4, 1, 1, 0, 1, &stop, distances, 1), 0);
    ASSERT_EQ(merge.calls.size(), 1u);
    const ModuleArgsRecord args = ArgsOf(merge.calls[0]);
    EXPECT_EQ(args.num[1], 9 << 16);
    EXPECT_EQ(args.num[2], 1 << 16);
    EXPECT_EQ(args.num[3], 2 << 16);
    int32_t fourth = 0;
    int16_t setting = 0;
    std::memcpy(&fourth, merge.calls[0].args.data() + 116, 4);
    std::memcpy(&setting, merge.calls[0].args.data() + 20, 2);
    EXPECT_EQ(fourth, 3 << 15);
    EXPECT_EQ(setting, 1);
}

TEST_F(JobTest, TheExportItemInformationSendsTheModeAndTakesBothRulePageAnswers) {
    Driver().job.record = Record();
    merge.noRulePages = 1;
    merge.hasRulePages = 1;
    int16_t noRule = 0, hasRule = 0;
    int32_t mode = 3;
    EXPECT_EQ(GetExportItemInfo(&noRule, &mode, &hasRule), 0);
    EXPECT_EQ(noRule, 1);
    EXPECT_EQ(hasRule, 1);
    EXPECT_EQ(merge.itemInfoModes, (std::vector<int32_t>{3}));
    const ModuleArgsRecord args = ArgsOf(merge.calls.back());
    EXPECT_EQ(args.param[0], &Driver().job.record.targetDocument);
    merge.exportRanges = 1;
    int32_t index = 0;
    EXPECT_EQ(GetExportRange(&index), 0);
    index = 1;
    EXPECT_EQ(GetExportRange(&index), 1);
}

// The merge plug-in fills a4 of 1253 with its ten event codes: the figures
// come back whole whatever those codes are.
TEST_F(JobTest, TheStatusFiguresTakeTheWholeEventList) {
    merge.missingFonts = 1;
    merge.oversetBoxes = 2;
    merge.missingPictures = 3;
    for (int32_t& code : merge.eventCodes) code = 3;  // a record with a missing picture, and more
    const JobStatusFigures figures = GetJobStatusFigures();
    EXPECT_EQ(figures.result, 0);
    EXPECT_EQ(figures.missingFonts, 1);
    EXPECT_EQ(figures.oversetBoxes, 2);
    EXPECT_EQ(figures.missingPictures, 3);
}
