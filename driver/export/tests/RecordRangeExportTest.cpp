// The record-range export through the real host PDF export: the page list
// from the copies list, merging batch by batch between pages (the written
// pages show the records in turn), kept and omitted pages, the exported-page
// list, the PDF/VT document parts and preparation pass, form XObjects, the
// draw filter, cancel and the PostScript print route.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "CmdUtils.h"
#include "DrawEventDispatcher.h"
#include "DriverBuild.h"
#include "DriverDrawHandler.h"
#include "EPSExport.h"
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "ExportedPages.h"
#include "FormXObjectProvider.h"
#include "FormXObjectTables.h"
#include "ToolRun.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDialog.h"
#include "IHierarchy.h"
#include "IPanelControlData.h"
#include "IProgressBarControlData.h"
#include "IPDFExport.h"
#include "IProgressService.h"
#include "IShowAlertsSetting.h"
#include "IStoryList.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "JobTestSupport.h"
#include "PDFExportIDs.h"
#include "PDFExportProvider.h"
#include "PrintTestSupport.h"
#include "ProgressDialogs.h"
#include "RecordRangeExport.h"
#include "UIDriver.h"
#include "WideString.h"
#include "dialogs/WidgetLookup.h"

namespace {

using namespace jobtest;

// One page: the record's text, two static frames and a static text.
const char* kOnePage = R"({"format": "corvane-layout", "version": 1,
  "swatches": [{"name": "Blue", "cmyk": [80, 40, 0, 0]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "bounds": [36, 200, 200, 300], "fill": "Blue"},
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Original", "font": "Nimbus Sans"}]}]}},
    {"type": "frame", "bounds": [300, 300, 400, 400], "fill": "Blue"},
    {"type": "frame", "content": "text", "bounds": [36, 500, 400, 560],
     "text": {"paragraphs": [{"runs": [{"text": "Static", "font": "Nimbus Sans"}]}]}}]}]})";

// Two pages per record, the record's text on each.
const char* kTwoPages = R"({"format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Original", "font": "Nimbus Sans"}]}]}}]},
   {"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Original", "font": "Nimbus Sans"}]}]}}]}]})";

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

::testing::AssertionResult QpdfChecks(const std::string& path) {
    const int code = std::system(("qpdf --check '" + path + "' > /dev/null 2>&1").c_str());
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check " << path << ":\n" << Run("qpdf --check '" + path + "' 2>&1");
}

// The words pdftotext finds on each page, joined by blanks.
std::vector<std::string> PageTexts(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    const int pages = int(pdf.getAllPages().size());
    std::vector<std::string> out;
    for (int p = 1; p <= pages; ++p) {
        std::istringstream in(Run("pdftotext -enc UTF-8 -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                                  path + "' - 2>/dev/null"));
        std::string joined;
        for (std::string w; in >> w;) joined += (joined.empty() ? "" : " ") + w;
        out.push_back(joined);
    }
    return out;
}

int CountForms(const std::string& path) {
    QPDF pdf;
    pdf.processFile(path.c_str());
    int forms = 0;
    for (QPDFObjectHandle o : pdf.getAllObjects())
        if (o.isStream() && o.getDict().getKey("/Subtype").isName() && o.getDict().getKey("/Subtype").getName() == "/Form")
            ++forms;
    return forms;
}

void SetPdfByte(std::size_t offset, uint8_t value) { DriverPrefs().pdf.current[offset] = value; }
void SetPdfInt(std::size_t offset, int32_t value) { std::memcpy(DriverPrefs().pdf.current + offset, &value, 4); }

class RecordRangeExport : public JobTest {
protected:
    void Open(const char* json, int32_t pagesPerSet, int32_t records) {
        doc = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{json});
        linkedStories = json == kTwoPages ? 2 : 1;
        ASSERT_TRUE(doc->DB());
        Driver().job.record = Record(1, 1 + records, records);
        JobWork& w = Work();
        w.pagesPerPageSet = pagesPerSet;
        w.firstRecord = 1;
        w.endRecord = 1 + records;
        w.recordsInJob = records;
        w.pageSetsPerFile = records;
        w.pageSetsDone = 0;
        w.pageSetsInFile = 0;
        w.showProgress = 0;
        w.showStepProgress = 0;
        SetPdfByte(4156, 0);  // pdfVT: on by default, on where a test says so here
        SetPdfByte(4157, 0);
        // Each merge writes "Record n" into every story of the document.
        merge.fillLinks = [this](int32_t first) { FillStories("Record" + std::to_string(first)); };
    }
    // Replaces "Original" in the stories that hold the record's text (the
    // first `linkedStories` of the document).
    void FillStories(const std::string& text) {
        InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc->Doc()));
        ASSERT_TRUE(stories);
        const std::u16string wide(text.begin(), text.end());
        for (int32_t i = 0; i < std::min(stories->GetStoryCount(), linkedStories); ++i) {
            InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(UIDRef(doc->DB(), stories->GetNthStoryUID(i))));
            ASSERT_TRUE(cmds);
            InterfacePtr<ICommand> replace(cmds->ReplaceCmd(0, 8, WideString(std::u16string_view(wide))));
            EXPECT_EQ(CmdUtils::ProcessCommand(replace), 0);
        }
    }
    std::string Path(const std::string& name) { return (folder / name).string(); }
    std::vector<int32_t> MergedFirsts() const {
        std::vector<int32_t> out;
        for (const auto& [first, n] : merge.merged) out.push_back(first);
        return out;
    }
    int32_t linkedStories = 1;
};

TEST_F(RecordRangeExport, ThePageListRepeatsEachPageSetPerCopyAndWrapsAtTheRecordsTheDocumentHolds) {
    struct Case {
        int row;
        std::vector<int32_t> copies;  // empty: no copies list
        int32_t pageSets, first, position, perSet, documentPages;
        std::vector<int32_t> expected;
    } cases[] = {
        {1, {1, 0, 3}, 3, 0, 0, 1, 3, {0, 2, 2, 2}},          // entry 0: not exported; 3: three times
        {2, {}, 3, 0, 0, 1, 2, {0, 1, 0}},                    // two records in the document: wraps to page 0
        {3, {}, 3, 0, 0, 2, 4, {0, 1, 2, 3, 0, 1}},           // two pages per set
        {4, {1, 2, 1}, 2, 1, 0, 1, 3, {0, 0, 1}},             // copies entries from the page sets already done
        {5, {}, 2, 0, 0, 1, 0, {}},                           // no document pages: nothing
    };
    for (const Case& c : cases) {
        merge.copies = c.copies;
        EXPECT_EQ(BuildRecordPageList(c.pageSets, c.first, c.position, c.perSet, c.documentPages), c.expected)
            << "row " << c.row;
    }
}

TEST_F(RecordRangeExport, TheWrittenPagesShowEachRecordInTurnAndTheDocumentIsUnmergedAfterwards) {
    Open(kOnePage, 1, 3);
    const auto before = hosttest::Snapshot(doc->DB());
    const std::string path = Path("three.pdf");
    uint8_t cancel = 9;
    ExportRecordsToPDF(3, path, true, &cancel);
    EXPECT_EQ(cancel, 0);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageTexts(path),
              (std::vector<std::string>{"Record1 Static", "Record2 Static", "Record3 Static"}));
    // The document's name is the file's title.
    {
        QPDF pdf;
        pdf.processFile(path.c_str());
        const unsigned char* name = GetJobDocumentName();
        ASSERT_GT(name[0], 0);
        EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(),
                  std::string(reinterpret_cast<const char*>(name + 1), name[0]));
    }
    // Counted (mode 0) and merged (mode 1) batch by batch, each rolled back
    // and ended with 586 before the next one and at the end.
    EXPECT_EQ(MergedFirsts(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(merge.Count(504), 6);
    EXPECT_EQ(merge.Count(586), 3);
    EXPECT_EQ(hosttest::Snapshot(doc->DB()), before);
    EXPECT_EQ(Work().recordsDone, 3);
    EXPECT_EQ(Work().pageSetsDone, 3);
    EXPECT_TRUE(GetExportedPages().producedOutput);
    EXPECT_TRUE(GetExportedPages().pages.empty());
    // Every export state is gone with the export.
    EXPECT_EQ(GetExportState().active, 0);
    EXPECT_TRUE(GetExportState().pageList.empty());
    EXPECT_EQ(GetExportMerge().state, 0);
    EXPECT_EQ(GetExportMerge().batchSequence, nullptr);
}

// A picture the writer cannot draw when the page is written (here one the
// document names without having placed it, so no placing refused it) is
// named in the job's warnings with its reason, once an export however many
// pages show it; the pages are written all the same.
TEST_F(RecordRangeExport, APictureTheWriterCannotDrawIsNamedInTheJobsWarningsOnce) {
    const std::string picture = Path("twelve.jpg");
    // The markers of a 12-bit JPEG: the frame header says 12 bits a sample.
    std::ofstream(picture, std::ios::binary) << std::string(
        "\xFF\xD8\xFF\xC0\x00\x0B\x0C\x00\x10\x00\x10\x01\x01\x11\x00"
        "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\xFF\xD9", 27);
    static std::string json;
    json = std::string(kOnePage);
    json.replace(json.rfind("]}]}"), 4,
                 R"(, {"type": "frame", "content": "graphic", "bounds": [36, 600, 100, 650], "items": [)"
                 R"({"type": "image", "bounds": [0, 0, 16, 16], "matrix": [1, 0, 0, 1, 36, 600], "file": ")" +
                     picture + R"("}]}]}]})");
    Open(json.c_str(), 1, 2);
    Work().omittedPagesText.clear();
    const std::string path = Path("pictured.pdf");
    uint8_t cancel = 9;
    ExportRecordsToPDF(2, path, true, &cancel);
    EXPECT_EQ(cancel, 0);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"Record1 Static", "Record2 Static"}));
    const std::string line = "\tThe output could not show everything: the picture \"" + picture +
                             "\" is a 12-bit JPEG file, which the installed JPEG library cannot decode; save it "
                             "with 8 bits\r";
    EXPECT_EQ(Work().omittedPagesText, line);
}

TEST_F(RecordRangeExport, StateNineteenRunsTheExportWithThePageListAndTheDocumentName) {
    Open(kOnePage, 1, 2);
    Work().showProgress = 1;
    ASSERT_EQ(Start(Record(1, 3, 2)), 0);
    RunJob();
    EXPECT_EQ(Driver().jobState, 0);
    // The export's page list (1294), the two records merged in turn (504 in
    // count and merge mode each), then one file finished and told (1252).
    // What the pages show is read back in TheWrittenPagesShow... above.
    const std::vector<int32_t> sel = merge.Selectors();
    EXPECT_NE(std::find(sel.begin(), sel.end(), 1294), sel.end());
    EXPECT_EQ(merge.Count(504), 4);
    EXPECT_EQ(merge.Count(586), 2);
    EXPECT_EQ(merge.Count(1252), 1);
}

TEST_F(RecordRangeExport, APageSetWithCopiesIsWrittenOncePerCopyAndTheNextRecordsFollow) {
    Open(kOnePage, 1, 4);
    merge.copies = {2, 0, 1, 3};
    merge.omitInfo[1] = {std::string("2"), 0};  // the copies control box agrees where it is asked
    const std::string path = Path("copies.pdf");
    ExportRecordsToPDF(4, path, true, nullptr);
    ASSERT_TRUE(QpdfChecks(path));
    // Record 2 has no copy; records 1 and 4 repeat.
    EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"Record1 Static", "Record1 Static", "Record3 Static",
                                                         "Record4 Static", "Record4 Static", "Record4 Static"}));
}

TEST_F(RecordRangeExport, PagesAreKeptOrLeftOutByTheTwoLowestBitsOfTheirOmittedFlags) {
    struct Case {
        int row;
        std::vector<int32_t> flags;  // of the batch's two pages
        bool postProcess;
        int32_t outputKind;
        std::vector<std::string> written;
        std::vector<std::pair<int32_t, int16_t>> listed;  // (page number, omitted)
    } cases[] = {
        {1, {0, 0}, false, 1, {"Record1", "Record1", "Record2", "Record2"}, {}},
        {2, {0, 1}, false, 1, {"Record1", "Record2"}, {}},
        {3, {2, 0}, false, 1, {"Record1", "Record2"}, {}},
        {4, {0, 4}, false, 1, {"Record1", "Record1", "Record2", "Record2"}, {}},  // bit 2 is not an omit bit
        // Post-processing with two pages per record: written, listed for removal.
        {5, {0, 1}, true, 1, {"Record1", "Record1", "Record2", "Record2"}, {{2, 1}, {4, 1}}},
        // One file per page set: every page listed, kept or not.
        {6, {0, 3}, false, 5, {"Record1", "Record1", "Record2", "Record2"}, {{1, 0}, {2, 1}, {3, 0}, {4, 1}}},
        // Nothing kept: the last page is written all the same.
        {7, {1, 1}, false, 1, {"Record2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        merge.merged.clear();
        Open(kTwoPages, 2, 2);
        merge.omittedPages = {0, 1};
        merge.omittedFlags = c.flags;
        merge.omitInfo[0] = {std::string("Name") + std::to_string(c.row), 0};
        SetPdfByte(4166, c.postProcess ? 1 : 0);
        DriverPrefs().outputKind = c.outputKind;
        const std::string path = Path("kept-" + std::to_string(c.row) + ".pdf");
        ExportRecordsToPDF(2, path, true, nullptr);
        ASSERT_TRUE(QpdfChecks(path));
        EXPECT_EQ(PageTexts(path), c.written);
        std::vector<std::pair<int32_t, int16_t>> listed;
        for (const ExportedPageEntry& e : GetExportedPages().pages) {
            listed.emplace_back(e.pageNumber, e.omitted);
            EXPECT_EQ(e.nameText, "Name" + std::to_string(c.row));
        }
        EXPECT_EQ(listed, c.listed);
        EXPECT_TRUE(GetExportedPages().producedOutput);
        Work().pageSetsDone = 0;
    }
}

TEST_F(RecordRangeExport, PdfVTGivesARecordNodeOfTwoPagesPerRecordUnderTheRootWithItsMetadata) {
    Open(kTwoPages, 2, 3);
    SetPdfByte(4156, 1);  // pdfVT
    SetPdfByte(4157, 1);  // pdfVTDocumentParts
    const std::string path = Path("parts.pdf");
    ExportRecordsToPDF(3, path, true, nullptr);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageTexts(path).size(), 6u);

    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    QPDFObjectHandle partRoot = pdf.getRoot().getKey("/DPartRoot");
    ASSERT_TRUE(partRoot.isDictionary());
    std::vector<std::string> names;
    for (QPDFObjectHandle n : partRoot.getKey("/NodeNameList").getArrayAsVector()) names.push_back(n.getName());
    EXPECT_EQ(names, (std::vector<std::string>{"/Root", "/Record", "/Page"}));
    QPDFObjectHandle root = partRoot.getKey("/DPartRootNode");
    QPDFObjectHandle meta = root.getKey("/DPM").getKey("/CIP4:Root").getKey("/Metadata");
    ASSERT_TRUE(meta.isDictionary());
    EXPECT_EQ(meta.getKey("/Conformance").getUTF8Value(), "base");
    EXPECT_EQ(meta.getKey("/Creator").getUTF8Value(), "Corvane PDF Driver");
    // The date the parts were made (ISO 8601, UTC) and the job's name,
    // "Untitled" for a job without one.
    EXPECT_TRUE(std::regex_match(meta.getKey("/ModificationDate").getUTF8Value(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << meta.getKey("/ModificationDate").getUTF8Value();
    EXPECT_EQ(meta.getKey("/JobID").getUTF8Value(), "Untitled");
    EXPECT_EQ(partRoot.getKey("/RecordLevel").getIntValue(), 1);
    QPDFObjectHandle records = root.getKey("/DParts").getArrayItem(0);
    ASSERT_EQ(records.getArrayNItems(), 3);
    for (int r = 0; r < 3; ++r) {
        QPDFObjectHandle leaf = records.getArrayItem(r).getKey("/DParts").getArrayItem(0).getArrayItem(0);
        ASSERT_TRUE(leaf.isDictionary()) << r;
        EXPECT_EQ(leaf.getKey("/Start").getObjGen(), pages[std::size_t(2 * r)].getObjGen()) << r;
        EXPECT_EQ(leaf.getKey("/End").getObjGen(), pages[std::size_t(2 * r + 1)].getObjGen()) << r;
    }
}

TEST_F(RecordRangeExport, ThePreparationPassRunsOncePerJobBeforeTheFirstExportAndIsRolledBack) {
    struct Case {
        int row;
        int32_t mode;
        int16_t hasRulePages;
        int32_t ranges;
        std::vector<int32_t> indices;  // the 620 loop
    } cases[] = {
        {1, 1, 0, 0, {}},
        {2, 3, 0, 2, {}},          // mode 3 without rule pages: one item export
        {3, 3, 1, 2, {0, 1, 2}},   // one export per range while 620 answers 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        ReleaseExportJobObjects();
        merge = ScriptedReceivers{};
        Open(kOnePage, 1, 2);
        SetPdfByte(4156, 1);
        SetPdfInt(2348, c.mode);
        merge.hasRulePages = c.hasRulePages;
        merge.exportRanges = c.ranges;
        // The merge side changes the document while it prepares.
        merge.onItemInfo = [this] { FillStories("Prepared"); };
        const auto before = hosttest::Snapshot(doc->DB());
        ExportRecordsToPDF(1, Path("prep-a-" + std::to_string(c.row) + ".pdf"), true, nullptr);
        ExportRecordsToPDF(1, Path("prep-b-" + std::to_string(c.row) + ".pdf"), true, nullptr);
        EXPECT_EQ(merge.Count(617), 1);
        EXPECT_EQ(merge.itemInfoModes, (std::vector<int32_t>{c.mode}));
        EXPECT_EQ(merge.rangeIndices, c.indices);
        const auto sel = merge.Selectors();
        const auto at617 = std::find(sel.begin(), sel.end(), 617);
        const auto at504 = std::find(sel.begin(), sel.end(), 504);
        EXPECT_LT(at617 - sel.begin(), at504 - sel.begin());
        EXPECT_NE(GetExportJobObjects().preparation, nullptr);
        EXPECT_EQ(hosttest::Snapshot(doc->DB()), before);
        EXPECT_EQ(PageTexts(Path("prep-b-" + std::to_string(c.row) + ".pdf")),
                  (std::vector<std::string>{"Record2 Static"}));
    }
}

TEST_F(RecordRangeExport, AFailedPreparationEndsTheRunWithoutOutputAndStillRollsBack) {
    Open(kOnePage, 1, 2);
    SetPdfByte(4156, 1);
    merge.statuses[617] = 5;
    merge.onItemInfo = [this] { FillStories("Prepared"); };
    const auto before = hosttest::Snapshot(doc->DB());
    uint8_t cancel = 0;
    const std::string path = Path("failed-prep.pdf");
    ExportRecordsToPDF(2, path, true, &cancel);
    // The job fails with why; a failure is no cancel.
    EXPECT_EQ(cancel, 0);
    EXPECT_NE(Work().failure, 0);
    const std::string line = "The output job failed: the merge plug-in gave no export item information for " + path;
    EXPECT_NE(Work().recordProblems.find(line), std::string::npos) << Work().recordProblems;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(merge.Count(504), 0);
    EXPECT_EQ(hosttest::Snapshot(doc->DB()), before);
    EXPECT_EQ(GetExportState().active, 0);
}

TEST_F(RecordRangeExport, StaticItemsAreWrittenAsOneFormXObjectPerGroupAndReusedForLaterRecords) {
    Open(kOnePage, 1, 3);
    SetPdfByte(4156, 1);
    SetPdfInt(4160, 0);  // pdfReuseMode
    // The record's text frame (the second item) carries variable data.
    ASSERT_EQ(doc->SetItemBlock(doc->Item(1), jobtest::VariableLinkBlock()), 0);
    const std::string path = Path("forms.pdf");
    ExportRecordsToPDF(3, path, true, nullptr);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"Record1 Static", "Record2 Static", "Record3 Static"}));
    // One group before the variable frame, one after it.
    EXPECT_EQ(CountForms(path), 2);
    EXPECT_EQ(GetFormXObjectTables().nextID, 2);
}

// What a PDF/VT export with reused static content adds per record: the
// page's own content stream on its own, its page dictionary and document
// parts packed into object streams, the one shared resource dictionary.
TEST_F(RecordRangeExport, EachFurtherRecordAddsOnlyItsContentStreamAndPackedSmallObjects) {
    struct Written {
        std::uintmax_t bytes = 0;
        int standalone = 0;  // cross-reference entries of objects on their own
    };
    const auto write = [&](int32_t records) {
        ReleaseExportJobObjects();
        ResetExportMerge();
        merge = ScriptedReceivers{};
        Open(kOnePage, 1, records);
        SetPdfByte(4156, 1);  // pdfVT
        SetPdfByte(4157, 1);  // pdfVTDocumentParts
        SetPdfInt(4160, 0);   // pdfReuseMode
        EXPECT_EQ(doc->SetItemBlock(doc->Item(1), jobtest::VariableLinkBlock()), 0);
        const std::string path = Path("per-record-" + std::to_string(records) + ".pdf");
        ExportRecordsToPDF(records, path, true, nullptr);
        Written w;
        EXPECT_TRUE(QpdfChecks(path));
        QPDF pdf;
        pdf.processFile(path.c_str());
        std::map<int, int> kinds;
        for (const auto& [og, entry] : pdf.getXRefTable()) {
            kinds[og.getObj()] = entry.getType();
            if (entry.getType() == 1) ++w.standalone;
        }
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        EXPECT_EQ(int(pages.size()), records);
        for (QPDFObjectHandle page : pages) {
            EXPECT_EQ(kinds[page.getObjectID()], 2);
            EXPECT_EQ(kinds[page.getKey("/DPart").getObjectID()], 2);
            EXPECT_EQ(kinds[page.getKey("/DPart").getKey("/Parent").getObjectID()], 2);
            EXPECT_EQ(page.getKey("/Resources").getObjGen(), pages.front().getKey("/Resources").getObjGen());
        }
        for (QPDFObjectHandle o : pdf.getAllObjects()) EXPECT_FALSE(o.isNull()) << o.getObjectID();
        EXPECT_EQ(PageTexts(path).back(), "Record" + std::to_string(records) + " Static");
        w.bytes = fs::file_size(path);
        return w;
    };
    const Written four = write(4), twelve = write(12);
    EXPECT_EQ(twelve.standalone - four.standalone, 8);  // one content stream per page
    // A page's own cost: its content stream, and packed, its page and two
    // document-part nodes (about 300 bytes in all here). Written each on its
    // own, with a table entry each, those three came to about 500 bytes.
    EXPECT_LT((twelve.bytes - four.bytes) / 8, 400u) << (twelve.bytes - four.bytes) / 8;
}

class FormProvider : public RecordRangeExport {
protected:
    void SetUp() override {
        RecordRangeExport::SetUp();
        Open(kOnePage, 1, 1);
        ResetFormXObjectTables();
        SetPdfInt(4160, 0);
        GetExportState().active = 1;
        GetExportState().pdfVT = true;
    }
    void TearDown() override {
        GetExportState() = ExportState{};
        RecordRangeExport::TearDown();
    }
    std::pair<int32_t, int32_t> Classify(const UIDRef& item) {
        int32_t kind = -1, id = -1;
        provider.ClassifyPageItem(item, &kind, &id);
        return {kind, id};
    }
    std::pair<int32_t, int32_t> EndPage() {
        int32_t kind = -1, id = -1;
        std::vector<int32_t> ids;
        provider.EndFormXObjectPage(&kind, &id, &ids);
        pageIDs = ids;
        return {kind, id};
    }
    CVPDPDFFormXObjectProvider provider;
    std::vector<int32_t> pageIDs;
};

TEST_F(FormProvider, ThreeStaticItemsFormOneGroupClosedAtThePageEndAndReusedForTheNextRecord) {
    const UIDRef a = doc->Item(0), b = doc->Item(2), c = doc->Item(3);
    ASSERT_TRUE(provider.IsProviderActive());
    provider.BeginFormXObjectPage(0);
    EXPECT_EQ(Classify(a).first, kFormXObjectOpen);
    EXPECT_EQ(Classify(b).first, kFormXObjectAdd);
    EXPECT_EQ(Classify(c).first, kFormXObjectAdd);
    EXPECT_EQ(EndPage(), std::make_pair(kFormXObjectCloseBefore, int32_t(1)));
    EXPECT_EQ(pageIDs, (std::vector<int32_t>{1}));
    // The next record's visit of the same page.
    provider.BeginFormXObjectPage(0);
    Classify(a), Classify(b), Classify(c);
    EXPECT_EQ(EndPage().first, kFormXObjectReuse);
    EXPECT_EQ(GetFormXObjectTables().nextID, 1);
    // The rules module says page 1 has rules: nothing is grouped in mode 0.
    merge.ruleKinds[1] = {3};
    provider.BeginFormXObjectPage(0);
    EXPECT_EQ(Classify(a).first, kFormXObjectNone);
    EXPECT_FALSE(provider.GroupPending());
}

TEST_F(FormProvider, AVariableItemClosesTheOpenGroupAndIsDrawnOnItsOwn) {
    const UIDRef a = doc->Item(0), variable = doc->Item(1), c = doc->Item(2);
    ASSERT_EQ(doc->SetItemBlock(variable, jobtest::VariableLinkBlock()), 0);
    provider.BeginFormXObjectPage(0);
    EXPECT_EQ(Classify(a).first, kFormXObjectOpen);
    EXPECT_EQ(Classify(variable), std::make_pair(kFormXObjectCloseBefore, int32_t(1)));
    EXPECT_FALSE(provider.GroupPending());
    EXPECT_EQ(Classify(variable).first, kFormXObjectNone);
    EXPECT_EQ(Classify(c).first, kFormXObjectOpen);
    EXPECT_EQ(EndPage(), std::make_pair(kFormXObjectCloseBefore, int32_t(2)));
    EXPECT_EQ(pageIDs, (std::vector<int32_t>{1, 2}));
}

TEST_F(FormProvider, SpreadsLayersAndOtherNonItemsNeverJoinAGroupAndInactiveGivesNoAnswers) {
    const UIDRef a = doc->Item(0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(a));
    ASSERT_TRUE(node);
    const UIDRef layer(doc->DB(), node->GetParentUID());
    const UIDRef spread(doc->DB(), node->GetSpreadUID());
    ASSERT_EQ(doc->DB()->GetClass(layer.GetUID()).Get(), 0x301u);
    ASSERT_EQ(doc->DB()->GetClass(spread.GetUID()).Get(), 0x501u);
    provider.BeginFormXObjectPage(0);
    for (const UIDRef& other : {layer, spread}) {
        const int32_t kind = Classify(other).first;
        EXPECT_NE(kind, kFormXObjectOpen);
        EXPECT_NE(kind, kFormXObjectAdd);
    }
    EXPECT_FALSE(provider.GroupPending());
    // Without PDF/VT, or outside a driver export, the host asks nothing.
    GetExportState().pdfVT = false;
    EXPECT_FALSE(provider.IsProviderActive());
    GetExportState().pdfVT = true;
    GetExportState().active = 0;
    EXPECT_FALSE(provider.IsProviderActive());
}

TEST_F(RecordRangeExport, TheDrawFilterSkipsAnItemOnlyWhenEveryConditionHolds) {
    Open(kOnePage, 1, 1);
    hosttest::DocumentFixture other(1);
    const UIDRef a = doc->Item(0), b = doc->Item(1), c = doc->Item(2);
    DriverDrawHandler handler;
    UIDList list(doc->DB());
    list.Append(a.GetUID());
    list.Append(b.GetUID());
    struct Case {
        int row;
        int16_t active;
        int32_t event;
        int32_t flags;
        bool withList;
        UIDRef item;
        int32_t expected;
    } cases[] = {
        {1, 1, kDrawShapeEvent, kDrawForOutputFlag, true, c, 1},
        {2, 1, kDrawShapeEvent, kDrawForOutputFlag, true, a, 0},
        {3, 1, kDrawShapeEvent, kDrawForOutputFlag, true, b, 0},
        {4, 0, kDrawShapeEvent, kDrawForOutputFlag, true, c, 0},   // no driver pass
        {5, 1, kBeginShapeEvent, kDrawForOutputFlag, true, c, 0},
        {6, 1, kEndShapeEvent, kDrawForOutputFlag, true, c, 0},
        {7, 1, kDrawEvent, kDrawForOutputFlag, true, c, 0},
        {8, 1, kDrawShapeEvent, 0, true, c, 0},                    // not drawn for output
        {9, 1, kDrawShapeEvent, kDrawForOutputFlag, false, c, 0},  // empty list
        {10, 1, kDrawShapeEvent, kDrawForOutputFlag, true, other.Item(0), 0},  // another document
    };
    for (const Case& k : cases) {
        GetExportState().active = k.active;
        GetExportState().filterItems = k.withList ? list : UIDList();
        DrawEventData data;
        data.flags = k.flags;
        data.item = k.item;
        EXPECT_EQ(handler.HandleDrawEvent(k.event, data), k.expected) << "row " << k.row;
    }
    GetExportState() = ExportState{};
}

TEST_F(RecordRangeExport, ACancelStopsMergingAndTheRemainingPagesShowTheLastMergedRecords) {
    Open(kOnePage, 1, 4);
    Work().showProgress = 1;
    // The user presses Cancel on the progress while the second batch merges.
    merge.fillLinks = [this](int32_t first) {
        FillStories("Record" + std::to_string(first));
        if (first == 2 && RegisteredCancelByte()) *RegisteredCancelByte() |= 1;
    };
    const auto before = hosttest::Snapshot(doc->DB());
    const std::string path = Path("cancelled.pdf");
    uint8_t cancel = 0;
    ExportRecordsToPDF(4, path, true, &cancel);
    EXPECT_EQ(cancel, 1);
    ASSERT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PageTexts(path),
              (std::vector<std::string>{"Record1 Static", "Record2 Static", "Record2 Static", "Record2 Static"}));
    EXPECT_EQ(MergedFirsts(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(GetExportState().stopped, 1);
    EXPECT_EQ(hosttest::Snapshot(doc->DB()), before);
}

// A merge the merge plug-in refuses (its data file was cut under the job)
// is a failed job, not the end of the data: the export stops as on a
// cancel, the job's failure is set and the job log and report say why.
TEST_F(RecordRangeExport, ARefusedMergeFailsTheJobInsteadOfEndingTheDataThere) {
    Open(kOnePage, 1, 4);
    merge.failMergeFrom = 3;
    uint8_t cancel = 0;
    ExportRecordsToPDF(4, Path("refused.pdf"), true, &cancel);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(MergedFirsts(), (std::vector<int32_t>{1, 2}));
    EXPECT_NE(Work().failure, 0);
    const std::string line = "The output job failed: records 3 to 4 could not be merged.";
    EXPECT_NE(Work().recordProblems.find(line), std::string::npos) << Work().recordProblems;
    EXPECT_EQ(merge.Count(1214), 1);  // the job log's line
}

// An export whose file cannot be written fails the job with the file and
// why; it is no cancel, and nothing of the file is left.
TEST_F(RecordRangeExport, AnExportThatCannotWriteItsFileFailsTheJobAndIsNoCancel) {
    Open(kOnePage, 1, 3);
    const std::string path = (folder / "gone" / "lost.pdf").string();
    uint8_t cancel = 0;
    ExportRecordsToPDF(3, path, true, &cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(Work().failure, -6);  // the file layer's "write failed"
    const std::string line = "The output job failed: cannot write " + path + ": No such file or directory";
    EXPECT_NE(Work().recordProblems.find(line), std::string::npos) << Work().recordProblems;
    EXPECT_EQ(merge.Count(1214), 1);  // the job log's line
    EXPECT_FALSE(fs::exists(folder / "gone"));
}

TEST_F(RecordRangeExport, ACancelFromTheResponseFileOrTheStatusUrlStopsMergingAtTheFirstBatch) {
    struct Case {
        int row;
        const char* response;  // null: no response file
        const char* reply;     // null: no status URL
    } cases[] = {
        {1, R"(<sessioncommand action="cancel"/>)", nullptr},
        {2, nullptr, R"({"status":"canceling"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        merge = ScriptedReceivers{};
        GetStatusMarkers() = StatusMarkers{};
        Open(kOnePage, 1, 3);
        IDFile response((folder / "response.xml").string());
        PMString url("http://status.example/job", PMString::kNoTranslate);
        if (c.response) {
            std::ofstream(response.GetPath()) << c.response;
            Driver().job.channels.responseFile = response.GetPath();
        }
        if (c.reply) {
            merge.statusReply = c.reply;
            Driver().job.channels.statusUrl = url.GetUTF8String();
        }
        const std::string path = Path("channel-" + std::to_string(c.row) + ".pdf");
        uint8_t cancel = 0;
        ExportRecordsToPDF(3, path, true, &cancel);
        EXPECT_EQ(cancel, 1);
        ASSERT_TRUE(QpdfChecks(path));
        // The batch merged while the cancel came is the last one.
        EXPECT_EQ(PageTexts(path), (std::vector<std::string>{"Record1 Static", "Record1 Static", "Record1 Static"}));
        EXPECT_EQ(MergedFirsts(), (std::vector<int32_t>{1}));
        EXPECT_EQ(GetExportState().stopped, 1);
        Driver().job.channels.responseFile.clear();
        Driver().job.channels.statusUrl.clear();
    }
}

// An export as the provider sees it, for the events out of order.
class StubExport : public IPDFExport {
public:
    UIDRef document;
    std::vector<int32_t> list{0};
    UIDRef GetDocument() const override { return document; }
    const std::vector<int32_t>& GetPageList() const override { return list; }
    int32_t DocumentPageIndexAt(int32_t) const override { return 0; }
    int32_t PagesWritten() const override { return 0; }
    IPDFDocumentParts* GetDocumentParts() override { return nullptr; }
};

TEST_F(RecordRangeExport, APageOrEndEventWithoutABeginShowsTheNullReferenceAlertWithAlertsForcedOn) {
    Open(kOnePage, 1, 1);
    InterfacePtr<IShowAlertsSetting> setting(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    ASSERT_TRUE(setting);
    setting->SetShowAlerts(false);
    std::vector<bool> shownWith;
    GetDriverAlertSinks().show = [&](const PMString& t, const PMString&, const PMString&, const PMString&) -> int16_t {
        alerts.push_back(t.GetUTF8String());
        shownWith.push_back(setting->GetShowAlerts());
        return 1;
    };
    StubExport exporter;
    exporter.document = doc->Doc();
    CVPDPDFExportProvider provider;
    GetExportState().active = 1;
    EXPECT_EQ(provider.HandleExportEvent(&exporter, kPDFExportPageEvent, 0), 1);
    EXPECT_EQ(provider.HandleExportEvent(&exporter, kPDFExportEndEvent, -1), 1);
    ASSERT_EQ(alerts.size(), 2u);
    const PMString key("0x178C00kCVPDPDFNullUIDRefErrorMessageKey", PMString::kTranslateDuringCall);
    EXPECT_EQ(alerts[0], key.GetUTF8String());
    EXPECT_EQ(shownWith, (std::vector<bool>{true, true}));
    EXPECT_FALSE(setting->GetShowAlerts());
    // Other kinds, and everything outside a driver export, answer 1 and do nothing.
    EXPECT_EQ(provider.HandleExportEvent(&exporter, 2, 0), 1);
    GetExportState().active = 0;
    EXPECT_EQ(provider.HandleExportEvent(&exporter, kPDFExportPageEvent, 0), 1);
    EXPECT_EQ(alerts.size(), 2u);
    setting->SetShowAlerts(true);
}

TEST_F(RecordRangeExport, AJobWithoutRecordsShowsAFullPercentInsteadOfDividingByZero) {
    Open(kOnePage, 1, 1);
    Work().recordsInJob = 0;
    ExportRecordsToPDF(1, Path("empty-job.pdf"), true, nullptr);
    EXPECT_EQ(Driver().job.percentComplete, 100);
}

// What the host's print looked like from inside: the print preference and
// the progress display when the first item was drawn.
class PrintWatch : public IDrwEvtHandler {
public:
    PrintWatch() { SessionDrawEventDispatcher().Register(this, kDrawEvent); }
    ~PrintWatch() override { SessionDrawEventDispatcher().UnregisterAll(this); }
    int32_t HandleDrawEvent(int32_t, const DrawEventData& data) override {
        if (!(data.flags & kDrawForOutputFlag) || !data.postScriptPort) return 0;
        InterfacePtr<IProgressService> progress(GetExecutionContextSession(), IID_IPROGRESSSERVICE);
        seen.push_back({GetWorkspaceIntPref(), progress && progress->IsSuspended()});
        return 0;
    }
    struct Seen {
        int32_t preference;
        bool progressSuspended;
    };
    std::vector<Seen> seen;
};


TEST_F(RecordRangeExport, ThePostScriptPrintRunsTheHostsPrintWithThePreferenceSetAndReportsItsErrors) {
    Open(kOnePage, 1, 2);
    host::ui::IUIDriver* ui = host::ui::Driver();
    ASSERT_TRUE(ui);
    ui->SetReportStream(nullptr);
    ProcessSetWorkspaceIntPrefCmd(7);
    struct Run {
        bool dialogs;
        bool suspended;
    } runs[] = {{false, true}, {true, false}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.dialogs);
        PrintWatch watch;
        int16_t result = 0;
        const std::string path = Path(r.dialogs ? "dialogs.ps" : "quiet.ps");
        // With dialogs, the host's print dialog confirmed as it opens.
        ui->ClearScript();
        if (r.dialogs) {
            std::string error;
            ASSERT_TRUE(ui->LoadScript(R"([{"dialog": 4400, "plugin": "0x7F0000", "do": [{"press": "kOKButtonWidgetID"}]}])",
                                       &error))
                << error;
        }
        PrintPagesToPostScript(doc->Doc(), {0, 0}, path, true, true, r.dialogs, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(printtest::WordsOf(path), "Original Static Original Static");
        EXPECT_NE(printtest::FileText(path).find("\n%%Pages: 2\n"), std::string::npos);
        ASSERT_FALSE(watch.seen.empty());
        EXPECT_EQ(watch.seen[0].preference, 999999);
        EXPECT_EQ(watch.seen[0].progressSuspended, r.suspended);
        EXPECT_EQ(GetWorkspaceIntPref(), 7);
    }
    EXPECT_TRUE(driverLog.empty());

    struct Case {
        int row;
        const char* cancelScript;  // the dialog's answer, or null: no dialog
        std::string file;
        std::vector<int32_t> pages;
        std::vector<std::string> expected;
    } cases[] = {
        // Cancelled by the user: nothing shown.
        {1, R"([{"dialog": 4400, "plugin": "0x7F0000", "do": [{"press": "kCancelButtonWidgetID"}]}])",
         Path("cancelled.ps"), {0}, {}},
        {2, nullptr, Path("missing/folder/out.ps"), {0},
         {PMString("0x178C00kCVPDOptPSExportErrorMsgKey", PMString::kTranslateDuringCall).GetUTF8String()}},
        {3, nullptr, Path("no-page.ps"), {5}, {"page index 5 is not a page of the document"}},
    };
    for (const Case& c : cases) {
        driverLog.clear();
        ui->ClearScript();
        if (c.cancelScript) {
            std::string error;
            ASSERT_TRUE(ui->LoadScript(c.cancelScript, &error)) << error;
        }
        int16_t result = 0;
        PrintPagesToPostScript(doc->Doc(), c.pages, c.file, true, true, c.cancelScript != nullptr, &result);
        EXPECT_EQ(result, 1) << "row " << c.row;
        EXPECT_EQ(driverLog, c.expected) << "row " << c.row;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << "row " << c.row;
        EXPECT_EQ(GetWorkspaceIntPref(), 7) << "row " << c.row;
    }
    ui->ClearScript();
    EXPECT_EQ(GetExportState().active, 0);
    ProcessSetWorkspaceIntPrefCmd(0);
}

TEST_F(RecordRangeExport, StateTwentyFourPrintsThePageListOfItsPageSets) {
    Open(kOnePage, 1, 3);
    merge.copies = {2, 1, 1};
    uint8_t cancel = 0;
    const std::string path = Path("job.ps");
    // Two page sets from record 2 on: the range position follows the
    // records merged, so the next file is named from there.
    Work().position = 1;
    Work().firstRecord = 2;
    PrintRecordsToPostScript(2, true, path, true, &cancel);
    EXPECT_EQ(cancel, 0);
    EXPECT_EQ(Work().position, 4);
    EXPECT_EQ(Work().pagesPrinted, 3);
    // The first page set's two copies, then the second's page.
    EXPECT_NE(printtest::FileText(path).find("\n%%Pages: 3\n"), std::string::npos);
    EXPECT_EQ(printtest::WordsOf(path), "Record2 Static Record2 Static Record3 Static");
}

// Each record range is merged, printed and rolled back batch by batch
// while the host writes the file, as the PDF export does: every page shows
// its own record, a page the merge plug-in left out is not counted as
// printed (the optimised-PostScript build's tests show the interpreter
// skipping it), and the working copy is as it was before the range, also
// after a refused merge or a failed print. At each batch's end the job's
// progress shows the share of its pages that printed.
TEST_F(RecordRangeExport, ThePostScriptPrintMergesEachRecordBeforeItsPageAndRollsEachBack) {
    struct Case {
        int row;
        int32_t recordsPerBatch;
        std::vector<int32_t> flags;  // 540 for every batch (empty: none)
        int32_t failMergeFrom;
        const char* file;
        const char* words;  // null: not read
        std::vector<int32_t> merged;
        int32_t ended;      // batches ended (586): each merge begun
        int32_t printed;    // -1: the job failed
        uint8_t cancel;
        int32_t percent;    // the progress bar after the last batch (-1: not read)
    } cases[] = {
        // The last batch's merge shows 2 of 3 records done (66); its end
        // shows its one page printed.
        {1, 1, {}, 0, "three.ps", "Record1 Static Record2 Static Record3 Static", {1, 2, 3}, 3, 3, 0, 100},
        // One batch of three page sets, its second page left out by a page
        // rule (bit 0): 2 x 100 / (1 page x 3 records).
        {2, 3, {0, 1, 0}, 0, "left-out.ps", nullptr, {1}, 1, 2, 0, 66},
        // Refused from record 3 on: the job fails; the refused batch is
        // ended too.
        {3, 1, {}, 3, "refused.ps", nullptr, {1, 2}, 3, -1, 1, -1},
        // The print cannot write its file: nothing is merged.
        {4, 1, {}, 0, "gone/lost.ps", nullptr, {}, 0, -1, 0, -1},
    };
    auto bar = [] {
        InterfacePtr<IPanelControlData> panel(ProgressSlotDialog(0), IID_IPANELCONTROLDATA);
        auto control = QueryWidgetData<IProgressBarControlData>(panel, WidgetID{kDriverBuild.prefix + kProgressBarWidget});
        return control ? control->GetValue() : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        Open(kOnePage, 1, 3);
        Work().showProgress = 1;
        Work().recordsDone = 0;  // the first merge opens the progress at 0
        CloseProgressDialogs();
        merge.recordsPerBatch = c.recordsPerBatch;
        merge.omittedPages = c.flags.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{0, 0, 0};
        merge.omittedFlags = c.flags;
        merge.failMergeFrom = c.failMergeFrom;
        merge.merged.clear();
        merge.calls.clear();
        Work().failure = 0;
        const auto before = hosttest::Snapshot(doc->DB());
        const std::string path = Path(c.file);
        uint8_t cancel = 9;
        PrintRecordsToPostScript(3, true, path, true, &cancel);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(MergedFirsts(), c.merged);
        EXPECT_EQ(hosttest::Snapshot(doc->DB()), before);
        EXPECT_EQ(merge.Count(586), c.ended);
        EXPECT_EQ(GetExportMerge().batchSequence, nullptr);
        EXPECT_EQ(GetExportState().active, 0);
        EXPECT_FALSE(GetExportState().mergeRecords);
        if (c.printed < 0) {
            EXPECT_NE(Work().failure, 0);
            continue;
        }
        EXPECT_EQ(Work().failure, 0);
        EXPECT_EQ(Work().pagesPrinted, c.printed);
        EXPECT_EQ(Work().pageSetsDone, 3);
        if (c.words) {
            EXPECT_EQ(printtest::WordsOf(path), c.words);
        }
        if (c.percent >= 0) {
            EXPECT_EQ(bar(), c.percent);
        }
    }
    CloseProgressDialogs();
}

}  // namespace
