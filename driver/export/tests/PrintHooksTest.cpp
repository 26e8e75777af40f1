// The driver's hooks into the host's print: the print set-up provider and
// the print-data strategy, found by the real print command through the
// plug-in's registrations, the settings pass, and the driver's PostScript
// print of a job page list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IPrintCmdData.h"
#include "ExportState.h"
#include "IPrintDataHelperStrategy.h"
#include "IPrintSetupProvider.h"
#include "ISession.h"
#include "IServiceProvider.h"
#include "IServiceRegistry.h"
#include "ImageCache.h"
#include "InterfacePtr.h"
#include "JobRequests.h"
#include "JobTestSupport.h"
#include "PrintIDs.h"
#include "PostScriptInsertion.h"
#include "PrintSetupProvider.h"
#include "PrintTestSupport.h"
#include "DriverPrefs.h"
#include "RecordRangeExport.h"
#include "ToolRun.h"
#include "UIDriver.h"

namespace {

using namespace jobtest;
using namespace printtest;

// Three pages, each with its own word.
const char* kThreePages = R"({"format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}],
  "spreads": [
   {"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "First", "font": "Nimbus Sans"}]}]}}]},
   {"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Second", "font": "Nimbus Sans"}]}]}}]},
   {"pages": [{"size": [400, 500]}], "items": [{"type": "frame", "content": "text", "bounds": [36, 36, 300, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Third", "font": "Nimbus Sans"}]}]}}]}]})";

// The driver's own provider and strategy, as the host's registry lists them.
template <class T>
InterfacePtr<T> DriverService(ServiceID service, PMIID iid, const char* nameEnd) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    if (!registry) return {};
    for (int32_t i = 0; i < registry->GetProviderCount(service); ++i) {
        InterfacePtr<IServiceProvider> provider(
            static_cast<IServiceProvider*>(registry->QueryProvider(service, i, IID_ISERVICEPROVIDER)));
        if (provider && provider->GetName().GetUTF8String() == std::string("Corvane PDF Driver") + nameEnd)
            return InterfacePtr<T>(static_cast<T*>(registry->QueryProvider(service, i, iid)));
    }
    return {};
}

class PrintHooks : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kThreePages});
        ASSERT_TRUE(doc->DB());
        Driver().job.record = Record(1, 2, 1);
        GetPrintSetupState() = PrintSetupState{};
        ui = host::ui::Driver();
        ASSERT_TRUE(ui);
        ui->SetReportStream(nullptr);
        ui->ClearScript();
    }
    void TearDown() override {
        ui->ClearScript();
        GetPrintSetupState() = PrintSetupState{};
        JobTest::TearDown();
    }
    void Script(const std::string& actions) {
        std::string error;
        ASSERT_TRUE(ui->LoadScript(R"([{"dialog": 4400, "plugin": "0x7F0000", "do": )" + actions + "}]", &error))
            << error;
    }
    std::string Path(const std::string& name) { return (folder / name).string(); }
    host::ui::IUIDriver* ui = nullptr;
};

TEST_F(PrintHooks, WithoutADriverPassEveryHookLeavesThePrintDataAndClaimsNothing) {
    auto provider = DriverService<IPrintSetupProvider>(kPrintSetupService, IID_IPRINTSETUPPROVIDER,
                                                      ":CVPDPrintSetupService");
    auto strategy = DriverService<IPrintDataHelperStrategy>(kPrintDataHelperStrategyService,
                                                            IID_IPRINTDATAHELPERSTRATEGY,
                                                            ":PrintDataHelperStrategyService");
    ASSERT_TRUE(provider);
    ASSERT_TRUE(strategy);
    PrintData data;
    data.outputFile = "/tmp/user.ps";
    data.printerName = "Press";
    data.pageList = {1};
    const PrintData before = data;
    int16_t status = 0;
    provider->PreparePrintData(&status, &data);
    provider->ApplyPrintData(&status, &data);
    provider->CollectPrintJob(&status, &data, nullptr);
    provider->NotePrintPage(&status, &data, 3);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(data, before);
    EXPECT_EQ(GetPrintSetupState().currentPage, 0);
    EXPECT_FALSE(strategy->IsDriverControlledSetting(30));

    // A user's print with the driver loaded prints what the user asked.
    data.outputFile = Path("user.ps");
    EXPECT_EQ(UserPrint(doc->Doc(), data.outputFile, {1}), 0);
    EXPECT_EQ(WordsOf(data.outputFile), "Second");

    // In the driver's print the strategy claims exactly its seven settings.
    GetExportState().active = 1;
    std::vector<int32_t> claimed;
    for (int32_t id = 0; id < 300; ++id)
        if (strategy->IsDriverControlledSetting(id)) claimed.push_back(id);
    EXPECT_EQ(claimed, (std::vector<int32_t>{30, 32, 33, 34, 35, 61, 118}));
    // The settings pass leaves them to the user's dialog.
    GetExportState().passMode = 1;
    EXPECT_FALSE(strategy->IsDriverControlledSetting(30));
    GetExportState() = ExportState{};
}

TEST_F(PrintHooks, TheSettingsPassCapturesTheUsersChoices) {
    struct Case {
        const char* name;
        const char* actions;  // the print dialog's; null: no dialogs
        bool documentSize, landscape, cancelled;
        int32_t paper[4];
        const char* printer;
    } cases[] = {
        {"no dialogs: the first page's bounds", nullptr, true, false, false, {0, 792, 0, 612}, ""},
        {"the paper, landscape, another file",
         R"([{"set": "0x7F4423", "state": 0}, {"set": "0x7F4424", "text": "1"}, {"set": "0x7F4422", "text": "Press 9"},
             {"set": "0x7F4421", "text": "@FILE@"}, {"press": "kOKButtonWidgetID"}])",
         false, true, false, {0, 792, 0, 612}, "Press 9"},
        {"cancelled", R"([{"press": "kCancelButtonWidgetID"}])", true, false, true, {0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetPrintSetupState() = PrintSetupState{};
        Work().finalOutputPath = Path("settings.ps");
        const std::string chosen = Path("chosen.ps");
        ui->ClearScript();
        if (c.actions) {
            std::string actions = c.actions;
            if (const auto at = actions.find("@FILE@"); at != std::string::npos) actions.replace(at, 6, chosen);
            Script(actions);
        }
        bool cancel = false;
        const ExportSettingsResult r = RunExportSettingsPass(c.actions != nullptr, &cancel);
        EXPECT_EQ(r.cancelled, c.cancelled);
        EXPECT_EQ(cancel, c.cancelled);
        EXPECT_EQ(GetExportState().active, 0);
        EXPECT_EQ(GetExportState().passMode, 0);
        if (c.cancelled) {
            EXPECT_EQ(Work().finalOutputPath, Path("settings.ps"));
            continue;
        }
        EXPECT_TRUE(r.fileDestination);
        EXPECT_EQ(r.printAtDocumentSize, c.documentSize);
        EXPECT_EQ(r.landscape, c.landscape);
        if (c.documentSize) {
            EXPECT_EQ(r.paper[1] - r.paper[0], 792);
            EXPECT_EQ(r.paper[3] - r.paper[2], 612);
        } else {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(r.paper[i], c.paper[i]) << i;
        }
        EXPECT_EQ(GetPrintSetupState().printerName, c.printer);
        EXPECT_EQ(Work().finalOutputPath, c.documentSize ? Path("settings.ps") : chosen);
        ASSERT_TRUE(GetPrintSetupState().saved);
        EXPECT_TRUE(hosttest::Ghostscript(Work().finalOutputPath, "nullpage"));
    }
}

TEST_F(PrintHooks, AtDocumentSizeTheFirstPagesBoundsAreTakenNotThePapers) {
    // The first page is 300 by 400 here, the paper stays US Letter.
    doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
            "spreads": [{"pages": [{"size": [300, 400]}], "items": []}]})"});
    Driver().job.record = Record(1, 2, 1);
    Work().finalOutputPath = Path("size.ps");
    const ExportSettingsResult r = RunExportSettingsPass(false, nullptr);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.printAtDocumentSize);
    EXPECT_EQ(r.paper[1] - r.paper[0], 400);
    EXPECT_EQ(r.paper[3] - r.paper[2], 300);
}

TEST_F(PrintHooks, ADriverPrintReplaysTheSavedPrintDataAndPrintsTheJobPageList) {
    // The settings pass saved a print to a printer; the driver's print
    // still writes its own file, with its own pages.
    Work().finalOutputPath = Path("settings.ps");
    Script(R"([{"set": "0x7F4422", "text": "Press 9"}, {"press": "kOKButtonWidgetID"}])");
    RunExportSettingsPass(true, nullptr);
    ASSERT_TRUE(GetPrintSetupState().saved);
    EXPECT_EQ(GetPrintSetupState().saved->printerName, "Press 9");
    ui->ClearScript();

    const std::string path = Path("driver.ps");
    int16_t result = 0;
    PrintPagesToPostScript(doc->Doc(), {0, 2}, path, false, true, false, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(WordsOf(path), "First Third");
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\n%%Pages: 2\n"), std::string::npos);
    // The host reported the pages in print order, the last one second.
    EXPECT_EQ(GetPrintSetupState().currentPage, 2);
    EXPECT_EQ(GetExportState().active, 0);
}

// Three name boxes on the first page that insert at the document start
// (role 2): two static, one that holds merged data (a variable link), the
// merged one between them.
const char* kNameBoxes = R"({"format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}],
  "spreads": [
   {"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "First", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "content": "text", "bounds": [36, 600, 400, 640],
     "text": {"paragraphs": [{"runs": [{"text": "/KVTFirstBox 1 def", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "content": "text", "bounds": [36, 650, 400, 690],
     "text": {"paragraphs": [{"runs": [{"text": "(merged) showpage", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "content": "text", "bounds": [36, 700, 400, 740],
     "text": {"paragraphs": [{"runs": [{"text": "/KVTSecondBox 2 def", "font": "Nimbus Sans"}]}]}}]},
   {"pages": [{"size": [612, 792]}], "items": [{"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Second", "font": "Nimbus Sans"}]}]}}]}]})";

// An item's store block of several records (AttachedBlock's layout).
std::vector<uint8_t> Records(const std::vector<std::vector<uint8_t>>& single) {
    std::vector<uint8_t> block(8);
    for (const auto& one : single) block.insert(block.end(), one.begin() + 8, one.end());
    const std::size_t payload = block.size() - 8;
    for (std::size_t i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(payload >> (24 - 8 * i));
    block[7] = 1;
    return block;
}

// The marker lines of a stream, in order.
std::vector<std::string> Markers(const std::string& text) { return LinesStarting(text, "%%KVT"); }

class Insertion : public PrintHooks {
protected:
    void SetUp() override {
        PrintHooks::SetUp();
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{kNameBoxes});
        ASSERT_TRUE(doc->DB());
        Driver().job.record = Record(1, 3, 2);
        Work().pagesPerPageSet = 1;
        DriverPrefs().opsImageCache = 0;
    }
    void TearDown() override {
        ForgetNameBoxItems();
        PrintHooks::TearDown();
    }
    void MakeBoxes() {
        ASSERT_EQ(doc->SetItemBlock(doc->Item(1), ControlBoxBlock(2)), 0);
        ASSERT_EQ(doc->SetItemBlock(doc->Item(2), Records({ControlBoxBlock(2), VariableLinkBlock()})), 0);
        ASSERT_EQ(doc->SetItemBlock(doc->Item(3), ControlBoxBlock(2)), 0);
    }
    std::string Print(const std::string& name) {
        const std::string path = Path(name);
        int16_t result = 0;
        PrintPagesToPostScript(doc->Doc(), {0, 1}, path, false, true, false, &result);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(hosttest::Ghostscript(path, "nullpage"));
        return FileText(path);
    }
};

TEST_F(Insertion, EveryMarkerStandsAtItsPointAndOnlyStaticBoxTextEntersTheProlog) {
    MakeBoxes();
    const std::string text = Print("marked.ps");
    std::vector<std::string> expected = {"%%KVTDocumentHeader", "%%KVTDocumentHeader", "%%KVTBeginDocumentProlog",
                                         "%%KVTEndDocumentProlog", "%%KVTBeginDocumentSetup",
                                         "%%KVTEndDocumentSetup"};
    for (int page = 0; page < 2; ++page)
        for (const char* m : {"%%KVTBeginPageSetup", "%%KVTEndPageSetup", "%%KVTBeginPageContent",
                              "%%KVTBeginPageContent", "%%KVTEndPageContent", "%%KVTEndPageContent",
                              "%%KVTEndPageTrailer", "%%KVTBeginPageTrailer"})
            expected.push_back(m);
    expected.push_back("%%KVTEndDocumentTrailer");
    expected.push_back("%%KVTBeginDocumentTrailer");
    EXPECT_EQ(Markers(text), expected);
    // The static boxes' texts in list order right after the prolog marker
    // and its line feed; the merged box's text nowhere.
    UIDRef document = doc->Doc();
    UIDList boxes(doc->DB());
    ASSERT_EQ(GetNameBoxItems(&document, &boxes), 0);
    std::string statics;
    for (int32_t i = 0; i < boxes.Length(); ++i) {
        if (boxes[i] == doc->Item(1).GetUID()) statics += "/KVTFirstBox 1 def";
        if (boxes[i] == doc->Item(3).GetUID()) statics += "/KVTSecondBox 2 def";
    }
    EXPECT_EQ(boxes.Length(), 3);
    EXPECT_NE(text.find("%%KVTBeginDocumentProlog\n" + statics + "\n%%KVTEndDocumentProlog\n"), std::string::npos)
        << text.substr(text.find("%%KVTBeginDocumentProlog"), 120);
    EXPECT_EQ(text.find("(merged) showpage\n"), std::string::npos);
    // Only the prolog markers bring their own line feed: the writer ends
    // the others, so none is followed by an empty line.
    EXPECT_EQ(text.find("%%KVTDocumentHeader\n\n"), std::string::npos);
    EXPECT_EQ(text.find("%%KVTEndDocumentProlog\n\n"), std::string::npos);
    // Without the image cache the end of the prolog is the marker alone.
    EXPECT_EQ(text.find("KVT:ProcDict"), std::string::npos);
}

// Each exported object opens a new document prolog; the name boxes are
// found by a walk of the whole document, so they are asked for again only
// when the document changed since.
TEST_F(Insertion, AnUnchangedDocumentsNameBoxesAreAskedForOnceAndAChangedOnesAgain) {
    ASSERT_EQ(doc->SetItemBlock(doc->Item(1), ControlBoxBlock(2)), 0);
    const int asked = merge.Count(588);
    const std::string first = Print("first.ps");
    EXPECT_EQ(merge.Count(588), asked + 1);
    const std::string prolog = "%%KVTBeginDocumentProlog\n/KVTFirstBox 1 def\n%%KVTEndDocumentProlog\n";
    EXPECT_NE(first.find(prolog), std::string::npos);
    EXPECT_NE(Print("second.ps").find(prolog), std::string::npos);
    EXPECT_EQ(merge.Count(588), asked + 1) << "an unchanged document was walked again";

    ASSERT_EQ(doc->SetItemBlock(doc->Item(3), ControlBoxBlock(2)), 0);
    const std::string changed = Print("changed.ps");
    EXPECT_EQ(merge.Count(588), asked + 2);
    EXPECT_NE(changed.find("/KVTSecondBox 2 def"), std::string::npos)
        << changed.substr(changed.find("%%KVTBeginDocumentProlog"), 120);
}

TEST_F(Insertion, WithoutBoxesTheMarkerStandsAloneAndTheImageCacheBringsItsProcSet) {
    DriverPrefs().opsImageCache = 1;
    const std::string text = Print("cache.ps");
    const std::size_t end = text.find("%%KVTEndDocumentProlog\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.compare(end + 23, ImageCacheProcSet().size(), ImageCacheProcSet()), 0) << text.substr(end, 300);
    EXPECT_EQ(ImageCacheProcSet().find('^'), std::string::npos);
    const std::size_t begin = text.find("%%KVTBeginDocumentProlog\n");
    ASSERT_NE(begin, std::string::npos);
    EXPECT_EQ(text.compare(begin + 25, 1, "%"), 0) << text.substr(begin, 80);
    // The procedure set runs: its flush procedure is defined.
    const std::string probe = Path("probe.ps");
    std::ofstream(probe) << ImageCacheProcSet() << "KVT:ProcDict begin KVT:FlushImageCache end\n";
    EXPECT_TRUE(hosttest::Ghostscript(probe, "nullpage"));
    // A form of more than one read's worth of data, whose own save is
    // restored before its end as a placed EPS does, runs whole when it is
    // sent and whole again when it is executed on a later page.
    std::string body = "/CVeps save def\n";
    for (int i = 0; i < 12000; ++i) body += "/x" + std::to_string(i) + " 1 def\n";
    body += "CVeps restore\n(ran) =\n";
    const std::string form = Path("form.ps");
    std::ofstream(form) << ImageCacheProcSet() << "/CVpage save def\n0001 KVT:CacheAndExecImageForm\n" << body
                        << "%%_KVT_ENDOFDATA_\nCVpage restore\n/CVpage save def\n0001 KVT:ExecImageCache\n"
                        << ImageCacheStubEPS(10, 10) << "CVpage restore\n(end) =\n";
    std::string out;
    EXPECT_TRUE(hosttest::Ghostscript(form, "nullpage", &out));
    EXPECT_EQ(out, "ran\nran\nend\n");
}

// State 24 with two page sets: both go through the hooks, and count as
// printed only once the print answered success.
TEST_F(Insertion, TwoPageSetsPrintThroughTheHooksAndCountOnlyWhenThePrintSucceeded) {
    JobWork& w = Work();
    w.firstRecord = 1;
    w.endRecord = 3;
    w.pageSetsDone = 0;
    w.batchPosition = 0;
    uint8_t cancel = 0;
    const std::string path = Path("sets.ps");
    PrintRecordsToPostScript(2, true, path, true, &cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(w.pageSetsDone, 2);
    const std::string text = FileText(path);
    const std::vector<std::string> markers = Markers(text);
    EXPECT_EQ(std::count(markers.begin(), markers.end(), std::string("%%KVTBeginPageSetup")), 2);
    // Both pages of the document, one per page set.
    const std::string words = WordsOf(path);
    EXPECT_EQ(words.substr(0, 5), "First");
    EXPECT_EQ(words.substr(words.size() - 6), "Second");

    // A print that cannot write its file counts nothing and fails the job
    // (it is no cancel).
    driverLog.clear();
    PrintRecordsToPostScript(2, true, Path("missing/folder/sets.ps"), true, &cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_NE(w.failure, 0);
    EXPECT_EQ(w.pageSetsDone, 2);
    EXPECT_FALSE(driverLog.empty());
}

TEST_F(Insertion, OutsideADriverPassNothingIsInserted) {
    MakeBoxes();
    const std::string user = Path("user.ps");
    EXPECT_EQ(UserPrint(doc->Doc(), user), 0);
    const std::string text = FileText(user);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("KVT"), std::string::npos);
    EXPECT_EQ(merge.Count(588), 0);
}

}  // namespace
