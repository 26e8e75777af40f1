// The three builds as loaded plug-ins, against the recording merge fake and
// the pre-rendering plug-in as built: after the working document closes in
// state 16, the PDF build exports (18), the optimised-PostScript build
// prints (23) and the PPML build runs its page-range loop (28), which
// merges batch by batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "bus/wire/DriverJobRecord.h"
#include "IIdleTask.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LoadedBuildJob.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCode.h"
#include "bus/ModuleReplyRecord.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"

namespace {

// Runs a job in `plugIn` and answers every asynchronous request it sends
// with a completion; the merge plug-in's selectors in the order received.
using Prepare = std::function<void(IModuleInterface*, standin::IStandInControl*)>;

std::vector<int32_t> RunJob(const char* plugIn, uint32_t prefix, const Prepare& prepare = {},
                            std::vector<standin::RecordedCall>* recorded = nullptr) {
    jobtest::LoadedBuildJob job;
    job.endRecord = recorded ? 11 : 3;
    job.prepare = prepare;
    const auto calls = jobtest::RunLoadedBuildJob(plugIn, prefix, job);
    if (recorded) *recorded = calls;
    return jobtest::SelectorsOf(calls);
}

// What the build asks right after the working document is opened again for
// the output (the second 531).
std::vector<int32_t> AfterOutputOpen(const std::vector<int32_t>& selectors, std::size_t n) {
    auto at = std::find(selectors.begin(), selectors.end(), 531);
    if (at != selectors.end()) at = std::find(at + 1, selectors.end(), 531);
    if (at == selectors.end()) return {};
    ++at;
    return std::vector<int32_t>(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(n, selectors.end() - at)));
}

}  // namespace

TEST(JobRoutes, EachBuildTakesItsRouteAfterStateSixteen) {
    const auto pdf = RunJob("CorvanePDF", 0x178C00);
    const auto ops = RunJob("CorvaneOPS", 0x183700);
    const auto ppml = RunJob("CorvanePPML", 0x101E00);
    // PDF: the one output file's page list (the copies), the PDF/VT
    // preparation and the first batch's count (the fake merges no record, so
    // the pages are written as they stand); PostScript: its page list and the
    // print, merging as the PDF export does. Then the file is finished (its name through 1293 and 538, the
    // output's end told with 621), the working document closes and the source
    // returns; the PDF build's automated report asks for its record range and
    // goes to the job log.
    EXPECT_EQ(AfterOutputOpen(pdf, 3), (std::vector<int32_t>{1294, 617, 504})) << ::testing::PrintToString(pdf);
    ASSERT_GE(pdf.size(), 7u);
    EXPECT_EQ(std::vector<int32_t>(pdf.end() - 7, pdf.end()),
              (std::vector<int32_t>{1293, 538, 621, 532, 534, 1293, 1214}));
    // The print asks for its name boxes once, then merges its first batch
    // before the first page (counted, shown with its records, merged), and
    // ends the batch (586) once its pages are written; its end reads the
    // merge plug-in's warnings of the job (1235).
    EXPECT_EQ(AfterOutputOpen(ops, 5), (std::vector<int32_t>{1294, 588, 504, 1293, 504}));
    const auto warnings = std::find(ops.begin(), ops.end(), 1235);
    ASSERT_NE(warnings, ops.end());
    EXPECT_EQ(std::count(ops.begin(), warnings, 586), 1);
    EXPECT_EQ(std::vector<int32_t>(warnings, warnings + std::min<std::ptrdiff_t>(5, ops.end() - warnings)),
              (std::vector<int32_t>{1235, 1293, 538, 621, 532}));
    // Only the PDF build asks for its page-set list before the output.
    EXPECT_EQ(std::count(pdf.begin(), pdf.end(), 572), 1);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), 572), 0);
    // PPML: its first batch is merged and counted.
    const auto batch = AfterOutputOpen(ppml, 2);
    EXPECT_EQ(batch, (std::vector<int32_t>{573, 504})) << ::testing::PrintToString(ppml);
}

TEST(JobRoutes, ThePPMLLoopTakesTheRangesOfKindThreeOneByOne) {
    std::vector<standin::RecordedCall> calls;
    const auto selectors = RunJob("CorvanePPML", 0x101E00, [](IModuleInterface* module, standin::IStandInControl* merge) {
        // Four records per file, split by ranges: output kind 3.
        int32_t perFile = 4;
        uint8_t split = 1;
        ModuleArgsRecord args{};
        args.param[1] = &perFile;
        args.param[2] = &split;
        ModuleReplyRecord reply{};
        ModuleCallBlock settings{-1, 1215, &reply, &args};
        module->ModuleProcess(&settings);
        EXPECT_EQ(settings.result, 0);
        // Each merge takes the whole range it is given.
        standin::ScriptedAnswer batch;
        batch.result = 0;
        batch.writes.push_back(standin::Write(standin::Target::kBehindArg, 2, 0, int32_t{4}));
        EXPECT_TRUE(merge->SetAnswer(504, batch));
    }, &calls);
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (const auto& call : calls) {
        if (call.selector != 576) continue;
        int32_t first = 0, last = 0;
        std::memcpy(&first, call.args.data() + 100, 4);
        std::memcpy(&last, call.args.data() + 104, 4);
        ranges.emplace_back(first, last);
    }
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(ranges, (Pairs{{0, 4}, {4, 8}, {8, 10}})) << ::testing::PrintToString(selectors);
    // Each batch is rolled back and ended (586); the job ends with the
    // source document again, then logs its report (its record range, 1214).
    EXPECT_EQ(std::count(selectors.begin(), selectors.end(), 586), 3);
    ASSERT_GE(selectors.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(selectors.end() - 3, selectors.end()), (std::vector<int32_t>{534, 1293, 1214}));
}

// The job start (570): the PPML build passes only the first of the five
// result pointers, the other builds all five.
TEST(JobRoutes, ThePPMLJobStartPassesOneResultPointer) {
    struct Build {
        const char* plugIn;
        uint32_t prefix;
        int pointers;
    } builds[] = {{"CorvanePDF", 0x178C00, 5}, {"CorvanePPML", 0x101E00, 1}, {"CorvaneOPS", 0x183700, 5}};
    for (const Build& b : builds) {
        std::vector<standin::RecordedCall> calls;
        RunJob(b.plugIn, b.prefix, {}, &calls);
        const auto start = std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c.selector == 570; });
        ASSERT_NE(start, calls.end()) << b.plugIn;
        EXPECT_NE(start->Arg(1), nullptr) << b.plugIn;
        for (int k = 6; k <= 10; ++k) EXPECT_EQ(start->Arg(k) != nullptr, k - 6 < b.pointers) << b.plugIn << " a" << k;
    }
}

// State 11 asks the pre-rendering plug-in as built: the PDF build's ungroup
// pass and the PPML build's full pass run on the job document inside the
// request and answer 0, so the job goes on to its output; the OPS build's
// default asks for no pass and sends nothing.
TEST(JobRoutes, ThePreRenderingStepRunsThePassOnTheJobDocument) {
    struct Build {
        const char* plugIn;
        uint32_t prefix;
        bool pass, mergeLayer;
    } builds[] = {{"CorvanePDF", 0x178C00, true, false},
                  {"CorvanePPML", 0x101E00, true, true},
                  {"CorvaneOPS", 0x183700, false, false}};
    for (const Build& b : builds) {
        SCOPED_TRACE(b.plugIn);
        jobtest::LoadedBuildJob job;
        job.layout = R"({"format": "corvane-layout", "version": 1,
          "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
          "layers": [{"name": "Layer 1", "locked": true}],
          "spreads": [{"pages": [{"size": [600, 800]}]}, {"pages": [{"size": [600, 800]}]}]})";
        bool locked = true;
        UID mergeLayer = kInvalidUID;
        job.document = [&](const UIDRef& document) {
            InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
            ASSERT_TRUE(layers);
            InterfacePtr<IDocumentLayer> layer(layers->QueryNthLayer(1));
            ASSERT_TRUE(layer);
            locked = layer->IsLocked();
            mergeLayer = layers->FindByName(PMString("_Corvane_", PMString::kNoTranslate));
        };
        const auto calls = jobtest::SelectorsOf(jobtest::RunLoadedBuildJob(b.plugIn, b.prefix, job));
        // The pass unlocks the document's layers; only a full pass makes its
        // merge layer.
        EXPECT_EQ(locked, !b.pass);
        EXPECT_EQ(mergeLayer != kInvalidUID, b.mergeLayer);
        // Its item-group removal (59) reaches the merge plug-in from inside
        // the pass, on the opened working copy and before its first close.
        const auto open = std::find(calls.begin(), calls.end(), 531);
        ASSERT_NE(open, calls.end()) << ::testing::PrintToString(calls);
        const auto close = std::find(open, calls.end(), 530);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), 59), b.pass ? 1 : 0) << ::testing::PrintToString(calls);
        EXPECT_EQ(std::count(open, close, 59), b.pass ? 1 : 0) << ::testing::PrintToString(calls);
        // The pass answered 0 and left the stop byte clear: the job reached
        // its output and ended through the working copy's close (532) and
        // the source document (534).
        EXPECT_NE(std::find(close, calls.end(), 1293), calls.end()) << ::testing::PrintToString(calls);
        EXPECT_NE(std::find(close, calls.end(), 534), calls.end()) << ::testing::PrintToString(calls);
    }
}
