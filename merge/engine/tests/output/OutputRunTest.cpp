// The output run the idle step drives: start, step and finish, for driver
// runs (polled until the driver stops) and for the kinds merged here on a
// working copy; the range and page sets of the start, the empty pages, and
// message 198.
#include "DriverRequestsTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ISpreadLayer.h"
#include "ITextModel.h"
#include "LayoutModel.h"
#include "WideString.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/tests/DataTagSupport.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/state/job/BusJobState.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/prepare/OutputSourceEngine.h"
#include "engine/run/output/FileOutputJob.h"
#include "engine/run/output/OutputRun.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/run/output/PageSetPreparation.h"
#include "engine/run/OutputJob.h"
#include "engine/run/LineTest.h"
#include "engine/run/LinkCheckHooks.h"
#include "ui/tools/OversetReportDialog.h"
#include "ui/tools/ToolDialogHooks.h"
#include "engine/run/LinkConversionHooks.h"
#include "engine/run/PendingSteps.h"
#include "engine/walk/ResourceCheckCallbacks.h"
#include "reports/assets/AssetList.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "reports/preflight/PreflightReport.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "records/settings/JobLog.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "reports/scripts/ScriptHookInstall.h"
#include "reports/scripts/ScriptHooks.h"

namespace {

namespace fs = std::filesystem;
using requesttest::DriverJob;

int gTextPasses = 0;
int16_t CountTextPass(const UIDRef&) {
    ++gTextPasses;
    return 0;
}

class OutputRunTest : public DriverJob {
protected:
    OutputRunTest() {
        std::memset(DriverRegistry(), 0, sizeof(VNCVDriverSlot) * kDriverSlotCount);
        RunHooks() = OutputRunHooks{};
        RunHooks().textPass = CountTextPass;
        gTextPasses = 0;
        OutputRun() = OutputRunState{};
        AppPrefs().outputDriverType = 11007;
        AppPrefs().mergePassOrder = 1;
        AppPrefs().outputFinishOption = 0;
        AppPrefs().batchSizeAuto = 0;
        AppPrefs().priceModeLinks = 0;
    }
    ~OutputRunTest() override {
        RunHooks() = OutputRunHooks{};
        ReleaseDriverJobSettings();
        std::memset(DriverRegistry(), 0, sizeof(VNCVDriverSlot) * kDriverSlotCount);
    }
    // A job made pending as a start makes it: the job created, its state set.
    static void Pending(int32_t type, int32_t first, int32_t last, int32_t copies, int32_t mode) {
        EndOutputJob(OutputJobEnd::kCancelled);  // the one an earlier row left
        BeginOutputJob(type, MergeState.jobRunState == 1);
        AppPrefs().outputTypeCode = type;
        VNCVMergeState& s = MergeState;
        s.outputState = 1;
        s.rangeFirst = first;
        s.rangeLast = last;
        s.recordCount = last;
        s.copies = copies;
        s.duplicationMode = mode;
        s.pageSetCount = 1;
    }
    static void RegisterPDF() {
        DriverRegistry()[1].driverType = 11007;
        DriverRegistry()[1].driverCode = kCodePDFDriver;
    }
    void DriverRunning(uint8_t running) {
        standin::ScriptedAnswer answer;
        answer.result = 0;
        answer.writes.push_back(standin::Write(standin::Target::kBehindArg, 1, 0, running));
        ASSERT_TRUE(driver_->SetAnswer(307, answer));
    }
    int Calls(int32_t selector) const {
        int n = 0;
        for (const standin::RecordedCall& call : driver_->Calls()) n += call.selector == selector;
        return n;
    }
};

TEST_F(OutputRunTest, ADriverThatIsMissingOrNotRunningEndsTheRunInOneIdleCall) {
    Pending(kOutputDriver, 1, 5, 1, 0);
    EXPECT_EQ(RunOutputSteps(0), 0);  // no driver of the type
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_TRUE(driver_->Calls().empty());

    RegisterPDF();
    Pending(kOutputDriver, 1, 5, 1, 0);
    EXPECT_EQ(RunOutputSteps(0), 0);  // it takes the job, and at once reports none running
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(Calls(306), 1);
    EXPECT_EQ(Calls(307), 1);
    EXPECT_EQ(OutputRun().outputRunStopped, 1);
}

TEST_F(OutputRunTest, ARunningDriverIsPolledOnEveryIdleCallUntilItStops) {
    RegisterPDF();
    DriverRunning(1);
    const IDFile status("/tmp/status.xml");
    SetDriverJobSettings(&status, 10, nullptr, 0, nullptr, 0);
    MergeState.targetDocument = UIDRef(reinterpret_cast<IDataBase*>(0x10), UID(3));
    Pending(kOutputDriver, 1, 5, 1, 0);
    for (int idle = 1; idle <= 3; ++idle) {
        EXPECT_EQ(RunOutputSteps(0), 0);
        EXPECT_EQ(MergeState.outputState, 2);
        EXPECT_EQ(Calls(307), idle);
    }
    EXPECT_EQ(Calls(306), 1);
    EXPECT_TRUE(MergeState.targetDocument.IsNil());  // cleared at the start
    DriverRunning(0);
    EXPECT_EQ(RunOutputSteps(0), 0);
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(Calls(307), 4);
    EXPECT_EQ(CurrentDriverJobSettings().statusFile, nullptr);  // the automation copies are freed
    EXPECT_EQ(OutputRun().outputRunStopped, 1);
    EXPECT_EQ(RunOutputSteps(0), 0);
    EXPECT_EQ(Calls(307), 4);  // idle: nothing more
}

TEST_F(OutputRunTest, RunsMergedHereReachTheIdleState) {
    for (int32_t type : {kOutputBuildDocument, kOutputMergeCurrent, kOutputProofLinks, kOutputShortestLine,
                         kOutputLongestLine}) {
        SCOPED_TRACE(type);
        UIDRef doc = SavedDocument("run" + std::to_string(type) + ".indd", 1);
        MergeState.targetDocument = doc;
        Pending(type, 1, 3, 1, 3);
        EXPECT_EQ(RunOutputSteps(0), 0);
        EXPECT_EQ(MergeState.outputState, 0);
        EXPECT_TRUE(MergeState.targetDocument.IsNil());
        EXPECT_EQ(MergeState.percentDone, 100);
    }
    EXPECT_GT(gTextPasses, 0);
    EXPECT_TRUE(Alerts().empty());
}

// The proof names key 1 only when the document's links use other keys too:
// the output run tells it before its proof pass.
TEST_F(OutputRunTest, AProofRunOverSeveralKeyNumbersTellsTheProofSo) {
    static int16_t seen = -1;
    RunHooks().proofLinksPass = [](const UIDRef&) -> int16_t {
        seen = severalKeysInUse;
        return 0;
    };
    const struct {
        std::vector<int32_t> keys;
        int16_t several;
    } cases[] = {{{1, 2}, 1}, {{1}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.size());
        ClearLinkKeySet();
        for (int32_t key : c.keys) AddLinkKeyNumber(key);
        seen = -1;
        MergeState.targetDocument = SavedDocument("proof" + std::to_string(c.keys.size()) + ".indd", 1);
        Pending(kOutputProofLinks, 1, 3, 1, 3);
        EXPECT_EQ(RunOutputSteps(0), 0);
        EXPECT_EQ(seen, c.several);
    }
    ClearLinkKeySet();
    severalKeysInUse = 0;
}

// The installed proof pass of a proof run takes text links too, and names
// key 1 only over several key numbers.
TEST_F(OutputRunTest, AProofRunProofsTheTextLinksNamingKeyOneOnlyOverSeveralKeys) {
    InstallLinkConversionHooks();
    ASSERT_EQ(RunHooks().proofLinksPass, &ProofFramesAndTextPass);
    PMString left("0x1B9B00kVNCVLeftChevronStringKey", PMString::kTranslateDuringCall);
    left.Translate();
    PMString right("0x1B9B00kVNCVRightChevronStringKey", PMString::kTranslateDuringCall);
    right.Translate();
    const struct {
        std::vector<int32_t> keys;
        const char* shown;
    } cases[] = {{{1, 2}, "Price(1)"}, {{1}, "Price"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        ClearLinkKeySet();
        for (int32_t key : c.keys) AddLinkKeyNumber(key);
        const UIDRef doc = SavedDocument(std::string("prooftext") + std::to_string(c.keys.size()) + ".indd", 1);
        const std::vector<UID> items = host::layout::SpreadItems(doc.GetDataBase(), host::layout::Spreads(doc.GetDataBase()).at(0));
        ASSERT_EQ(items.size(), 1u);
        const UIDRef story = datatagtest::StoryOfFrame(UIDRef(doc.GetDataBase(), items[0]));
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        ASSERT_EQ(manager->ApplyDataTag(model.get(), keys, datatagtest::LinkBlock("1", "Price"), 0, 4), 0);
        MergeState.targetDocument = doc;
        Pending(kOutputProofLinks, 1, 3, 1, 3);
        EXPECT_EQ(RunOutputSteps(0), 0);
        const std::string expected = left.GetUTF8String() + c.shown + right.GetUTF8String();
        EXPECT_EQ(WideString(std::u16string_view(datatagtest::Text(story))).GetUTF8String().substr(0, expected.size()),
                  expected);
    }
    ClearLinkKeySet();
    severalKeysInUse = 0;
}

TEST_F(OutputRunTest, ABuildRunPullsEveryRangeIntoItsPageSets) {
    UIDRef doc = SavedDocument("build.indd", 1);
    MergeState.targetDocument = doc;
    // Page sets 0 and 2 receive data; the empty one's page is deleted.
    RunHooks().textPass = [](const UIDRef&) -> int16_t {
        ++gTextPasses;
        MergeState.pageSets.entries[0].receivedData = MergeState.pageSets.entries[2].receivedData = 1;
        return 0;
    };
    Pending(kOutputBuildDocument, 1, 3, 1, 3);
    EXPECT_EQ(StartOutputRun(0), 0);
    EXPECT_EQ(MergeState.pageSetCount, 3);
    EXPECT_EQ(MergeState.passRecordCount, 3);
    EXPECT_EQ(StepOutputRun(0), 0);
    EXPECT_EQ(MergeState.passRecordsDone, 3);
    EXPECT_EQ(gTextPasses, 1);  // one range of three page sets
    EXPECT_EQ(Pages(doc), 2);
    EXPECT_EQ(MergeState.outputState, 3);
    EXPECT_EQ(WorkingCopy().workingCopyFile.GetFolder(), TempFilesFolder());
    EXPECT_EQ(FinishOutputRun(0), 0);
    EXPECT_EQ(MergeState.outputState, 0);
}

TEST_F(OutputRunTest, APreviewStaysRunningUntilStoppedFromOutside) {
    int opened = 0;
    static int* counter = &opened;
    RunHooks().openPreview = [] { ++*counter; };
    Pending(kOutputPreview, 1, 3, 1, 0);
    for (int idle = 0; idle < 4; ++idle) {
        EXPECT_EQ(RunOutputSteps(0), 0);
        EXPECT_EQ(MergeState.outputState, 2);
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(gTextPasses, 0);
    SetMergeAbortRequested();
    EXPECT_EQ(RunOutputSteps(0), 0);
    EXPECT_EQ(MergeState.outputState, 0);
}

TEST_F(OutputRunTest, TheStartSetsTheRangeAndPageSetsByDuplicationMode) {
    struct Row {
        int n;
        int32_t mode, first, last, copies;
        int32_t pageSets, records, rangeStart, rangeEnd;
    } rows[] = {
        {1, 1, 1, 10, 3, 4, 10, 0, 10},  // ceil(10 / 3) page sets
        {2, 1, 3, 10, 4, 2, 8, 2, 10},
        {3, 3, 1, 10, 3, 4, 4, 0, 10},   // the last record becomes c - 1 + ceil(10 / 3)
        {4, 4, 2, 6, 2, 5, 5, 0, 6},
        {5, 5, 1, 9, 3, 3, 3, 0, 9},
        {6, 0, 2, 6, 2, 1, 5, -1, -1},   // unchanged
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        MergeState.pageRangeFirstIndex = MergeState.pageRangeLast = -1;
        Pending(kOutputProofLinks, r.first, r.last, r.copies, r.mode);
        MergeState.pageSetCount = 1;
        EXPECT_EQ(StartOutputRun(0), 0);
        EXPECT_EQ(MergeState.pageSetCount, 0);  // proof runs are empty
        Pending(kOutputBuildDocument, r.first, r.last, r.copies, r.mode);
        MergeState.pageSetCount = 1;
        EXPECT_EQ(StartOutputRun(0), 0);
        EXPECT_EQ(MergeState.pageSetCount, r.pageSets);
        EXPECT_EQ(MergeState.passRecordCount, r.records);
        EXPECT_EQ(MergeState.currentRecord, r.first - 1);
        EXPECT_EQ(MergeState.pageRangeFirstIndex, r.rangeStart);
        EXPECT_EQ(MergeState.pageRangeLast, r.rangeEnd);
        MergeState.outputState = 0;
    }
}

TEST_F(OutputRunTest, EmptyPagesAreDeletedButNeverThoseOfTheFirstOrAnOmittedPageSet) {
    UIDRef doc = SavedDocument("empty.indd", 5);
    for (int16_t data : {0, 1, 0, 0, 0}) {
        VNCVPageSet set{};
        set.receivedData = data;
        ASSERT_TRUE(AppendPageSet(set));
    }
    MergeState.pageSets.entries[3].kind = 1;  // omitted
    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(AppendSpreadCopy(VNCVSpreadCopy{i, 0, 0, 0, {}}));
    MergeState.spreadCopies.entries[4].omitFlags = 1;  // the unit omitted
    EXPECT_EQ(DeleteEmptyPages(doc, 0), 0);
    EXPECT_EQ(Pages(doc), 4);  // only page set 2's page
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < MergeState.spreadCopies.count; ++i) kept.push_back(MergeState.spreadCopies.entries[i].pageSetIndex);
    EXPECT_EQ(kept, (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(DeleteEmptyPages(doc, 7), 7);
}

// The placed-picture cache serves one job: the end of every output run
// empties it and turns reuse off, whatever kind of run it was.
TEST_F(OutputRunTest, TheEndOfAnOutputRunEmptiesThePlacedPictureCache) {
    for (const int32_t type : {kOutputDriver, kOutputBuildDocument, kOutputPreflight, kOutputRecordCheck}) {
        PlacedPictureOptions().reusePlacedPictures = 1;
        PlacedPictureOptions().matchPlacementGeometry = 1;
        ASSERT_TRUE(PlacedPictureCache().push_back(PlacedPictureEntry{}));
        AppPrefs().outputTypeCode = type;
        MergeState.outputState = 3;
        EXPECT_EQ(FinishOutputRun(0), 0);
        EXPECT_TRUE(PlacedPictureCache().empty()) << type;
        EXPECT_EQ(PlacedPictureOptions().reusePlacedPictures, 0) << type;
        EXPECT_EQ(PlacedPictureOptions().matchPlacementGeometry, 0) << type;
    }
    // Only the end: a run that is still going keeps its placements.
    ASSERT_TRUE(PlacedPictureCache().push_back(PlacedPictureEntry{}));
    MergeState.outputState = 2;
    AppPrefs().outputTypeCode = kOutputDriver;
    FinishOutputRun(0);
    EXPECT_FALSE(PlacedPictureCache().empty());
    ClearPlacedPictureCache();
    MergeState.outputState = 0;
}

// The end of each range merge counts the placed files on each output unit
// into its copy entry: page 1 holds one picture and an empty frame, page 2
// two pictures, and a unit past the document's pages counts none.
TEST_F(OutputRunTest, TheRangesEndCountsThePlacedFilesOfEachUnit) {
    const std::string picture = (fs::path(ENGINE_FIXTURE_DIR) / "frame-picture.png").string();
    const std::string image = R"({"type": "frame", "content": "graphic", "bounds": [100, 200, 200, 300],
        "items": [{"type": "image", "bounds": [0, 0, 50, 50], "file": ")" + picture + R"("}]})";
    const std::string layout = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" + image +
                               R"(, {"type": "frame", "content": "graphic", "bounds": [400, 500, 450, 560]}]},
                  {"pages": [{"size": [612, 792]}], "items": [)" + image + ", " + image + "]}]}";
    hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{layout});
    AllocateMergeTables();
    for (int32_t unit = 0; unit < 3; ++unit) {
        VNCVSpreadCopy copy{};
        copy.spreadInSet = unit;
        copy.linkCount = 9;  // what an earlier range left
        ASSERT_TRUE(AppendSpreadCopy(copy));
    }
    MergeState.passRecordCount = 1;
    MergeState.pageSetCount = 1;
    EXPECT_EQ(MergeRecordRange(fixture.Doc(), 1, false, false, nullptr, 0), 0);
    EXPECT_EQ(gTextPasses, 1);
    std::vector<int32_t> counted;
    for (int32_t unit = 0; unit < MergeState.spreadCopies.count; ++unit)
        counted.push_back(MergeState.spreadCopies.entries[unit].linkCount);
    EXPECT_EQ(counted, (std::vector<int32_t>{1, 2, 0}));
    ReleaseMergeTables();
}

UIDRef gExtraItem;
// Stands in for a pass that placed an item group: the walker's extra item.
int16_t PlaceExtraItem(const UIDRef&) {
    if (MergeState.extraItemList) MergeState.extraItemList->Append(gExtraItem.GetUID());
    return 0;
}

std::string LayerOf(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    InterfacePtr<ISpreadLayer> layer(
        node ? InstantiateAs<ISpreadLayer>(UIDRef(item.GetDataBase(), node->GetParentUID())) : nullptr);
    InterfacePtr<IDocumentLayer> document(layer ? layer->QueryDocLayer() : nullptr);
    return document ? document->GetName().GetUTF8String() : "none";
}

// What a range merge placed beside the template's items ends on the layer
// the user works on, and the job log says so once.
TEST_F(OutputRunTest, AfterARangeMergeTheExtraItemsLieOnTheActiveLayer) {
    hosttest::DocumentFixture fixture(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Front"}, {"name": "Back"}],
            "activeLayer": "Front",
            "spreads": [{"pages": [{"size": [612, 792]}], "items": [
              {"type": "frame", "content": "graphic", "layer": "Back", "bounds": [10, 10, 100, 100]}]}]})"});
    gExtraItem = fixture.Item(0);
    ASSERT_EQ(LayerOf(gExtraItem), "Back");
    const fs::path log = fs::path(std::getenv("HOME")) / "extra-items.log";
    fs::remove(log);
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    RunHooks().textPass = PlaceExtraItem;
    AllocateMergeTables();
    MergeState.passRecordCount = 1;
    MergeState.pageSetCount = 1;
    EXPECT_EQ(MergeRecordRange(fixture.Doc(), 1, true, false, nullptr, 0), 0);
    SetLogFilePath(nullptr);
    ReleaseMergeTables();
    EXPECT_EQ(LayerOf(gExtraItem), "Front");
    EXPECT_EQ(MergeState.extraItemList, nullptr) << "the range's lists end with it";
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "1 placed item(s) moved to the layer \"Front\"\r\n");
}

TEST_F(OutputRunTest, Message198OnlyWhenBothProblemFlagsAreSet) {
    PMString expected("0x1B9B00kVNCVErrStr198Key");
    expected.Translate();
    struct Row {
        bool problem, companion, shown;
    } rows[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Row& r : rows) {
        host::ui::Driver()->ClearEvents();
        AppPrefs().outputTypeCode = kOutputBuildDocument;
        MergeState.outputState = 3;
        OutputRun().problemFlag = r.problem;
        OutputRun().companionFlag = r.companion;
        EXPECT_EQ(FinishOutputRun(0), 0);
        EXPECT_EQ(MergeState.outputState, 0);
        EXPECT_EQ(Alerts(), r.shown ? std::vector<std::string>{expected.GetUTF8String()} : std::vector<std::string>{});
    }
}

// The record source of the preflight job tests: a definition whose data
// holds `gSourceRecords` records, or none (-6002) when that is negative.
int32_t gSourceRecords = 3;
int gSourceDefinition = 0;
constexpr OutputSourceEngine kSourceOfThreeRecords{
    [](RecordDefinition** definition) -> int16_t {
        *definition = gSourceRecords < 0 ? nullptr : reinterpret_cast<RecordDefinition*>(&gSourceDefinition);
        return gSourceRecords < 0 ? -6002 : 0;
    },
    [](RecordDefinition*, int32_t* count) -> int16_t {
        *count = gSourceRecords;
        return 0;
    },
    [](RecordDefinition*) { return false; },
    [](RecordDefinition*) -> int16_t { return 0; },
    [](RecordDefinition*, const PMString&, int32_t, int32_t* number) -> int16_t {
        *number = 1;
        return 0;
    },
};

class AutomatedPreflight : public OutputRunTest {
protected:
    AutomatedPreflight() {
        SetOutputSourceEngine(&kSourceOfThreeRecords);
        gSourceRecords = 3;
        ResetBusJob();
        AppPrefs().duplicateRecords = 0;
        AppPrefs().recordDuplicationOn = 0;
        folder = fs::temp_directory_path() / ("corvane-preflight-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        folder = fs::canonical(folder);
    }
    ~AutomatedPreflight() override {
        SetOutputSourceEngine(nullptr);
        FileJobHooks() = FileOutputJobHooks{};
        FileJobSettings() = FileOutputJobSettings{};
        ResetBusJob();
        MergeState.outputState = 0;
        MergeState.jobRunState = 0;
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(AutomatedPreflight, StartsWithItsPathsAndWritesItsReportAtTheEnd) {
    const std::string report = (folder / "report.json").string(), assets = (folder / "assets.xml").string();
    int32_t httpMode = 1;
    uint8_t verify = 1, store = 0;
    ModuleArgsRecord args = Args({const_cast<char*>(report.c_str()), const_cast<char*>(assets.c_str()), &httpMode,
                                  &verify, &store});
    MergeState.jobRunState = 0;  // no bus session
    EXPECT_EQ(static_cast<int16_t>(Send(1240, &args)), -6022);
    EXPECT_EQ(MergeState.outputState, 0);

    MergeState.jobRunState = 1;
    EXPECT_EQ(Send(1240, &args), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    EXPECT_EQ(AppPrefs().outputTypeCode, kOutputPreflight);
    EXPECT_EQ(FileJobSettings().reportPath.GetUTF8String(), report);
    EXPECT_EQ(FileJobSettings().httpMode, 1);
    // The job's records were prepared as for every bus job: all of them.
    EXPECT_EQ(MergeState.rangeFirst, 1);
    EXPECT_EQ(MergeState.rangeLast, 3);

    // The report comes from the writer the plug-in installed at its start:
    // no asset was used, so the header line only, in the platform code page.
    ASSERT_NE(FileJobHooks().writeReport, nullptr);
    ClearAssetList();  // what earlier runs of this process listed
    EXPECT_EQ(FinishFileOutputJob(), 0);
    {
        std::ifstream written(report, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, PreflightReportText().GetPlatformString());
        EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
    }
    EXPECT_TRUE(FileJobSettings().reportPath.IsEmpty());
    EXPECT_TRUE(FileJobSettings().assetLogPath.IsEmpty());
    // The asset log comes from the collection the plug-in installed at its
    // start: no asset was listed, so head and tail only.
    std::ifstream log(assets, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n</assets>\n");
}

TEST_F(AutomatedPreflight, APreparationFailureIsTheAnswerAndNothingStarts) {
    gSourceRecords = -1;
    ModuleArgsRecord args = Args({});
    MergeState.jobRunState = 1;
    EXPECT_EQ(static_cast<int16_t>(Send(1240, &args)), -6002);
    EXPECT_EQ(MergeState.outputState, 0);
    EXPECT_EQ(MergeState.jobRunState, 0);
}

// The report and asset-log paths are outside input: only a plain file in an
// existing folder is written, by its canonical path.
TEST_F(AutomatedPreflight, ReportPathsAreCheckedAndKeptCanonical) {
    fs::create_directories(folder / "sub");
    fs::create_directories(folder / "a folder");
    fs::create_symlink(folder / "elsewhere.txt", folder / "link.txt");
    fs::create_symlink(folder / "sub", folder / "sublink");
    std::ofstream(folder / "old.json") << "kept";
    struct Case {
        int line;
        std::string path;
        int16_t answer;
        std::string kept;
    } cases[] = {
        {__LINE__, (folder / "sub" / ".." / "r.json").string(), 0, (folder / "r.json").string()},
        {__LINE__, (folder / "sublink" / "r.json").string(), 0, (folder / "sub" / "r.json").string()},
        {__LINE__, (folder / "old.json").string(), 0, (folder / "old.json").string()},
        {__LINE__, "relative/report.json", 1, ""},
        {__LINE__, (folder / "no such folder" / "r.json").string(), 1, ""},
        {__LINE__, (folder / "a folder").string(), 1, ""},
        {__LINE__, (folder / "link.txt").string(), 1, ""},
        {__LINE__, (folder / "sub").string() + "/", 1, ""},
        {__LINE__, "/dev/null", 1, ""},
        {__LINE__, "/" + std::string(1100, 'r'), 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FileJobSettings() = FileOutputJobSettings{};
        ModuleArgsRecord args = Args({const_cast<char*>(c.path.c_str())});
        EndOutputJob(OutputJobEnd::kCancelled);  // the one the last start made
        MergeState.jobRunState = 1;
        MergeState.outputState = 0;
        EXPECT_EQ(static_cast<int16_t>(Send(1240, &args)), c.answer);
        EXPECT_EQ(FileJobSettings().reportPath.GetUTF8String(), c.kept);
        EXPECT_EQ(MergeState.outputState, c.answer == 0 ? 1 : 0);
        EXPECT_EQ(MergeState.jobRunState, c.answer == 0 ? 1 : 0);
        // The same checks for the asset log.
        FileJobSettings() = FileOutputJobSettings{};
        char none[] = "";
        args = Args({none, const_cast<char*>(c.path.c_str())});
        EndOutputJob(OutputJobEnd::kCancelled);
        MergeState.jobRunState = 1;
        MergeState.outputState = 0;
        EXPECT_EQ(static_cast<int16_t>(Send(1240, &args)), c.answer);
        EXPECT_EQ(FileJobSettings().assetLogPath.GetUTF8String(), c.kept);
    }
    EXPECT_FALSE(fs::exists(folder / "elsewhere.txt"));
    EXPECT_EQ(fs::file_size(folder / "old.json"), 4u);  // checked, not touched
}

// Every step whose owner is not built stands in the one list and, once the
// plug-in has started, is reached through its stand-in: one line in the job
// log for each step, and the run goes on as if it had found nothing to do.
TEST_F(OutputRunTest, EveryPendingStepIsInstalledAndSaysSoInTheJobLog) {
    RunHooks() = OutputRunHooks{};
    RequestHooks() = DriverRequestHooks{};
    PreparationHooks() = OutputPreparationHooks{};
    InstallLinkCheckHooks();
    InstallLinkConversionHooks();
    InstallToolDialogHooks();
    InstallScriptHooks();
    InstallPageSetPreparation();
    InstallPendingSteps();
    const OutputRunHooks& run = RunHooks();
    const DriverRequestHooks& requests = RequestHooks();
    const OutputPreparationHooks& preparation = PreparationHooks();
    for (const bool installed :
         {run.startScript != nullptr, run.proofLinksPass != nullptr, run.itemTextAndFramesPass != nullptr,
          run.oversetWalk != nullptr, run.oversetReport != nullptr, run.lineTest != nullptr,
          run.checkDialog != nullptr, run.preflightReport != nullptr, requests.checkResources != nullptr,
          requests.countGraphicLinks != nullptr, requests.optimizeLinksPass != nullptr,
          requests.preparePageRules != nullptr, requests.deleteItemGroups != nullptr,
          requests.unthreadTextFrames != nullptr, requests.rethreadFrames != nullptr,
          requests.preprocessingScript != nullptr, preparation.preflight != nullptr,
          preparation.reindexDataFile != nullptr, preparation.duplicationField != nullptr,
          preparation.sheetLayout != nullptr, preparation.preprocessingScript != nullptr})
        EXPECT_TRUE(installed);
    std::size_t listed = 0;
    PendingSteps(&listed);
    EXPECT_EQ(listed, 4u);
    EXPECT_NE(VarLinkReportHook(), nullptr);
    // The link checks own theirs.
    EXPECT_EQ(requests.checkResources, &CheckDocumentResourcesWalk);
    EXPECT_EQ(requests.countGraphicLinks, &CountGraphicLinks);
    EXPECT_EQ(run.itemTextAndFramesPass, &ProcessItemTextAndFrames);
    EXPECT_EQ(run.lineTest, &RunLineTest);
    // The link conversions own the optimisation, the removal of item groups
    // and the proof of frames and text.
    EXPECT_EQ(requests.optimizeLinksPass, &OptimizeLinksPass);
    EXPECT_EQ(requests.deleteItemGroups, &DeleteItemGroupsPass);
    // The document operations own the masters and threads around the copies.
    EXPECT_EQ(requests.preparePageRules, &PreparePageSetMasters);
    EXPECT_EQ(requests.unthreadTextFrames, &UnthreadPageSetFrames);
    EXPECT_EQ(requests.rethreadFrames, &RethreadPageSetFrames);
    EXPECT_EQ(run.proofLinksPass, &ProofFramesAndTextPass);
    // The tool dialogs own the preparation's three questions.
    EXPECT_EQ(preparation.sheetLayout, &LabelSortForOutput);
    EXPECT_EQ(preparation.duplicationField, &DuplicationForOutput);
    EXPECT_EQ(preparation.preflight, &ConsecutiveNumberingForOutput);
    EXPECT_EQ(run.oversetWalk, &RunOversetWalk);
    EXPECT_EQ(run.oversetReport, &RunOversetReport);
    // The script hooks own the scripts.
    EXPECT_EQ(run.startScript, &RunExternalScript);
    EXPECT_EQ(requests.preprocessingScript, &RunWFPreprocessingScript);
    EXPECT_EQ(preparation.preprocessingScript, &RunPreprocessingVeto);
    // The seams with a built-in owner are left to it.
    EXPECT_EQ(run.textPass, nullptr);
    EXPECT_EQ(requests.ticks, nullptr);
    EXPECT_EQ(requests.fontBox, nullptr) << "the font box is the plug-in's own";
    EXPECT_EQ(requests.readEPSFonts, nullptr);

    const fs::path log = fs::path(std::getenv("HOME")) / "pending.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    EXPECT_EQ(run.checkDialog(), 0);
    EXPECT_TRUE(preparation.reindexDataFile()) << "a dialog counts as confirmed";
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "The record check dialog is not available in this build\r\n"
              "The data file dialog is not available in this build\r\n");
    SetLogFilePath(nullptr);
    RunHooks() = OutputRunHooks{};
    RequestHooks() = DriverRequestHooks{};
    PreparationHooks() = OutputPreparationHooks{};
}

}  // namespace
