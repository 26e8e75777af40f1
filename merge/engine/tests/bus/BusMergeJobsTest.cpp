// Merge jobs over the module bus: the session, the record range and job
// option calls, the job starts, the preparation of a bus job's records and
// the cut-and-stack order, all through the dispatcher as a client calls
// them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "QueryCallSupport.h"
#include "IDFile.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "core/AlertSeam.h"
#include "core/prefs/AppPrefs.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/state/job/BusJobState.h"
#include "engine/run/prepare/BusOutputPreparation.h"
#include "engine/run/prepare/CutAndStack.h"
#include "engine/bus/in/jobs/DataFileRequest.h"
#include "engine/bus/in/jobs/DuplicationMode.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/run/OutputJob.h"
#include "engine/state/VNCVMergeState.h"
#include "PersistUtils.h"

namespace {

struct Fake {
    int32_t linkTotal = 2;
    std::vector<int32_t> keys{1};
    int32_t count = 10;
    int16_t definitionStatus = 0;
    int16_t openStatus = 0;
    int16_t tableStatus = 0;
};
Fake fake;

int16_t FakeWalk(IDocument*, bool collecting, VNCVMergeParameters* parameters) {
    if (!collecting) return 0;
    parameters->textLinks = fake.linkTotal;
    for (int32_t key : fake.keys) AddLinkKeyNumber(key);
    return 0;
}

constexpr OutputSourceEngine kFakeSource{
    [](RecordDefinition** definition) -> int16_t {
        *definition = fake.definitionStatus ? nullptr : reinterpret_cast<RecordDefinition*>(&fake);
        return fake.definitionStatus;
    },
    [](RecordDefinition*, int32_t* count) -> int16_t {
        *count = fake.count;
        return fake.openStatus;
    },
    [](RecordDefinition*) { return false; },
    [](RecordDefinition*) -> int16_t { return fake.tableStatus; },
    [](RecordDefinition*, const PMString&, int32_t, int32_t* number) -> int16_t {
        *number = 1;
        return 0;
    },
};

const char* kLayout = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}],
               "items": [{"type": "frame", "content": "text", "bounds": [100, 100, 200, 300],
                          "text": {"paragraphs": [{"runs": [{"text": "Dear customer"}]}]}}]}]})";

using Call = querytest::ClientCall;

template <class... P>
int16_t Send(int32_t selector, P*... params) {
    return querytest::SendToMerge(selector, params...);
}

class BusJobs : public ::testing::Test {
public:
    hosttest::TestHost host_{mergetest::LinkedCorvane()};
    std::unique_ptr<hosttest::DocumentFixture> doc_;
    VNCVAppPrefsRec savedPrefs_ = AppPrefs();

    BusJobs() {
        host::ui::Driver()->SetReportStream(nullptr);
        fake = Fake{};
        SetMergeParameterWalk(FakeWalk);
        SetOutputSourceEngine(&kFakeSource);
        ResetMergeState();
        ResetBusJob();
        SetRecordOrder({});
        std::memset(DriverRegistry(), 0, sizeof(VNCVDriverSlot) * kDriverSlotCount);
        VNCVAppPrefsRec& prefs = AppPrefs();
        prefs.duplicateRecords = 0;
        prefs.recordDuplicationOn = 0;
        prefs.duplicationModeSetting = 1;
        prefs.fieldValueOption = 0;
        prefs.mergePassOrder = 0;
        prefs.copyFitOn = 0;
        prefs.copyFitSetting = 12;
        prefs.outputTypeCode = 0;
        BusJobFlags.automation = 0;
        BusJobFlags.showAlerts = 0;
    }
    ~BusJobs() override {
        doc_.reset();
        ReleaseDriverJobSettings();
        SetMergeParameterWalk(nullptr);
        SetOutputSourceEngine(nullptr);
        ClearRunCopiesList();
        ClearLinkKeySet();
        SetRecordOrder({});
        ResetBusJob();
        ResetMergeState();
        // The Vendora calls leave the plug-in in their mode.
        Send(1263);
        AppPrefs() = savedPrefs_;
        BusJobFlags.automation = 0;
    }
    UIDRef OpenDocument() {
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kLayout});
        return doc_->Doc();
    }
    static void RegisterDriver(int32_t type, ModuleCode code) {
        VNCVDriverSlot& slot = DriverRegistry()[0];
        slot.driverType = type;
        slot.driverCode = code;
        slot.driverName[0] = 3;
        std::memcpy(slot.driverName + 1, "PDF", 3);
    }
    int16_t OpenSession() {
        UIDRef document = OpenDocument();
        return Send(508, &document);
    }
};

TEST_F(BusJobs, TheNumericRangeIsCheckedAndStoredWithItsOption) {
    struct Case {
        int line;
        const int32_t* first;
        const int32_t* last;
        int32_t jobRunState;
        int16_t status;
        int32_t storedFirst, storedLast;  // the range afterwards (it starts at 7..8)
    };
    const int32_t five = 5, four = 4, zero = 0, minus = -1, two = 2;
    const Case cases[] = {
        {__LINE__, &five, &four, 0, -6026, 7, 8},     // first beyond last
        {__LINE__, &zero, &zero, 0, 0, 0, 0},         // every record
        {__LINE__, &two, &five, 0, 0, 2, 5},
        {__LINE__, &minus, &four, 0, -6026, 7, 8},    // negative
        {__LINE__, nullptr, &four, 0, -6026, 7, 8},   // no first: refused, not read
        {__LINE__, &two, nullptr, 0, -6026, 7, 8},    // no last
        {__LINE__, &two, &five, 2, -6022, 7, 8},      // a job runs
    };
    for (const Case& c : cases) {
        BusJob().busFirstRecord = 7;
        BusJob().busLastRecord = 8;
        MergeState.jobRunState = c.jobRunState;
        const uint8_t option = 1;
        EXPECT_EQ(Send(506, c.first, c.last, &option), c.status) << c.line;
        EXPECT_EQ(BusJob().busFirstRecord, c.storedFirst) << c.line;
        EXPECT_EQ(BusJob().busLastRecord, c.storedLast) << c.line;
        if (c.status == 0) {
            EXPECT_EQ(MergeState.recordIndexBase, 1) << c.line;
            EXPECT_EQ(AppPrefs().outputRangeFirst, c.storedFirst) << c.line;
            EXPECT_EQ(AppPrefs().outputRangeOn, 0) << c.line;
        }
    }
}

TEST_F(BusJobs, DuplicationCodesMapToTheModeAndTheStackSwitch) {
    const struct {
        int32_t code;
        int16_t status;
        int32_t setting;
        int16_t stacked;
    } cases[] = {{0, 0, 1, 0}, {1, 0, 3, 0}, {2, 0, 5, 0}, {3, 0, 4, 0}, {4, 0, 1, 1}, {5, -6081, 9, 7}, {-1, -6081, 9, 7}};
    for (const auto& c : cases) {
        AppPrefs().duplicationModeSetting = 9;
        AppPrefs().recordDuplicationOn = 7;
        EXPECT_EQ(SetDuplicationMode(&c.code), c.status) << c.code;
        EXPECT_EQ(AppPrefs().duplicationModeSetting, c.setting) << c.code;
        EXPECT_EQ(AppPrefs().recordDuplicationOn, c.stacked) << c.code;
    }
    EXPECT_EQ(SetDuplicationMode(nullptr), 0);
    EXPECT_EQ(AppPrefs().duplicationModeSetting, 9);
}

TEST_F(BusJobs, TheRangeTextSetsCopiesAndDuplicationFromOneValue) {
    const PMString empty;
    const uint8_t option = 0;
    const int32_t two = 2;
    BusJob().busFirstRecord = 3;
    EXPECT_EQ(Send(610, &empty, &option, &two), 0);
    EXPECT_EQ(BusJob().busFirstRecord, 0);
    EXPECT_EQ(BusJob().busLastRecord, 0);
    EXPECT_EQ(MergeState.copies, 2);
    EXPECT_EQ(AppPrefs().duplicationModeSetting, 5);

    const PMString range("2-4", PMString::kNoTranslate);
    const int32_t bad = 9;
    EXPECT_EQ(Send(610, &range, &option, &bad), -6081);
    EXPECT_EQ(BusJob().busFirstRecord, 2);
    EXPECT_EQ(BusJob().busLastRecord, 4);
    MergeState.jobRunState = 2;
    EXPECT_EQ(Send(610, &empty, &option, &two), -6022);
    EXPECT_EQ(BusJob().busFirstRecord, 2);
}

TEST_F(BusJobs, JobOptionsStopAtTheFirstBadValue) {
    const int32_t first = 2, last = 6, copies = 3, badCode = 7, goodCode = 1;
    const int32_t passOrder3 = 3, passOrder1 = 1;
    const uint8_t option = 1, eOn = 1;
    AppPrefs().errorDialogOption = 0;
    MergeState.duplicationMode = 1;

    // A pass order above 2 stores nothing at all.
    EXPECT_EQ(Send(1205, &first, &last, &option, &copies, &goodCode, (int32_t*)nullptr, &passOrder3), -6038);
    EXPECT_EQ(BusJob().busFirstRecord, 0);
    EXPECT_EQ(AppPrefs().mergePassOrder, 0);

    // A bad duplication code: the range and copies are stored, the rest is not.
    EXPECT_EQ(Send(1205, &first, &last, &option, &copies, &badCode, (int32_t*)nullptr, &passOrder1,
                   (uint8_t*)nullptr, &eOn),
              -6081);
    EXPECT_EQ(BusJob().busFirstRecord, 2);
    EXPECT_EQ(BusJob().busLastRecord, 6);
    EXPECT_EQ(BusJob().duplicationCopies, 3);
    EXPECT_EQ(AppPrefs().mergePassOrder, 1);
    EXPECT_EQ(MergeState.duplicationMode, 1);
    EXPECT_EQ(AppPrefs().errorDialogOption, 0);

    EXPECT_EQ(Send(1205, &first, &last, &option, &copies, &goodCode, (int32_t*)nullptr, &passOrder1,
                   (uint8_t*)nullptr, &eOn),
              0);
    EXPECT_EQ(MergeState.duplicationMode, 3);
    EXPECT_EQ(AppPrefs().errorDialogOption, 1);
    EXPECT_EQ(AppPrefs().outputRangeFirst, 2);
    EXPECT_EQ(AppPrefs().outputSelection, 3);
    EXPECT_EQ(MergeState.recordIndexBase, 1);
    EXPECT_NE(MergeState.copies, 3);  // mode 3 takes no records a page set
    // In mode 1 (code 0) a page set takes the copies per record.
    const int32_t modeOne = 0;
    EXPECT_EQ(Send(1205, &first, &last, &option, &copies, &modeOne), 0);
    EXPECT_EQ(MergeState.duplicationMode, 1);
    EXPECT_EQ(MergeState.copies, 3);

    // The range is checked as the numeric range call checks it.
    const int32_t seven = 7;
    EXPECT_EQ(Send(1205, &seven, &last), -6026);
    EXPECT_EQ(BusJob().busFirstRecord, 2);
}

TEST_F(BusJobs, CopyFitValues) {
    const struct {
        int32_t value;
        int16_t status;
        uint8_t on;
        int16_t setting;
    } cases[] = {{0, 0, 1, 12}, {5, 0, 1, 5}, {-2, 0, 0, 12}, {-1, 0, 0, 12}, {11, -6039, 0, 12}, {-3, -6039, 0, 12}};
    for (const auto& c : cases) {
        AppPrefs().copyFitOn = 0;
        AppPrefs().copyFitSetting = 12;
        EXPECT_EQ(Send(1205, (int32_t*)nullptr, (int32_t*)nullptr, (uint8_t*)nullptr, (int32_t*)nullptr,
                       (int32_t*)nullptr, &c.value),
                  c.status)
            << c.value;
        EXPECT_EQ(AppPrefs().copyFitOn, c.on) << c.value;
        EXPECT_EQ(AppPrefs().copyFitSetting, c.setting) << c.value;
    }
}

TEST_F(BusJobs, ASessionNeedsADocumentWithLinks) {
    // No document argument and no front document.
    EXPECT_EQ(Send(508), -6005);
    UIDRef none;
    EXPECT_EQ(Send(508, &none), -6005);
    EXPECT_EQ(MergeState.jobRunState, 0);

    fake.linkTotal = 0;
    UIDRef document = OpenDocument();
    int32_t links = -1, copies = -1;
    EXPECT_EQ(Send(508, &document, (IDFile*)nullptr, (int32_t*)nullptr, (IDFile*)nullptr, (int32_t*)nullptr, &links,
                   &copies),
              -6024);
    EXPECT_EQ(links, 0);
    EXPECT_EQ(MergeState.jobRunState, 0);

    MergeState.jobRunState = 2;
    EXPECT_EQ(Send(508, &document), -6022);
}

TEST_F(BusJobs, ASessionStoresTheStatusSettingsAndCountsTheLinks) {
    fake.keys = {1, 2, 3};
    UIDRef document = OpenDocument();
    const IDFile status("/tmp/status.xml"), response("/tmp/response.xml");
    const int32_t step = 10, interval = 2, urlInterval = 5;
    const PMString url("http://localhost/status", PMString::kNoTranslate);
    int32_t links = 0, copies = 0;
    BusJob().busFirstRecord = 4;
    SetRecordOrder({3, 2});
    EXPECT_EQ(Send(508, &document, &status, &step, &response, &interval, &links, &copies, &url, &urlInterval), 0);
    EXPECT_EQ(MergeState.jobRunState, 1);
    EXPECT_EQ(links, 2);
    EXPECT_EQ(copies, 3);
    // In mode 1 a page set takes the session's copies: three records a page.
    EXPECT_EQ(MergeState.copies, 3);
    EXPECT_EQ(MergeState.targetDocument, document);
    EXPECT_EQ(MergeState.recordMode, 2);
    EXPECT_EQ(BusJob().busFirstRecord, 0);
    EXPECT_EQ(RecordOrderCount(), 0);
    const DriverJobSettings& settings = CurrentDriverJobSettings();
    ASSERT_NE(settings.statusFile, nullptr);
    EXPECT_NE(settings.statusFile, &status);  // an owned copy
    EXPECT_EQ(settings.statusFile->GetPath(), "/tmp/status.xml");
    EXPECT_EQ(settings.statusPercentStep, 10);
    ASSERT_NE(settings.responseFile, nullptr);
    EXPECT_EQ(settings.responseInterval, 2);
    ASSERT_NE(settings.statusUrl, nullptr);
    EXPECT_EQ(settings.statusUrlInterval, 5);
}

TEST_F(BusJobs, JobStartsNeedASessionAndARegisteredDriver) {
    EXPECT_EQ(Send(1246), -6022);
    EXPECT_EQ(MergeState.jobRunState, 0);

    ASSERT_EQ(OpenSession(), 0);
    EXPECT_EQ(Send(1210), -6021);  // no PPML driver
    EXPECT_EQ(MergeState.jobRunState, 0);
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(Send(1246), -6022);  // the session must be opened again

    RegisterDriver(11007, kCodePDFDriver);
    UIDRef document = doc_->Doc();
    ASSERT_EQ(Send(508, &document), 0);
    EXPECT_EQ(Send(1246), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    EXPECT_EQ(MergeState.jobRunState, 1);
    EXPECT_EQ(BusJobFlags.automation, 1);
    EXPECT_EQ(AppPrefs().outputTypeCode, 1);
    EXPECT_EQ(AppPrefs().outputDriverType, 11007);
    EXPECT_EQ(MergeState.rangeFirst, 1);
    EXPECT_EQ(MergeState.rangeLast, 10);
}

// While a job lives (here: its start pending) every start and every
// session call that would change it answers -6022 and changes nothing.
TEST_F(BusJobs, StartsAndSessionCallsWhileAJobLivesChangeNothing) {
    RegisterDriver(11007, kCodePDFDriver);
    UIDRef document = OpenDocument();
    IDFile status("/tmp/status.xml");
    int32_t step = 10;
    ASSERT_EQ(Send(508, &document, &status, &step), 0);
    ASSERT_EQ(Send(1246), 0);
    ASSERT_TRUE(OutputJobLives());
    const IDFile* held = CurrentDriverJobSettings().statusFile;
    ASSERT_NE(held, nullptr);
    const int32_t first = 2, last = 3, copies = 4, bad = 5;
    PMString range("2-3", PMString::kNoTranslate);
    EXPECT_EQ(Send(1246), -6022);
    EXPECT_EQ(Send(1210), -6022);
    EXPECT_EQ(Send(1212), -6022);
    EXPECT_EQ(Send(1211), -6022);
    EXPECT_EQ(Send(1240), -6022);
    EXPECT_EQ(Send(508, &document, &status, &step), -6022);
    EXPECT_EQ(Send(506, &first, &last), -6022);
    const uint8_t option = 1;
    EXPECT_EQ(Send(610, &range, &option, &copies), -6022);
    EXPECT_EQ(Send(1205, &first, &last, &option, &copies, &bad), -6022);
    EXPECT_EQ(MergeState.jobRunState, 1);
    EXPECT_EQ(MergeState.outputState, 1);
    EXPECT_EQ(AppPrefs().outputTypeCode, 1);
    EXPECT_EQ(CurrentDriverJobSettings().statusFile, held);
    EXPECT_EQ(BusJob().busFirstRecord, 1);
    EXPECT_EQ(BusJob().busLastRecord, 10);
    EXPECT_EQ(MergeState.copies, 1);  // the session's one record a page set, not the refused 4

    // The job's end releases its settings and closes the session; a new
    // session and job may follow.
    EndOutputJob(OutputJobEnd::kFinished);
    EXPECT_FALSE(OutputJobLives());
    EXPECT_EQ(MergeState.jobRunState, 0);
    EXPECT_EQ(CurrentDriverJobSettings().statusFile, nullptr);
    MergeState.outputState = 0;
    ASSERT_EQ(Send(508, &document, &status, &step), 0);
    EXPECT_EQ(Send(1246), 0);
}

// A range text sent before a job exists waits as the pending order; the
// job's start takes it over, a range text while the job lives is refused
// and changes neither order, and the job's end drops the order with it.
TEST_F(BusJobs, TheRangeTextsOrderIsTheNextJobsAndEndsWithIt) {
    RegisterDriver(11007, kCodePDFDriver);
    UIDRef document = OpenDocument();
    ASSERT_EQ(Send(508, &document), 0);
    const PMString listed("2,4,7", PMString::kNoTranslate);
    const uint8_t option = 0;
    const int32_t normal = 0;
    ASSERT_EQ(Send(610, &listed, &option, &normal), 0);
    const std::vector<int32_t> order{1, 3, 6};
    EXPECT_EQ(PendingRecordOrder().Table(), order);
    EXPECT_EQ(RecordOrderCount(), 3);  // in force while no job lives

    ASSERT_EQ(Send(1246), 0);
    OutputJob* job = CurrentOutputJob();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->recordOrder.Table(), order);
    EXPECT_EQ(&CurrentRecordOrder(), &job->recordOrder);
    EXPECT_EQ(PendingRecordOrder().Count(), 0);
    EXPECT_EQ(MergeState.recordCount, 3);

    const PMString other("1,5", PMString::kNoTranslate);
    EXPECT_EQ(Send(610, &other, &option, &normal), -6022);
    EXPECT_EQ(job->recordOrder.Table(), order);
    EXPECT_EQ(PendingRecordOrder().Count(), 0);

    EndOutputJob(OutputJobEnd::kFinished);
    EXPECT_EQ(RecordOrderCount(), 0);
    EXPECT_EQ(MapSortedRecordIndex(4, 1), 4);
}

// The driver learns the run range the preparation settled (1293), not the
// one duplication grows afterwards: three records three times each are a
// run of nine, prepared from records 1 to 3.
TEST_F(BusJobs, ThePreparedRangeIsTheSettledOneBeforeDuplicationGrowsIt) {
    RegisterDriver(11007, kCodePDFDriver);
    ASSERT_EQ(OpenSession(), 0);
    const int32_t first = 1, last = 3;
    const uint8_t option = 0;
    ASSERT_EQ(Send(506, &first, &last, &option), 0);
    AppPrefs().duplicateRecords = 1;
    AppPrefs().duplicationModeSetting = 3;
    MergeState.duplicationMode = 3;
    BusJob().duplicationCopies = 3;
    BusJob().duplicationFieldNumber = 3;  // three copies of every record
    ASSERT_EQ(Send(1246), 0);
    ASSERT_TRUE(OutputJobLives());
    EXPECT_EQ(MergeState.recordCount, 9);
    EXPECT_EQ(MergeState.rangeLast, 9);
    EXPECT_EQ(CurrentOutputJob()->preparedRange.first, 1);
    EXPECT_EQ(CurrentOutputJob()->preparedRange.last, 3);

    int32_t askedFirst = 1, askedLast = 9, runFirst = 0, runLast = 0, mode = 0;
    int16_t duplicationOn = 7;
    EXPECT_EQ(Send(1293, &askedFirst, &askedLast, &runFirst, &runLast, &mode, &duplicationOn), 0);
    EXPECT_EQ(runFirst, 1);
    EXPECT_EQ(runLast, 3);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(askedFirst, 1);  // the order's first entry: record 1
    EXPECT_EQ(askedLast, 3);   // its ninth: the last copy of record 3
    EndOutputJob(OutputJobEnd::kCancelled);
}

TEST_F(BusJobs, DocumentJobsSetTheirOutputType) {
    for (const auto& [selector, type] : {std::pair{1212, 0x10001}, std::pair{1211, 0x10002}}) {
        ASSERT_EQ(OpenSession(), 0);
        EXPECT_EQ(Send(selector), 0) << selector;
        EXPECT_EQ(AppPrefs().outputTypeCode, type) << selector;
        EndOutputJob(OutputJobEnd::kCancelled);
        MergeState.outputState = 0;
    }
}

TEST_F(BusJobs, APreparationFailureIsTheAnswerAndEndsTheSession) {
    const struct {
        int line;
        void (*arrange)();
        int16_t status;
    } cases[] = {
        {__LINE__, [] { fake.definitionStatus = 1; }, -6002},
        {__LINE__, [] { fake.openStatus = -6018; }, -6018},
        {__LINE__, [] { fake.tableStatus = 1; }, -6015},
        {__LINE__, [] { BusJob().busFirstRecord = 11, BusJob().busLastRecord = 12; }, -6020},
        // The first record points into an order longer than the data.
        {__LINE__, [] { SetRecordOrder({0, 1, 2}), BusJob().busFirstRecord = 5, BusJob().busLastRecord = 5; }, -6020},
        {__LINE__, [] { SetRecordOrder({12, 1}), BusJob().busFirstRecord = 1, BusJob().busLastRecord = 2; }, -6020},
        {__LINE__, [] { AppPrefs().recordDuplicationOn = 1; }, -6082},  // the document has no layout block
    };
    RegisterDriver(11007, kCodePDFDriver);
    for (const auto& c : cases) {
        fake = Fake{};
        AppPrefs().recordDuplicationOn = 0;
        ASSERT_EQ(OpenSession(), 0) << c.line;
        c.arrange();
        EXPECT_EQ(Send(1246), c.status) << c.line;
        EXPECT_EQ(MergeState.jobRunState, 0) << c.line;
        EXPECT_EQ(MergeState.outputState, 0) << c.line;
    }
}

TEST_F(BusJobs, ThePreparedRangeIsClampedToTheData) {
    const struct {
        int32_t first, last;
        std::vector<int32_t> order;
        int32_t runFirst, runLast, count;
    } cases[] = {
        {0, 0, {}, 1, 10, 10},
        {3, 40, {}, 3, 10, 10},
        {10, 10, {}, 10, 10, 10},
        // Trailing entries beyond the data are dropped; the order's length is the count.
        {1, 4, {4, 0, 10, 11}, 1, 2, 2},
        {1, 3, {-2, 3, 1}, 1, 3, 3},
        // Any entry beyond the data goes, not only trailing ones; a first
        // record 0 is the first record.
        {1, 4, {4, 10, 0, 11}, 1, 2, 2},
        {0, 2, {}, 1, 2, 10},
    };
    for (const auto& c : cases) {
        ResetBusJob();
        SetRecordOrder(c.order);
        BusJob().busFirstRecord = c.first;
        BusJob().busLastRecord = c.last;
        EXPECT_EQ(PrepareBusOutput(), 0) << c.first << "-" << c.last;
        EXPECT_EQ(MergeState.rangeFirst, c.runFirst) << c.first << "-" << c.last;
        EXPECT_EQ(MergeState.rangeLast, c.runLast) << c.first << "-" << c.last;
        EXPECT_EQ(MergeState.recordCount, c.count) << c.first << "-" << c.last;
    }
}

TEST_F(BusJobs, TheDocumentsLabelLayoutPutsTheRecordsInStackOrder) {
    UIDRef document = OpenDocument();
    MergeState.targetDocument = document;
    uint8_t notes[kItemNotesSize] = {};
    const CutAndStackSettings layout{2, 1, 0, 0, 0};
    std::memcpy(notes, &layout, sizeof layout);
    ASSERT_EQ(WriteItemNotes(&document, notes), 0);
    AppPrefs().recordDuplicationOn = 1;
    BusJob().busFirstRecord = 2;
    BusJob().busLastRecord = 5;
    EXPECT_EQ(PrepareBusOutput(), 0);
    // Two piles of two: records 2, 3 in the first, 4, 5 in the second.
    std::vector<int32_t> order;
    for (int32_t n = 1; n <= RecordOrderCount(); ++n) order.push_back(MapSortedRecordIndex(n, 1));
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 3, 5}));
    EXPECT_EQ(BusJob().busFirstRecord, 1);
    EXPECT_EQ(BusJob().busLastRecord, 4);
    EXPECT_EQ(MergeState.recordCount, 4);
}

TEST(CutAndStack, PilesReadInSequenceAfterCutting) {
    const struct {
        int line;
        int32_t records;
        CutAndStackSettings layout;
        std::vector<int32_t> expected;
    } cases[] = {
        // Down the columns, two sheets of 2 x 2: pile 0 takes 0-3, pile 1 takes 4-6 and the blank.
        {__LINE__, 7, {2, 2, 0, 1, 0}, {0, 1, 4, 5, 2, 3, 6, -2}},
        {__LINE__, 7, {2, 2, 0, 0, 0}, {0, 1, 4, 5, 2, 3, 6, -2}},
        // Two blanks: at the end of every pile's last sheet, or both in the last pile.
        {__LINE__, 6, {2, 2, 0, 1, 0}, {0, 1, 3, 4, 2, -2, 5, -2}},
        {__LINE__, 6, {2, 2, 0, 0, 0}, {0, 1, 4, 5, 2, 3, -2, -2}},
        // Sheets last to first, each read bottom up.
        {__LINE__, 8, {2, 2, 0, 0, 1}, {3, 2, 7, 6, 1, 0, 5, 4}},
        // Along the rows, one sheet: the order stays, padded.
        {__LINE__, 3, {2, 2, 1, 0, 0}, {0, 1, 2, -2}},
        // A layout of zeros counts as one label a sheet.
        {__LINE__, 3, {0, 0, 0, 0, 0}, {0, 1, 2}},
        {__LINE__, 0, {2, 2, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> table;
        for (int32_t i = 0; i < c.records; ++i) table.push_back(i);
        EXPECT_EQ(CutAndStackTable(table, c.layout), c.expected) << c.line;
    }
}

TEST_F(BusJobs, DataFilePathsAreBoundedAndNeedADefinition) {
    EXPECT_EQ(OpenDataFileByName(nullptr), -6018);
    EXPECT_EQ(BusJobFlags.automation, 1);
    // A path that does not fit the request buffer is refused whole, and the
    // path kept before stays.
    BusJobDataFilePathSeam() = "/kept.txt";
    const std::string tooLong(kDataFileRequestPathSize, 'a');
    EXPECT_EQ(OpenDataFileByName(tooLong.c_str()), -6018);
    EXPECT_EQ(BusJobDataFilePathSeam(), "/kept.txt");
    // A path that fits but names no file is refused as well: the path
    // kept before still stays.
    const std::string fits = "/" + std::string(kDataFileRequestPathSize - 2, 'b');
    EXPECT_EQ(OpenDataFileByName(fits.c_str()), -6018);
    EXPECT_EQ(BusJobDataFilePathSeam(), "/kept.txt");
    int32_t count = -1;
    const char* path = "/nonexistent/data.txt";
    BusJobFlags.automation = 0;
    Call call;
    EXPECT_NE(call.Send(559, path, &count), 0);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(BusJobFlags.automation, 1);  // 559 leaves it set
    Call other;
    EXPECT_NE(other.Send(1209, path, &count), 0);
    EXPECT_EQ(BusJobFlags.automation, 0);  // 1209 does not
    BusJobDataFilePathSeam().clear();
}

// The data file's path is outside input: only an existing plain file is
// taken, by its canonical path, before any definition is looked for.
TEST_F(BusJobs, DataFilePathsMustNameAPlainFileAndAreKeptCanonical) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::canonical(fs::temp_directory_path()) / ("corvane-datafile-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "data.txt") << "a,b\r\n";
    fs::create_symlink(folder / "data.txt", folder / "link.txt");
    fs::create_symlink(folder / "gone.txt", folder / "dangling.txt");
    struct Case {
        int line;
        std::string path;
        bool kept;
        std::string canonical;
    } cases[] = {
        {__LINE__, (folder / "data.txt").string(), true, (folder / "data.txt").string()},
        {__LINE__, (folder / "sub" / ".." / "data.txt").string(), true, (folder / "data.txt").string()},
        {__LINE__, (folder / "link.txt").string(), true, (folder / "data.txt").string()},
        {__LINE__, (folder / "dangling.txt").string(), false, ""},
        {__LINE__, (folder / "sub").string(), false, ""},
        {__LINE__, "data.txt", false, ""},
        {__LINE__, "/dev/null", false, ""},
        {__LINE__, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        BusJobDataFilePathSeam() = "/kept.txt";
        const int16_t answer = OpenDataFileByName(c.path.c_str());
        if (c.kept) {
            EXPECT_NE(answer, -6018);  // taken; what follows depends on the definition
            EXPECT_EQ(BusJobDataFilePathSeam(), c.canonical);
        } else {
            EXPECT_EQ(answer, -6018);
            EXPECT_EQ(BusJobDataFilePathSeam(), "/kept.txt");
        }
    }
    BusJobDataFilePathSeam().clear();
    BusJobFlags.automation = 0;
    fs::remove_all(folder);
}

}  // namespace
