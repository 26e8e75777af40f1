// The driver router, the deferred completion (402), the poll of the
// registered driver (307), the registry lookups and the record stepping.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "BusTestSupport.h"
#include "bus/BusRecord.h"
#include "bus/ModuleCodes.h"
#include "engine/bus/out/DriverCalls.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/bus/out/DriverRouter.h"
#include "engine/bus/out/MergeCompletion.h"
#include "engine/state/records/RecordOrder.h"
#include "records/settings/JobLog.h"

namespace {

class Drivers : public ::testing::Test {
protected:
    bustest::BusTestHost host{{"FakePDFDriver", "FakeOPSDriver", "OutsideCopyFit"}};
    InterfacePtr<standin::IStandInControl> pdf = bustest::BusTestHost::Control(IID_IPDFDRIVERMODULE);
    InterfacePtr<standin::IStandInControl> ops = bustest::BusTestHost::Control(IID_IOPSDRIVERMODULE);
    InterfacePtr<standin::IStandInControl> manager = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);

    void SetUp() override {
        std::memset(DriverRegistry(), 0, sizeof(VNCVDriverSlot) * kDriverSlotCount);
        // A requester of 0 means nothing is outstanding; one left set would let a completion in
        // the next test be sent.
        SetPendingRequester(0);
    }
    void TearDown() override { SetUp(); }

    // Fills a slot in place, the name as a length byte and its characters without a terminator:
    // "PDF" becomes 3, 'P', 'D', 'F'. The name must fit in the field behind the length byte.
    static void Register(int slot, int32_t type, ModuleCode code, const char* name) {
        VNCVDriverSlot& entry = DriverRegistry()[slot];
        entry.driverType = type;
        entry.driverCode = code;
        entry.driverName[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(entry.driverName + 1, name, std::strlen(name));
    }
};

TEST_F(Drivers, RouterSendsJobsToTheRecordsDriverAndCopyFitToZVQK) {
    BusRecord<kDriverJobRecordSize> job;
    // The code at byte 160 of the job record selects the driver.
    job.Put<160>(kCodeOPSDriver);
    ModuleArgsRecord args{};
    EXPECT_EQ(RouteDriverMessage(job.data(), &args, 306), 0);
    EXPECT_EQ(RouteDriverMessage(job.data(), &args, 307), 0);
    ASSERT_EQ(ops->Calls().size(), 2u);
    EXPECT_EQ(ops->Calls()[0].selector, 306);
    EXPECT_EQ(ops->Calls()[1].preset, -1);
    EXPECT_TRUE(pdf->Calls().empty());

    uint8_t record[360] = {};
    // Selectors 900 to 914 go to the driver manager even with an all-zero record and no arguments,
    // so no driver code is needed for them.
    for (int32_t selector = 900; selector <= 914; ++selector) RouteDriverMessage(record, nullptr, selector);
    EXPECT_EQ(manager->Calls().size(), 15u);
    EXPECT_EQ(ops->Calls().size(), 2u);

    // Not the router's: nothing is sent and 0 comes back.
    EXPECT_EQ(RouteDriverMessage(job.data(), &args, 305), 0);
    EXPECT_EQ(RouteDriverMessage(record, nullptr, 899), 0);
    EXPECT_EQ(RouteDriverMessage(record, nullptr, 915), 0);
    // Still 2 job calls plus 15 manager calls: the neighbours 305, 899 and 915 added none.
    EXPECT_EQ(ops->Calls().size() + pdf->Calls().size() + manager->Calls().size(), 17u);

    // A driver that is not loaded, or a code the router does not know.
    job.Put<160>(kCodePPMLDriver);
    EXPECT_EQ(RouteDriverMessage(job.data(), &args, 307), -1);
    job.Put<160>(MakeModuleCode("XXXX"));
    EXPECT_EQ(RouteDriverMessage(job.data(), &args, 307), -1);
    // For a selector the router handles, a missing record is a failure (-1), unlike the 0 for a
    // selector that is not its own.
    EXPECT_EQ(RouteDriverMessage(nullptr, &args, 306), -1);
}

TEST_F(Drivers, RouterAnswersTheBlocksResult) {
    BusRecord<kDriverJobRecordSize> job;
    job.Put<160>(kCodePDFDriver);
    standin::ScriptedAnswer busy;
    busy.result = -3;
    ASSERT_TRUE(pdf->SetAnswer(307, busy));
    EXPECT_EQ(RouteDriverMessage(job.data(), nullptr, 307), -3);
    ASSERT_TRUE(pdf->SetAnswer(307, standin::ScriptedAnswer{}));  // took the call, wrote nothing
    // The result is preset to -1 before the call, so a driver that writes nothing counts as
    // failed.
    EXPECT_EQ(RouteDriverMessage(job.data(), nullptr, 307), -1);
}

TEST_F(Drivers, CompletionIsSentOnlyForAnOutstandingRequestAndThenForgotten) {
    EXPECT_EQ(SendDeferredCompletion(1, -5), 0);
    EXPECT_TRUE(pdf->Calls().empty());

    BeginDeferredRequest(kCodePDFDriver, 570);
    EXPECT_EQ(SendDeferredCompletion(1, -5), 0);
    auto calls = pdf->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 402);
    EXPECT_EQ(calls[0].preset, -1);
    EXPECT_FALSE(calls[0].argsGiven);
    // The whole outcome travels in the record: status at byte 0, the request's selector at 4, the
    // stop byte at 8.
    ASSERT_EQ(calls[0].record.size(), sizeof(MergeCompletionBlock));
    EXPECT_EQ(calls[0].RecordField<int32_t>(0), -5);  // widened, sign kept
    EXPECT_EQ(calls[0].RecordField<int32_t>(4), 570);
    EXPECT_EQ(calls[0].RecordField<uint8_t>(8), 1);
    // Sending clears the requester, which turns the second completion below into a no-op.
    EXPECT_EQ(PendingRequester(), 0u);

    EXPECT_EQ(SendDeferredCompletion(0, 0), 0);
    EXPECT_EQ(pdf->Calls().size(), 1u);
    EXPECT_TRUE(ops->Calls().empty());
}

// A failure that comes after the request was completed with success is
// not sent again (the driver has moved on) but is the job's: one line in
// its log. A success after the success, or anything once the job ended
// (no completed request), writes nothing.
TEST_F(Drivers, AFailureAfterTheSuccessIsOneLineInTheJobLog) {
    const std::string log = (std::filesystem::temp_directory_path() /
                             ("corvane-late-failure-" + std::to_string(::getpid()) + ".log"))
                                .string();
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    // A log file that does not exist reads as no lines, which suits the rows that expect 0.
    const auto logged = [&log] {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    const struct {
        int line;
        int16_t laterStatus;
        bool jobEnded;
        std::size_t lines;
    } cases[] = {
        {__LINE__, 324, false, 1},
        {__LINE__, -1, false, 1},
        {__LINE__, 0, false, 0},
        {__LINE__, 324, true, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetLogFilePath(log.c_str()), 0);  // a fresh log
        BeginDeferredRequest(kCodePDFDriver, 533);
        ASSERT_EQ(SendDeferredCompletion(0, 0), 0);
        // Without a completed selector the late 324 belongs to no request, as after the end of a
        // job.
        if (c.jobEnded) MergeCompletion().completedSelector = 0;
        EXPECT_EQ(SendDeferredCompletion(0, c.laterStatus), 0) << c.line;
        EXPECT_EQ(pdf->Calls().size(), 1u) << c.line;  // the success only
        // The recorded calls pile up otherwise, and the count of 1 would fail from the second row
        // on.
        pdf->ClearCalls();
        const std::vector<std::string> lines = logged();
        ASSERT_EQ(lines.size(), c.lines) << c.line;
        if (c.lines == 1) {
            EXPECT_NE(lines[0].find("Request 533"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("failed after it had been completed"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(std::to_string(c.laterStatus)), std::string::npos) << lines[0];
        }
    }
    DisposeLogFilePath();
    // The fixture does not reset this field, so a 533 left here would reach later tests.
    MergeCompletion().completedSelector = 0;
    std::filesystem::remove(log);
}

TEST_F(Drivers, PollGoesToTheFirstRegisteredDriverOfTheTypeThatHasACode) {
    uint8_t busy = 9;
    int32_t zero = 9, percent = 0, c1 = 0, c2 = 0, c3 = 0;
    uint8_t cancel = 1, runNow = 0;
    EXPECT_EQ(CallRegisteredDriver(11007, &busy, &zero, &percent, &c1, &c2, &c3, &cancel, &runNow), -1);
    Register(0, 1000, 0, "PostScript Driver Not Installed");
    Register(1, 11011, 0, "without a code");
    // For type 11011 the poll has to pass over slot 1, whose code is 0, and take this one.
    Register(2, 11011, kCodeOPSDriver, "OPS");
    Register(3, 11007, kCodePDFDriver, "PDF");
    EXPECT_EQ(CallRegisteredDriver(1000, &busy, &zero, &percent, &c1, &c2, &c3, &cancel, &runNow), -1);
    EXPECT_EQ(CallRegisteredDriver(12345, &busy, &zero, &percent, &c1, &c2, &c3, &cancel, &runNow), -1);
    EXPECT_TRUE(ops->Calls().empty());
    EXPECT_TRUE(pdf->Calls().empty());

    standin::ScriptedAnswer poll;
    poll.result = 0;
    poll.writes.push_back(standin::Write(standin::Target::kBehindArg, 1, 0, uint8_t{1}));
    poll.writes.push_back(standin::Write(standin::Target::kBehindArg, 3, 0, int32_t{64}));
    ASSERT_TRUE(ops->SetAnswer(307, poll));
    EXPECT_EQ(CallRegisteredDriver(11011, &busy, &zero, &percent, &c1, &c2, &c3, &cancel, &runNow), 0);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(percent, 64);
    const auto calls = ops->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 307);
    EXPECT_EQ(calls[0].preset, -1);
    // The poll builds its own job record: 224 zero bytes except for the driver code at 160.
    std::vector<uint8_t> record(224, 0);
    const ModuleCode code = kCodeOPSDriver;
    std::memcpy(record.data() + 160, &code, 4);
    EXPECT_EQ(calls[0].record, record);
    const void* expected[] = {&busy, &zero, &percent, &c1, &c2, &c3, &cancel, &runNow};
    // Comparing addresses, not values, shows that the driver writes straight into the caller's
    // variables.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(calls[0].Arg(k), expected[k - 1]) << "a" << k;
    EXPECT_EQ(calls[0].Arg(9), nullptr);
    EXPECT_EQ(calls[0].behindArg[6], std::vector<uint8_t>{1});  // the cancel request went in
}

TEST_F(Drivers, RegistryLookups) {
    Register(0, 1000, 0, "Placeholder");
    Register(1, 11007, kCodePDFDriver, "PDF");
    Register(2, 11001, kCodePPMLDriver, "PDF");
    const uint8_t pdf[256] = {3, 'P', 'D', 'F'};
    const uint8_t lower[256] = {3, 'p', 'd', 'f'};
    const uint8_t none[256] = {0};
    // The lookup returns the slot's type, not its module code. Slots 1 and 2 are both named "PDF"
    // and the first one wins, so the answer is 11007 and not 11001.
    EXPECT_EQ(FindDriverCodeByName(pdf), 11007);
    EXPECT_EQ(FindDriverCodeByName(lower), 0);
    EXPECT_EQ(FindDriverCodeByName(none), 0);
    EXPECT_EQ(FindDriverCodeByName(nullptr), 0);
    EXPECT_TRUE(FindDriverSlotByCode(11001));
    // The argument is a driver type here too, so slot 0 is found although its module code is 0.
    EXPECT_TRUE(FindDriverSlotByCode(1000));
    EXPECT_FALSE(FindDriverSlotByCode(11011));
    // A damaged length byte reads no further than the slot's name field.
    DriverRegistry()[3].driverType = 77;
    std::memset(DriverRegistry()[3].driverName, 'x', sizeof DriverRegistry()[3].driverName);
    DriverRegistry()[3].driverName[0] = 0xFF;
    uint8_t sixtyThree[256] = {63};
    std::memset(sixtyThree + 1, 'x', 63);
    // The length 0xFF claims 255 characters but is cut to the 63 the field can hold, so a name of
    // 63 matches.
    EXPECT_EQ(FindDriverCodeByName(sixtyThree), 77);
}

TEST(StepToValidRecord, SkipsExcludedRecordsAndStopsAtEitherEnd) {
    // The entry -2 marks an excluded record. Numbers are one higher than the index: from 4 with
    // step -1 the search starts at index 3, passes indexes 3 and 2, stops at index 1 and gives 2.
    SetRecordOrder({-2, 1, -2, -2, 4, -2});
    struct Case {
        int32_t from;
        int32_t step;
        bool keep;
        int32_t expected;
    } cases[] = {
        {1, -1, false, -1},  // the first record is excluded; stepping back leaves the order
        {1, +1, false, 2},   // index 0 excluded, index 1 maps to 1
        {3, +1, false, 5},   // indexes 2 and 3 excluded, index 4 maps to 4
        {6, +1, false, -1},  // off the end
        {4, -1, false, 2},
        {2, +1, false, 2},   // not excluded: stays
        {1, +1, true, -1},   // kept as given: the excluded mark comes back as -1
        {3, 0, false, -1},   // no step never leaves an excluded record
        {9, +1, false, 9},   // beyond the order: unchanged
    };
    for (const Case& c : cases) {
        int32_t number = c.from;
        const int16_t keep = c.keep ? 1 : 0;
        EXPECT_EQ(StepToValidRecord(&number, c.step, &keep), 0);
        EXPECT_EQ(number, c.expected) << "from " << c.from << " step " << c.step;
    }
    EXPECT_EQ(StepToValidRecord(nullptr, 1, nullptr), 0);
    // With an empty order each number lies beyond it and stays as it is; this also clears the
    // global order for other tests.
    SetRecordOrder({});
    int32_t number = 3;
    StepToValidRecord(&number, 1, nullptr);
    EXPECT_EQ(number, 3);
}

}  // namespace
