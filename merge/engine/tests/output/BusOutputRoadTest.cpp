// The automated output road as a client drives it over the module bus, with
// the PDF driver loaded beside the merge plug-in: the job log (1204), the
// session on a document with text links and a picture link (508), the PDF
// job start (1246), then idle calls until both sides have stopped. The
// merge side's part of the road: the start sends 306, the driver's requests
// are served, 307 polls until the driver stops, and the output state ends.
#define POINTERHOLDER_TRANSITION 4
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IDocument.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "records/tests/LinkDataSupport.h"
#include "PersistUtils.h"
#include "ReadOnlyFolders.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleReplyRecord.h"
#include "core/prefs/AppPrefs.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverRegistry.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/job/BusJobState.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/run/prepare/MergeParameters.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/run/prepare/BusOutputPreparation.h"
#include "engine/run/prepare/CutAndStack.h"
#include "engine/state/records/RecordOrder.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/state/VNCVMergeState.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/tests/DataTagSupport.h"
#include "memory/Pointers.h"
#include "records/settings/JobLog.h"
#include "records/settings/MergeModuleMode.h"
#include "StandInControl.h"

namespace {

namespace fs = std::filesystem;
using recordtest::Set;

// One call as a client makes it: a1..an; the status as the client reads it.
template <class... P>
int16_t Send(int32_t selector, P*... params) {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    int k = 0;
    ((args.param[k++] = const_cast<void*>(static_cast<const void*>(params))), ...);
    ModuleCallBlock block{-1, selector, &reply, &args};
    DispatchMergeCommand(&block);
    int32_t word = 0;
    std::memcpy(&word, &reply, sizeof word);
    return static_cast<int16_t>(word);
}

host::HostOptions RoadHost() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"CorvanePDF"});
    options.virtualClockUtcMs = 1'800'000'000'000;
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    return options;
}

const char* kLayout = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [72, 72, 300, 540],
     "text": {"paragraphs": [{"runs": [{"text": "Hello CITY, ZIPCODE"}]}]}},
    {"type": "frame", "content": "graphic", "bounds": [400, 72, 500, 172]}]}]})";

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What a command prints on its standard output.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file() && it->path().extension() == extension) found.push_back(it->path());
    return found;
}

class BusOutputRoad : public linktest::LinkData {
protected:
    // `beforeStartup` runs once the host is there, before its plug-ins start.
    explicit BusOutputRoad(host::HostOptions options = RoadHost(), const std::function<void()>& beforeStartup = {})
        : LinkData(std::move(options)) {
        if (beforeStartup) beforeStartup();
        for (const auto& failure : (*this).host->Failures()) ADD_FAILURE() << failure.plugIn << ": " << failure.reason;
        // The plug-ins start as the host starts them, so that their idle
        // tasks run; the definition set is the test's own again afterwards.
        (*this).host->RunStartup();
        host::ui::Driver()->SetReportStream(nullptr);
        savedPrefs = AppPrefs();
        ResetMergeState();
        ResetBusJob();
        MergeModuleMode = 0;
        AppPrefs().showProgress = 0;
        AppPrefs().rulesOn = 0;
        AppPrefs().duplicationModeSetting = 1;
        AppPrefs().recordDuplicationOn = 0;
        AppPrefs().duplicateRecords = 0;
        pictures = work / "pictures";
        fs::create_directories(pictures);
        fs::copy_file(fs::path(ENGINE_FIXTURE_DIR) / "frame-picture.png", pictures / "a.png");
        UseData("key,city,zip,pic\r\nk1,Leeds,LS1,a.png\r\nk2,York,YO1,a.png\r\nk3,Hull,HU1,a.png\r\n");
        RecordDefinition* d = Current();
        const int16_t number = 4;
        std::memcpy(&d->fieldName[3].number, &number, sizeof number);
        Set(d->fieldName[3].name, "pic");
        d->pictureSearch.enable = 1;
        std::snprintf(d->pictureSearch.searchPath, sizeof d->pictureSearch.searchPath, "%s", pictures.c_str());
        AddLink("Pic", "pic");
        for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i)
            if (recordtest::Str(d->extractionRecords[i]->name) == "Pic") d->extractionRecords[i]->type = 1;
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kLayout});
        Tag(6, 4, "City");
        Tag(12, 7, "Zip");
        LinkFrame(doc->Item(1), "Pic");
        // The automated road saves the user's document before it copies it.
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc->Doc()));
        EXPECT_TRUE(handler && handler->SaveAs(doc->Doc(), IDFile((fs::path(own) / "road.indd").string()), 0) == 0);
    }
    ~BusOutputRoad() override {
        doc.reset();
        AppPrefs() = savedPrefs;
        ResetMergeState();
        ResetBusJob();
        SetLogFilePath(nullptr);
    }

    void Tag(int32_t start, int32_t length, const std::string& record, int item = 0, const char* key = "1") {
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        ASSERT_TRUE(manager);
        const UIDRef story = datatagtest::StoryOfFrame(doc->Item(item));
        ASSERT_EQ(manager->ApplyDataTag(datatagtest::Model(story).get(), keys, datatagtest::LinkBlock(key, record),
                                        start, length),
                  0);
    }

    // A document of `frames` text frames on one page, frame k holding
    // "Pk CITY" with CITY linked to the city of the page's record k (key
    // k + 1), saved where the road expects it; `records` cities as data.
    void UseLabels(int frames, const std::vector<std::string>& cities) {
        std::string items;
        for (int k = 0; k < frames; ++k) {
            const int top = 72 + 100 * k;
            items += std::string(k ? "," : "") + R"({"type": "frame", "content": "text", "bounds": [)" +
                     std::to_string(top) + ", 72, " + std::to_string(top + 60) +
                     R"(, 540], "text": {"paragraphs": [{"runs": [{"text": "P)" + std::to_string(k + 1) +
                     R"( CITY"}]}]}})";
        }
        const std::string layout = R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" + items + "]}]}";
        std::string data = "key,city,zip,pic\r\n";
        for (std::size_t i = 0; i < cities.size(); ++i)
            data += "k" + std::to_string(i + 1) + "," + cities[i] + ",Z" + std::to_string(i + 1) + ",a.png\r\n";
        UseData(data);
        doc.reset();  // the document before keeps the road's file until it closes
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{layout.c_str()});
        for (int k = 0; k < frames; ++k) Tag(3, 4, "City", k, std::to_string(k + 1).c_str());
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc->Doc()));
        // A file of its own: the job before may still hold its reopened source.
        static int saved = 0;
        const fs::path file = fs::path(own) / ("labels-" + std::to_string(++saved) + ".indd");
        EXPECT_TRUE(handler && handler->SaveAs(doc->Doc(), IDFile(file.string()), 0) == 0);
    }

    // Runs the PDF job over the bus into one file and answers the text of
    // each of its pages, words joined by single spaces; empty when no single
    // valid PDF came out.
    std::vector<std::string> RunPDFJob(const std::function<void()>& beforeStart = {}) {
        RegisterDriver();
        const fs::path out = fs::path(own) / "out";
        fs::remove_all(out);
        fs::create_directories(out);
        SetPDFOptions(out);
        const std::string log = (fs::path(own) / "job.log").string();
        EXPECT_EQ(Send(1204, log.c_str()), 0);
        EXPECT_EQ(OpenSession(), 0);
        int32_t records = 0;
        EXPECT_EQ(Send(1209, dataPath.c_str(), &records), 0);
        if (beforeStart) beforeStart();
        EXPECT_EQ(Send(1246), 0);
        EXPECT_TRUE(RunUntilStopped());
        const std::vector<fs::path> pdfs = FilesEndingIn(out, ".pdf");
        if (pdfs.size() != 1u) {
            ADD_FAILURE() << pdfs.size() << " files; " << Slurp(log);
            return {};
        }
        const std::string pdf = pdfs[0].string();
        EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' > /dev/null").c_str()), 0);
        std::vector<std::string> pages;
        const int count = std::atoi(Output("qpdf --show-npages '" + pdf + "'").c_str());
        for (int page = 1; page <= count; ++page) {
            std::istringstream words(
                Output("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -"));
            std::string text, word;
            while (words >> word) text += (text.empty() ? "" : " ") + word;
            pages.push_back(text);
        }
        return pages;
    }

    static void LinkFrame(const UIDRef& item, const std::string& record) {
        dbLinkRec link{};
        Set(link.extractionRecord, record);
        Set(link.key, "1");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
                  1);
    }

    // Idle calls until the driver has registered.
    void RegisterDriver() {
        for (int pass = 0; pass < 4 && !FindDriverSlotByCode(11007); ++pass) Idle();
        ASSERT_TRUE(FindDriverSlotByCode(11007));
    }

    void Idle() {
        (*this).host->Clock().Advance(600);
        (*this).host->Idle().RunDue();
    }

    // 1245 to the PDF driver: one file for the job (or `perFile` records to
    // a file), no pre-rendering (the
    // pre-rendering plug-in is not loaded), the output into `folder`.
    void SetPDFOptions(const fs::path& folder, int32_t perFile = 0) {
        int16_t status = -1;
        ASSERT_NO_FATAL_FAILURE(SetPDFOptions(folder, perFile, &status));
        ASSERT_EQ(status, 0);
    }
    void SetPDFOptions(const fs::path& folder, int32_t perFile, int16_t* status) {
        InterfacePtr<IModuleInterface> pdf(GetExecutionContextSession(), PMIID{0x178C06});
        ASSERT_TRUE(pdf);
        const std::string out = folder.string() + "/";
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        args.param[1] = &perFile;
        args.param[4] = &optimizeMode;
        // PDF/VT and its document parts, when a test sets them.
        if (pdfVT) args.param[3] = args.param[9] = pdfVT;
        args.param[8] = const_cast<char*>(out.c_str());
        ModuleCallBlock block{-1, 1245, &reply, &args};
        pdf->ModuleProcess(&block);
        ASSERT_EQ(block.result, 0);
        *status = reply.status;
    }

    // Opens the session as a client does.
    int16_t OpenSession(int32_t* linkTotal = nullptr) {
        UIDRef document = doc->Doc();
        int32_t step = 10, interval = 1, links = -1, copies = -1;
        const int16_t status = Send(508, &document, &statusFile, &step, &responseFile, &interval, &links, &copies);
        if (linkTotal) *linkTotal = links;
        return status;
    }

    // The road up to a PDF job started into `out` with the job log `log`.
    void StartPDFJob(const fs::path& out, const std::string& log) {
        RegisterDriver();
        fs::create_directories(out);
        SetPDFOptions(out);
        ASSERT_EQ(Send(1204, log.c_str()), 0);
        ASSERT_EQ(OpenSession(), 0);
        int32_t records = 0;
        ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
        ASSERT_EQ(Send(1246), 0);
    }

    // Idle calls until the output run has ended (at most `passes`).
    bool RunUntilStopped(int passes = 400) {
        for (int pass = 0; pass < passes; ++pass) {
            Idle();
            if (MergeState.outputState == 0) return true;
        }
        return false;
    }

    // What the job left in the plug-in's "TempFiles" folder.
    std::string TempFilesLeft() const {
        std::string left;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(maker / "Corvane" / "TempFiles", error))
            left += entry.path().filename().string() + " ";
        return left;
    }

    VNCVAppPrefsRec savedPrefs{};
    int32_t optimizeMode = 1;
    uint8_t* pdfVT = nullptr;
    fs::path pictures;
    std::unique_ptr<hosttest::DocumentFixture> doc;
    IDFile statusFile{(fs::path(own) / "status.xml").string()};
    IDFile responseFile{(fs::path(own) / "response.xml").string()};
};

TEST_F(BusOutputRoad, ASessionOnADocumentWithTextAndPictureLinksOpens) {
    int32_t links = 0;
    EXPECT_EQ(OpenSession(&links), 0);
    EXPECT_EQ(links, 3);
    EXPECT_EQ(MergeParameters().textLinks, 2);
    EXPECT_EQ(MergeParameters().frameLinks, 1);
    EXPECT_EQ(MergeState.jobRunState, 1);
}

// The parameter walk on its own: numeric keys go into the link-key set once,
// a key without digits counts as a link and adds nothing, and a link whose
// extraction record the definition lacks fails the gathering.
TEST_F(BusOutputRoad, TheParameterWalkCountsLinksAndTheirKeys) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc->Doc()));
    ASSERT_TRUE(document);
    // The fixture's links all carry key 1; give the text links 007 and 7 and
    // the frame link a key without digits.
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    ASSERT_TRUE(manager);
    const UIDRef story = datatagtest::StoryOfFrame(doc->Item(0));
    ASSERT_EQ(manager->ApplyDataTag(datatagtest::Model(story).get(), keys, datatagtest::LinkBlock("007", "City"), 6, 4),
              0);
    ASSERT_EQ(manager->ApplyDataTag(datatagtest::Model(story).get(), keys, datatagtest::LinkBlock("7", "Zip"), 12, 7),
              0);
    dbLinkRec link{};
    Set(link.extractionRecord, "Pic");
    Set(link.key, "front");
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    ASSERT_EQ(SetItemAttachedData(doc->Item(1), kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
              1);
    SetMergeParameterWalk(nullptr);
    ASSERT_EQ(GatherMergeParameters(document.get()), 0);
    EXPECT_EQ(MergeParameters().textLinks, 2);
    EXPECT_EQ(MergeParameters().frameLinks, 1);
    EXPECT_EQ(MergeParameters().linkTotal, 3);
    int32_t entries = 0;
    CheckSequenceTable(&entries);
    EXPECT_EQ(entries, 1);  // 7 once; "front" adds none

    // A link to an extraction record the definition does not have.
    LinkFrame(doc->Item(1), "Nowhere");
    EXPECT_EQ(GatherMergeParameters(document.get()), 1);
    EXPECT_EQ(MergeParameters().linkTotal, 0);
    int32_t links = -1;
    EXPECT_EQ(OpenSession(&links), -6024);  // as a document without links
    EXPECT_EQ(links, 0);
    EXPECT_NE(MergeState.jobRunState, 1);
}

TEST_F(BusOutputRoad, APDFJobStartedOverTheBusRunsToItsEnd) {
    RegisterDriver();
    const fs::path out = fs::path(own) / "out";
    fs::create_directories(out);
    SetPDFOptions(out);
    const std::string log = (fs::path(own) / "job.log").string();
    ASSERT_EQ(Send(1204, log.c_str()), 0);
    ASSERT_EQ(OpenSession(), 0);
    int32_t records = 0;
    ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
    EXPECT_EQ(records, 4);  // the header record too
    ASSERT_EQ(Send(1246), 0);
    EXPECT_EQ(MergeState.outputState, 1);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(MergeState.jobRunState, 0);
    const std::vector<fs::path> pdfs = FilesEndingIn(out, ".pdf");
    ASSERT_EQ(pdfs.size(), 1u) << Slurp(log);
    const std::string pdf = pdfs[0].string();
    // Named for the job's first and last record; the report counts the one
    // file and names the same records.
    EXPECT_EQ(pdfs[0].filename().string(), "road_1-3.pdf");
    EXPECT_NE(Slurp(log).find("1 files written for records 1 to 3:"), std::string::npos) << Slurp(log);
    EXPECT_EQ(std::system(("qpdf --check '" + pdf + "' > /dev/null").c_str()), 0);
    EXPECT_EQ(Output("qpdf --show-npages '" + pdf + "'"), "3\n");
    // Each record on its own page, the header record merged into none.
    const char* expected[] = {"Hello Leeds, LS1", "Hello York, YO1", "Hello Hull, HU1"};
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(Output("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -")
                      .find(expected[page - 1]),
                  std::string::npos)
            << page;
    // The record's picture on every page, written once.
    const std::string images = Output("pdfimages -list '" + pdf + "' | tail -n +3 | awk '{print $1, $11}'");
    const std::string object = images.substr(images.find(' ') + 1, images.find('\n') - images.find(' ') - 1);
    EXPECT_EQ(images, "1 " + object + "\n2 " + object + "\n3 " + object + "\n");
    // The driver's report went to the requester's job log; nothing modal.
    EXPECT_NE(Slurp(log).find(pdfs[0].filename().string()), std::string::npos) << Slurp(log);
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 0u);
    EXPECT_EQ(BusJobFlags.automation, 0);
    EXPECT_TRUE(PlacedPictureCache().empty());
    EXPECT_TRUE(TempFilesLeft().empty()) << TempFilesLeft();
    // The client's status file holds the job's last session state, with the
    // merge side's result word.
    const std::string state = Slurp(statusFile.GetPath());
    EXPECT_EQ(state.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate error=\"0\" status=\"2\" percentcomplete=\"100\"", 0), 0u)
        << state;
}

// While a job lives, pending or running, every start and every session call
// that would change it is refused with the busy status and changes nothing;
// the job then finishes with its PDF and its status file whole.
TEST_F(BusOutputRoad, StartsAndSessionCallsWhileAJobLivesAreRefusedAndItFinishesWhole) {
    const fs::path out = fs::path(own) / "out";
    const std::string log = (fs::path(own) / "job.log").string();
    ASSERT_NO_FATAL_FAILURE(StartPDFJob(out, log));
    // Twice before the first idle call: still one job.
    EXPECT_EQ(Send(1246), -6022);
    EXPECT_EQ(MergeState.jobRunState, 1);
    EXPECT_EQ(MergeState.outputState, 1);
    for (int pass = 0; pass < 60 && !(MergeState.jobRunState == 2 && WorkingCopy().workingCopyWritten); ++pass)
        Idle();
    ASSERT_EQ(MergeState.jobRunState, 2);
    const IDFile* held = CurrentDriverJobSettings().statusFile;
    ASSERT_NE(held, nullptr);
    int32_t first = 2, last = 2;
    for (int32_t selector : {1246, 1212, 1211, 1240}) EXPECT_EQ(Send(selector), -6022) << selector;
    EXPECT_EQ(Send(506, &first, &last), -6022);
    EXPECT_EQ(OpenSession(), -6022);
    EXPECT_EQ(MergeState.jobRunState, 2);
    EXPECT_EQ(CurrentDriverJobSettings().statusFile, held);
    EXPECT_EQ(BusJob().busFirstRecord, 1);
    EXPECT_EQ(BusJob().busLastRecord, 3);
    EXPECT_EQ(AppPrefs().outputTypeCode, 1);

    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(MergeState.jobRunState, 0);
    const std::vector<fs::path> pdfs = FilesEndingIn(out, ".pdf");
    ASSERT_EQ(pdfs.size(), 1u) << Slurp(log);
    EXPECT_EQ(std::system(("qpdf --check '" + pdfs[0].string() + "' > /dev/null").c_str()), 0);
    EXPECT_EQ(Output("qpdf --show-npages '" + pdfs[0].string() + "'"), "3\n");
    const std::string logged = Slurp(log);
    EXPECT_EQ(logged.find("1 files written for records 1 to 3:"), logged.rfind("1 files written for records 1 to 3:"));
    EXPECT_NE(logged.find("1 files written for records 1 to 3:"), std::string::npos) << logged;
    const std::string state = Slurp(statusFile.GetPath());
    EXPECT_EQ(state.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate error=\"0\" status=\"2\" "
                          "percentcomplete=\"100\"",
                          0),
              0u)
        << state;
}

// The user's document goes away while the job runs: reopening it at the
// end fails, and the job ends as failed within a bounded number of idle
// calls, with one line in the job log, the failure in the status file and
// as the job's result, instead of coming back to the reopen for ever.
TEST_F(BusOutputRoad, AReopenThatFailsEndsTheJobAsFailed) {
    const fs::path out = fs::path(own) / "out";
    const std::string log = (fs::path(own) / "job.log").string();
    ASSERT_NO_FATAL_FAILURE(StartPDFJob(out, log));
    for (int pass = 0; pass < 60 && !WorkingCopy().workingCopyWritten; ++pass) Idle();
    ASSERT_TRUE(WorkingCopy().workingCopyWritten);
    fs::rename(fs::path(own) / "road.indd", fs::path(own) / "moved.indd");
    ASSERT_TRUE(RunUntilStopped(200));
    EXPECT_EQ(MergeState.jobRunState, 0);
    EXPECT_EQ(BusJobFlags.automation, 0);
    const std::string logged = Slurp(log);
    std::size_t lines = 0;
    for (std::size_t at = logged.find("The output job failed"); at != std::string::npos;
         at = logged.find("The output job failed", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << logged;
    EXPECT_LT(logged.size(), 20000u);
    const std::string state = Slurp(statusFile.GetPath());
    EXPECT_EQ(state.find("<sessionstate error=\"0\""), std::string::npos) << state;
    EXPECT_NE(state.find("<sessionstate error=\""), std::string::npos) << state;
    EXPECT_NE(MergeState.jobResult, 0);
}

// A client's output folder the driver cannot write into is refused where it
// is set, with its status and a message naming it; a client that starts the
// job anyway gets a failed job, never its output in "TempFiles".
TEST_F(BusOutputRoad, AnOutputFolderThatCannotBeWrittenIsRefusedAndTheJobFails) {
    const fs::path out = fs::path(own) / "read-only";
    fs::create_directories(out);
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string log = (fs::path(own) / "job.log").string();
    {
        hosttest::ReadOnlyFolders guard;
        if (!guard.Hold(out.string())) {
            fs::permissions(out, fs::perms::owner_all, fs::perm_options::add);
            GTEST_SKIP() << "this process writes into a read-only folder (its override capability cannot be dropped)";
        }
        RegisterDriver();
        ASSERT_EQ(Send(1204, log.c_str()), 0);
        int16_t status = 0;
        ASSERT_NO_FATAL_FAILURE(SetPDFOptions(out, 0, &status));
        EXPECT_EQ(status, -11);  // the file layer's "cannot be created"
        const std::string said = "The output folder \"" + out.string() + "/\" cannot be used: Permission denied.";
        EXPECT_NE(Slurp(log).find(said), std::string::npos) << Slurp(log);

        ASSERT_EQ(OpenSession(), 0);
        int32_t records = 0;
        ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
        ASSERT_EQ(Send(1246), 0);
        ASSERT_TRUE(RunUntilStopped());
    }
    fs::permissions(out, fs::perms::owner_all, fs::perm_options::add);
    const std::string logged = Slurp(log);
    EXPECT_NE(logged.find("The output job failed: the output folder \"" + out.string() + "/\" cannot be used: "),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("cancel"), std::string::npos) << logged;
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_TRUE(TempFilesLeft().empty()) << TempFilesLeft();
    std::size_t pdfs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(maker))
        pdfs += entry.path().extension() == ".pdf" || entry.path().string().find(".part") != std::string::npos;
    EXPECT_EQ(pdfs, 0u);
    const std::string state = Slurp(statusFile.GetPath());
    EXPECT_NE(state.find("<sessionstate error=\"-11\""), std::string::npos) << state;
    EXPECT_NE(MergeState.jobResult, 0);
}

// One record to a file: each file is named for its own record, and the
// report counts the files and names the job's records.
TEST_F(BusOutputRoad, EachFileOfTheJobIsNamedForItsOwnRecords) {
    RegisterDriver();
    const fs::path out = fs::path(own) / "out";
    fs::create_directories(out);
    SetPDFOptions(out, 1);
    const std::string log = (fs::path(own) / "job.log").string();
    ASSERT_EQ(Send(1204, log.c_str()), 0);
    ASSERT_EQ(OpenSession(), 0);
    int32_t records = 0;
    ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
    ASSERT_EQ(Send(1246), 0);
    ASSERT_TRUE(RunUntilStopped());
    std::vector<std::string> names;
    for (const fs::path& pdf : FilesEndingIn(out, ".pdf")) {
        names.push_back(pdf.filename().string());
        EXPECT_EQ(std::system(("qpdf --check '" + pdf.string() + "' > /dev/null").c_str()), 0) << pdf;
        EXPECT_EQ(Output("qpdf --show-npages '" + pdf.string() + "'"), "1\n") << pdf;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"road_1-1.pdf", "road_2-2.pdf", "road_3-3.pdf"})) << Slurp(log);
    EXPECT_NE(Slurp(log).find("3 files written for records 1 to 3:\r\n\troad_1-1.pdf\r\n\troad_2-2.pdf\r\n"
                              "\troad_3-3.pdf\r\n"),
              std::string::npos)
        << Slurp(log);
}

// A record whose picture is missing: its problem reaches the job log, the
// job still writes every record, and nothing is shown.
TEST_F(BusOutputRoad, AMissingPictureIsLoggedAndTheJobStillFinishes) {
    UseData("key,city,zip,pic\r\nk1,Leeds,LS1,a.png\r\nk2,York,YO1,gone.png\r\nk3,Hull,HU1,a.png\r\n");
    RecordDefinition* d = Current();
    const int16_t number = 4;
    std::memcpy(&d->fieldName[3].number, &number, sizeof number);
    Set(d->fieldName[3].name, "pic");
    RegisterDriver();
    const fs::path out = fs::path(own) / "out";
    fs::create_directories(out);
    SetPDFOptions(out);
    const std::string log = (fs::path(own) / "job.log").string();
    ASSERT_EQ(Send(1204, log.c_str()), 0);
    ASSERT_EQ(OpenSession(), 0);
    int32_t records = 0;
    ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
    ASSERT_EQ(Send(1246), 0);
    ASSERT_TRUE(RunUntilStopped());
    const std::vector<fs::path> pdfs = FilesEndingIn(out, ".pdf");
    ASSERT_EQ(pdfs.size(), 1u) << Slurp(log);
    // The record's page set is omitted (the preference that marks page sets
    // with missing pictures is on by default); the others are written.
    EXPECT_EQ(Output("qpdf --show-npages '" + pdfs[0].string() + "'"), "2\n");
    const std::string logged = Slurp(log);
    // One missing picture, counted once: the batch's count before its merge
    // pulls nothing.
    EXPECT_NE(logged.find("Record 2, in job road, contained 0 overset text boxes, 1 missing variable pictures, "),
              std::string::npos)
        << logged;
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 0u);
}

// A client's cancel in the response file: the driver takes the cancel route,
// the merge side's output run ends with it, and nothing is delivered.
TEST_F(BusOutputRoad, ACancelInTheResponseFileEndsTheJobThroughTheCancelRoute) {
    RegisterDriver();
    const fs::path out = fs::path(own) / "out";
    fs::create_directories(out);
    SetPDFOptions(out);
    const std::string log = (fs::path(own) / "job.log").string();
    ASSERT_EQ(Send(1204, log.c_str()), 0);
    std::ofstream(responseFile.GetPath()) << R"(<?xml version="1.0" encoding="UTF-8"?><sessioncommand action="cancel"/>)";
    ASSERT_EQ(OpenSession(), 0);
    int32_t records = 0;
    ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
    ASSERT_EQ(Send(1246), 0);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(MergeState.jobRunState, 0);
    EXPECT_EQ(BusJobFlags.automation, 0);
    EXPECT_TRUE(FilesEndingIn(out, ".pdf").empty());
    // The report says so in the job log.
    PMString cancelled("0x178D00kCVPDPDFReportFileSessionCancelledKey");
    cancelled.Translate();
    EXPECT_NE(Slurp(log).find(cancelled.GetUTF8String()), std::string::npos) << Slurp(log);
    EXPECT_TRUE(TempFilesLeft().empty()) << TempFilesLeft();
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 0u);
    EXPECT_TRUE(PlacedPictureCache().empty());
}

// The layouts of records on pages over the bus, each read back page by
// page: several records a page take the next records in order, each record
// once; copies of every record (as the record duplication sets them: 1 none,
// 2 or more that many) come out as repeated pages one record a page and as
// repeated records on the sheet several a page; cut and stack puts labels
// two across and two down in pile order, the first pile records 1 to 4, the
// second 5 to 7 and a blank. A place past the data shows the end-of-data
// text, a blank of the sheet the stack-pad text, never another record.
TEST_F(BusOutputRoad, EachLayoutOfRecordsOnPagesWritesEveryRecordInItsPlace) {
    const std::vector<std::string> five = {"Leeds", "York", "Hull", "Ely", "Bath"};
    const std::vector<std::string> three = {"Leeds", "York", "Hull"};
    const std::vector<std::string> seven = {"Leeds", "York", "Hull", "Ely", "Bath", "Wells", "Ripon"};
    struct Case {
        const char* what;
        int frames;
        std::vector<std::string> cities;
        int32_t copiesPerRecord;  // 0: no record duplication
        bool cutAndStack;
        std::vector<std::string> pages;
    } cases[] = {
        {"two records a page", 2, five, 0, false, {"P1 Leeds P2 York", "P1 Hull P2 Ely", "P1 Bath P2 <End of Data>"}},
        {"one a page, duplication 1", 1, three, 1, false, {"P1 Leeds", "P1 York", "P1 Hull"}},
        {"one a page, duplication 2", 1, three, 2, false,
         {"P1 Leeds", "P1 Leeds", "P1 York", "P1 York", "P1 Hull", "P1 Hull"}},
        {"one a page, duplication 3", 1, three, 3, false,
         {"P1 Leeds", "P1 Leeds", "P1 Leeds", "P1 York", "P1 York", "P1 York", "P1 Hull", "P1 Hull", "P1 Hull"}},
        {"two a page, duplication 1", 2, three, 1, false, {"P1 Leeds P2 York", "P1 Hull P2 <End of Data>"}},
        {"two a page, duplication 2", 2, three, 2, false, {"P1 Leeds P2 Leeds", "P1 York P2 York", "P1 Hull P2 Hull"}},
        {"two a page, duplication 3", 2, three, 3, false,
         {"P1 Leeds P2 Leeds", "P1 Leeds P2 York", "P1 York P2 York", "P1 Hull P2 Hull", "P1 Hull P2 <End of Data>"}},
        {"cut and stack, two by two", 4, seven, 0, true,
         {"P1 Leeds P2 York P3 Bath P4 Wells", "P1 Hull P2 Ely P3 Ripon P4 <Stack Pad>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLabels(c.frames, c.cities);
        AppPrefs().duplicateRecords = c.copiesPerRecord > 0 ? 1 : 0;
        AppPrefs().recordDuplicationOn = c.cutAndStack ? 1 : 0;
        if (c.cutAndStack) {
            uint8_t notes[kItemNotesSize] = {};
            const CutAndStackSettings layout{2, 2, 0, 0, 0};
            std::memcpy(notes, &layout, sizeof layout);
            UIDRef document = doc->Doc();
            ASSERT_EQ(WriteItemNotes(&document, notes), 0);
        }
        // The copies of every record as the client's record duplication
        // call leaves them for the job.
        const int32_t copies = c.copiesPerRecord;
        const std::vector<std::string> pages =
            RunPDFJob([copies] { BusJob().duplicationFieldNumber = copies > 0 ? copies : 1; });
        EXPECT_EQ(pages, c.pages);
    }
}

// A start that comes again before the run began prepares the same run: the
// records are listed as often as they are copied once, not again.
TEST_F(BusOutputRoad, ASecondPreparationDuplicatesTheRecordsNoFurther) {
    UseLabels(2, {"Leeds", "York", "Hull"});
    AppPrefs().duplicateRecords = 1;
    ASSERT_EQ(OpenSession(), 0);
    int32_t records = 0;
    ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
    BusJob().duplicationFieldNumber = 3;
    AppPrefs().outputTypeCode = 1;
    EXPECT_EQ(PrepareBusOutput(), 0);
    EXPECT_EQ(PrepareBusOutput(), 0);
    EXPECT_EQ(RecordOrderCount(), 9);
    EXPECT_EQ(MergeState.recordCount, 9);
}

// A layout read from the document that no sheet can hold is refused with
// the unreadable-layout code, not taken as a size to allocate.
TEST_F(BusOutputRoad, AnUnboundedCutAndStackLayoutIsRefused) {
    AppPrefs().recordDuplicationOn = 1;
    uint8_t notes[kItemNotesSize] = {};
    const CutAndStackSettings layout{100000, 100000, 0, 0, 0};
    std::memcpy(notes, &layout, sizeof layout);
    UIDRef document = doc->Doc();
    ASSERT_EQ(WriteItemNotes(&document, notes), 0);
    ASSERT_EQ(OpenSession(), 0);
    int32_t records = 0;
    ASSERT_EQ(Send(1209, dataPath.c_str(), &records), 0);
    MergeState.targetDocument = document;
    EXPECT_EQ(PrepareBusOutput(), -6082);
    EXPECT_EQ(RecordOrderCount(), 0);
}

// The driver's preferences folder of the current test home.
fs::path RulePagesRoadConfig() {
    IDFile config;
    FileUtils::GetAppRoamingDataFolder(&config, "");
    return fs::path(config.GetPath()) / "Brenmoor" / "Config";
}

// The saved preferences the road's driver starts with: file name and bytes.
std::vector<std::pair<fs::path, std::string>>& RulePagesRoadPrefs() {
    static std::vector<std::pair<fs::path, std::string>> files;
    return files;
}

fs::path RulePagesRoadFolder() {
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / "rule-pages-road";
}

// The road with the outside rules module loaded beside the PDF driver: a
// folder that holds both plug-ins.
host::HostOptions RulePagesRoadHost() {
    const fs::path folder = RulePagesRoadFolder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_symlink(hosttest::PlugInFolder() / "CorvanePDF.so", folder / "CorvanePDF.so");
    fs::create_symlink(bustest::OutsidePlugInFolder() / "OutsideRules.so", folder / "OutsideRules.so");
    host::HostOptions options;
    // The mode that reuses static content would ask the pre-rendering
    // plug-in first, which this build lacks: the user has turned that
    // option off in the driver's saved preferences (its byte 558,992). The
    // driver saves its preferences once, and the test keeps them changed.
    {
        host::HostOptions first;
        first.plugInFolder = folder;
        const hosttest::TestHost once(first);
    }
    RulePagesRoadPrefs().clear();
    const fs::path config = RulePagesRoadConfig();
    std::error_code error;
    for (auto it = fs::directory_iterator(config, error); it != fs::directory_iterator(); it.increment(error))
        if (it->path().extension() == ".prf" && it->file_size() == 782472u) {
            std::string bytes = Slurp(it->path());
            bytes[558992] = 0;
            RulePagesRoadPrefs().emplace_back(it->path().filename(), bytes);
        }
    options.plugInFolder = folder;
    options.virtualClockUtcMs = 1'800'000'000'000;
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    return options;
}

class RulePagesRoad : public BusOutputRoad {
protected:
    RulePagesRoad()
        : BusOutputRoad(RulePagesRoadHost(), [] {
              fs::create_directories(RulePagesRoadConfig());
              for (const auto& [name, bytes] : RulePagesRoadPrefs())
                  std::ofstream(RulePagesRoadConfig() / name, std::ios::binary) << bytes;
          }) {}
    ~RulePagesRoad() override {
        std::error_code ignored;
        fs::remove_all(RulePagesRoadFolder(), ignored);
    }
};

// The pages of each record node of the file's document-part tree, as page
// numbers from 1; empty when the file has no tree.
std::vector<std::vector<int>> RulePagesRoadParts(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::map<QPDFObjGen, int> numbers;
    int n = 0;
    for (QPDFObjectHandle page : pdf.getAllPages()) numbers[page.getObjGen()] = ++n;
    std::vector<std::vector<int>> parts;
    QPDFObjectHandle root = pdf.getRoot().getKey("/DPartRoot");
    if (!root.isDictionary()) return parts;
    QPDFObjectHandle records = root.getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
    for (int r = 0; r < records.getArrayNItems(); ++r) {
        std::vector<int> pages;
        QPDFObjectHandle leaves = records.getArrayItem(r).getKey("/DParts");
        for (int k = 0; k < leaves.getArrayNItems(); ++k)
            for (int j = 0; j < leaves.getArrayItem(k).getArrayNItems(); ++j) {
                QPDFObjectHandle leaf = leaves.getArrayItem(k).getArrayItem(j);
                const int start = numbers[leaf.getKey("/Start").getObjGen()];
                // A part of one page may leave its end out.
                const int end = leaf.hasKey("/End") ? numbers[leaf.getKey("/End").getObjGen()] : start;
                for (int p = start; p && p <= end; ++p) pages.push_back(p);
            }
        parts.push_back(pages);
    }
    return parts;
}

// A PDF/VT job in the optimisation mode that reuses static content, over a
// document whose page carries a page rule, with a record list that leaves
// record 2 out: the preparation pass walks the export ranges the merge side
// answers (one page set a batch, as rule pages ask), and the file holds
// those records, one document part each, in the list's order.
TEST_F(RulePagesRoad, APdfVTJobInModeThreeWithRulePagesExportsTheRangesTheMergeSideAnswers) {
    AppPrefs().rulesOn = 1;
    InterfacePtr<standin::IStandInControl> rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    // Every page carries a page rule of kind 23; its evaluation keeps the page.
    standin::ScriptedAnswer pageRule;
    pageRule.result = 0;
    pageRule.lists.push_back({1, {23}});
    ASSERT_TRUE(rules->SetAnswer(2002, pageRule));
    optimizeMode = 3;
    uint8_t on = 1;
    pdfVT = &on;
    const std::vector<std::string> pages = RunPDFJob([] {
        const PMString list("1,3", PMString::kNoTranslate);
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        args.param[0] = const_cast<PMString*>(&list);
        ModuleCallBlock block{-1, 610, &reply, &args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(reply.status, 0);
    });
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("Hello Leeds, LS1"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Hello Hull, HU1"), std::string::npos) << pages[1];
    const std::vector<fs::path> pdfs = FilesEndingIn(fs::path(own) / "out", ".pdf");
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_EQ(RulePagesRoadParts(pdfs[0].string()), (std::vector<std::vector<int>>{{1}, {2}}));
    // The merge side answered the driver: no request was refused, and the
    // rules module was asked for the page's rules.
    const std::string logged = Slurp(fs::path(own) / "job.log");
    EXPECT_EQ(logged.find("was not carried out"), std::string::npos) << logged;
    bool askedForPageRules = false;
    for (const standin::RecordedCall& call : rules->Calls()) askedForPageRules |= call.selector == 2002;
    EXPECT_TRUE(askedForPageRules);
}

}  // namespace
