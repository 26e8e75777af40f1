// The bundled price-list job, end to end: the demo runner prepares it in a
// run folder of the test's own home, starts the real plug-ins and sends the
// job over the bus; the PDF, the status file, the job log and the source
// document are then checked with qpdf and poppler's tools.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ExampleTestSupport.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

struct ImageRow {
    int page, object, width, height;
};
// pdfimages -list: page num type width height color comp bpc enc interp object ID ...
std::vector<ImageRow> Images(const std::string& pdf) {
    std::vector<ImageRow> rows;
    std::istringstream in(Shell("pdfimages -list " + Quote(pdf)).output);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream cols(line);
        ImageRow r{};
        std::string type, color, enc, interp;
        int num = 0, comp = 0, bpc = 0, generation = 0;
        if (cols >> r.page >> num >> type >> r.width >> r.height >> color >> comp >> bpc >> enc >> interp >> r.object >>
            generation)
            rows.push_back(r);
    }
    return rows;
}

TEST_F(ExampleJob, ThePriceListBecomesOnePageARecordWithItsTextsPriceKeywordAndPicture) {
    const Outcome r = Demo();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_LT(r.seconds, 60) << "the 10-record job must run well under a minute";
    const std::string pdf = r.Line("PDF: ");
    const std::string status = r.Line("Status file: ");
    const std::string report = r.Line("Report: ");
    ASSERT_FALSE(pdf.empty()) << r.output;
    ASSERT_FALSE(status.empty()) << r.output;
    ASSERT_FALSE(report.empty()) << r.output;

    const Outcome check = Shell("qpdf --check " + Quote(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(PageCount(pdf), 10);  // 10 records x 1 page

    // Page 3 is record 3: its texts, its price in the price style ("$"
    // before it) and its record-number keyword.
    const std::string page3 = PageText(pdf, 3);
    for (const char* expected : {"Cedar Chest", "Lined with cedar", "Made in Bath", "Price $129.95", "Record 3 of"})
        EXPECT_NE(page3.find(expected), std::string::npos) << expected << " not on page 3:\n" << page3;
    EXPECT_EQ(page3.find("Product name"), std::string::npos) << page3;
    // Record 2's description keeps its embedded line end, record 1 its comma.
    EXPECT_NE(PageText(pdf, 1).find("Three legs, oiled"), std::string::npos);
    EXPECT_NE(PageText(pdf, 2).find("with two brackets"), std::string::npos);

    // Record 3's picture is cedar.jpg (56 x 42); the four pictures are
    // written once each though the ten records show them ten times.
    std::set<int> objects;
    int onPage3 = 0;
    const auto images = Images(pdf);
    for (const ImageRow& image : images) {
        objects.insert(image.object);
        if (image.page == 3) {
            ++onPage3;
            EXPECT_EQ(image.width, 56);
            EXPECT_EQ(image.height, 42);
        }
    }
    EXPECT_EQ(onPage3, 1);
    EXPECT_EQ(images.size(), 10u);
    EXPECT_EQ(objects.size(), 4u);

    // The status file ends in the final session state.
    const std::string state = Read(status);
    EXPECT_NE(state.find("<sessionstate"), std::string::npos) << state;
    EXPECT_NE(state.find("error=\"0\""), std::string::npos) << state;
    EXPECT_NE(state.find("percentcomplete=\"100\""), std::string::npos) << state;

    // The working copy was rolled back: the source document is as it was.
    EXPECT_NE(r.output.find("Source document unchanged"), std::string::npos) << r.output;
    EXPECT_EQ(Read(run / "source-before.json"), Read(run / "source-after.json"));
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());

    // No modal alert in an automated job; the messages went to the job log.
    EXPECT_NE(r.output.find(", 0 alerts shown"), std::string::npos) << r.output;
    EXPECT_FALSE(Read(report).empty());
}

TEST_F(ExampleJob, ACancelInTheResponseFileEndsTheJobThroughTheCancelRoute) {
    const Outcome r = Demo("--cancel-at 30");
    ASSERT_EQ(r.exitCode, 3) << r.output;
    const std::string log = Read(r.Line("Report: "));
    EXPECT_NE(log.find("cancel"), std::string::npos) << log;
    // The partial output is not delivered as a finished PDF, and nothing is
    // left in "TempFiles".
    EXPECT_TRUE(r.Line("PDF: ").empty()) << r.output;
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
    const std::string state = Read(r.Line("Status file: "));
    EXPECT_EQ(state.find("percentcomplete=\"100\""), std::string::npos) << state;
}

TEST_F(ExampleJob, AMissingPictureIsLoggedAndTheJobFinishesWithItsRecordLeftOut) {
    const fs::path job = CopyOfExample("York,39.90,birch.png", "York,39.90,missing-shelf.png");
    const Outcome r = Demo("--job " + Quote(job.string()));
    ASSERT_EQ(r.exitCode, 2) << r.output;  // finished, with a record left out
    // The record with the problem is left out of the output (the default
    // for records with problems); the other nine are written.
    const std::string pdf = r.Line("PDF: ");
    EXPECT_EQ(PageCount(pdf), 9);
    EXPECT_EQ(Shell("qpdf --check " + Quote(pdf)).exitCode, 0);
    EXPECT_EQ(PageText(pdf, 2).find("Birch Shelf"), std::string::npos);
    const std::string log = Read(r.Line("Report: "));
    // The job log names the record and its problem.
    EXPECT_NE(log.find("Record 2, in job price-list, contained"), std::string::npos) << log;
    EXPECT_NE(log.find("missing variable picture"), std::string::npos) << log;
    EXPECT_NE(r.output.find(", 0 alerts shown"), std::string::npos) << r.output;
}

// The interactive variant: the PDF output chosen from the merge plug-in's
// menu, the driver's set-up dialog (pre-rendering off), the save chooser,
// the export dialog and the job report answered by the example's UI script,
// writes the same pages as the automated job.
TEST_F(ExampleJob, TheJobChosenFromTheMenuWritesTheSamePagesAsTheAutomatedOne) {
    const fs::path automatedRun = run;
    const Outcome automated = Demo();
    ASSERT_EQ(automated.exitCode, 0) << automated.output;
    run = home / "menu-run";
    const Outcome menu =
        Demo("--from-menu " + Quote((fs::path(EXAMPLES_DIR) / "price-list" / "menu-run.json").string()));
    ASSERT_EQ(menu.exitCode, 0) << menu.output;
    EXPECT_NE(menu.output.find("UI script steps not used: 0"), std::string::npos) << menu.output;
    EXPECT_NE(menu.output.find(", 0 alerts shown"), std::string::npos) << menu.output;
    const std::string a = automated.Line("PDF: "), m = menu.Line("PDF: ");
    ASSERT_FALSE(m.empty()) << menu.output;
    EXPECT_EQ(Shell("qpdf --check " + Quote(m)).exitCode, 0);
    ASSERT_EQ(PageCount(m), PageCount(a));
    for (int page = 1; page <= PageCount(a); ++page) EXPECT_EQ(PageText(m, page), PageText(a, page)) << page;
    EXPECT_NE(PageText(m, 3).find("Price $129.95"), std::string::npos);
    // The report the user was shown is printed with the paths.
    const std::size_t report = menu.output.find("Job report:\n");
    ASSERT_NE(report, std::string::npos) << menu.output;
    EXPECT_NE(menu.output.find("No errors", report), std::string::npos) << menu.output;
    EXPECT_NE(menu.output.find(fs::path(m).filename().string(), report), std::string::npos) << menu.output;
    run = automatedRun;
}

// Cancelled in the data-file check or in the driver's set-up dialog, the
// job stops inside one idle call: the run ends at once without output, not
// at its timeout.
TEST_F(ExampleJob, AJobCancelledInTheSetUpDialogEndsAtOnceWithoutOutput) {
    const char* const scripts[] = {
        R"([ { "dialog": 311, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])",
        R"([ { "dialog": 311, "do": [ { "press": "kOKButtonWidgetID" } ] },
             { "dialog": 260, "plugin": "0x178C00", "do": [ { "press": "kCancelButtonWidgetID" } ] } ])",
    };
    int n = 0;
    for (const char* steps : scripts) {
        SCOPED_TRACE(steps);
        const fs::path script = home / ("cancel-run-" + std::to_string(++n) + ".json");
        std::ofstream(script) << steps;
        run = home / ("cancelled-run-" + std::to_string(n));
        const Outcome r = Demo("--from-menu " + Quote(script.string()));
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_LT(r.seconds, 30.0);
        EXPECT_NE(r.output.find("UI script steps not used: 0"), std::string::npos) << r.output;
        EXPECT_TRUE(r.Line("PDF: ").empty()) << r.output;
    }
}

// Output kind 5 as a user sets it up: the job's frame at the foot of the
// page is made a file-name control box with the merge plug-in's menu action
// and its type picker, the PDF output is chosen from the menu and the
// set-up dialog's output kind is "one file per page set". The set-up passes
// (the document has its box), and each record's page goes into a file of
// its own named by the box's merged text.
TEST_F(ExampleJob, OneFilePerPageSetNamedByTheFileNameControlBox) {
    const fs::path example = ExampleWith("name-box");
    const Outcome r = Demo("--job " + Quote((example / "job.json").string()) + " --from-menu " +
                           Quote((example / "menu-run.json").string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("UI script steps not used: 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(", 0 alerts shown"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("file-name control box"), std::string::npos) << r.output;

    const char* names[] = {"Alder Stool", "Birch Shelf", "Cedar Chest", "Maple Desk",  "Alder Bench",
                           "Birch Tray",  "Cedar Box",   "Maple Board", "Alder Frame", "Birch Lamp"};
    std::map<std::string, std::string> files;  // file name -> path
    for (const std::string& pdf : r.Lines("PDF: ")) files[fs::path(pdf).filename().string()] = pdf;
    ASSERT_EQ(files.size(), 10u) << r.output;
    for (int record = 1; record <= 10; ++record) {
        const std::string name = names[record - 1];
        SCOPED_TRACE(name);
        const auto it = files.find(name + ".pdf");
        ASSERT_NE(it, files.end()) << ::testing::PrintToString(files);
        const Outcome check = Shell("qpdf --check " + Quote(it->second));
        EXPECT_EQ(check.exitCode, 0) << check.output;
        EXPECT_EQ(PageCount(it->second), 1);
        // The job's PDF/VT choice (without parts, which one file per page set
        // has not) makes every file PDF/X-4, split as it is.
        const Outcome rules = Shell("python3 " + Quote(PDF_RULES) + " --standard pdf/x-4 " + Quote(it->second));
        EXPECT_EQ(rules.output, "");
        // The record's own page; the box itself does not print.
        const std::string text = PageText(it->second, 1);
        EXPECT_NE(text.find("Record " + std::to_string(record) + " of"), std::string::npos) << text;
        EXPECT_NE(text.find(name), std::string::npos) << text;
        EXPECT_EQ(text.find(name, text.find(name) + name.size()), std::string::npos) << text;
    }
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
}

// Another program cuts the job's data file to half its length while the job
// runs (the runner does it once the status file reports 30 %): the job ends
// as failed, with the record engine's message for a data file that cannot
// be read in the job log, delivers no PDF and does not crash. The example's
// own data file is left as it is (the runner cuts a copy). The merge of the
// batch after the cut stops on the read; a driver that took the stop for
// the end of the data would deliver the records before it as a whole job.
TEST_F(ExampleJob, ADataFileCutWhileTheJobRunsEndsTheJobAsFailedWithTheDataReadMessage) {
    const std::string bundled = Read(fs::path(EXAMPLES_DIR) / "price-list" / "data.csv");
    const Outcome r = Demo("--cut-data-at 30");
    EXPECT_EQ(r.exitCode, 1) << r.output;  // a failed job, not a signal
    EXPECT_NE(r.output.find("Data file cut to"), std::string::npos) << r.output;
    const std::string log = Read(r.Line("Report: "));
    EXPECT_NE(log.find("The data file cannot be read. Check that it is still in its place and that no other "
                       "application holds it."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("No errors"), std::string::npos) << log;
    EXPECT_TRUE(r.Line("PDF: ").empty()) << r.output;
    const std::string state = Read(r.Line("Status file: "));
    EXPECT_EQ(state.find("error=\"0\""), std::string::npos) << state;
    EXPECT_EQ(state.find("percentcomplete=\"100\""), std::string::npos) << state;
    EXPECT_TRUE(Leftovers().empty()) << ::testing::PrintToString(Leftovers());
    EXPECT_EQ(Read(fs::path(EXAMPLES_DIR) / "price-list" / "data.csv"), bundled);
}

// A print-ready PDF/VT file: the rule checker finds no broken PDF/X-4 or
// PDF/VT-1 rule, qpdf and Ghostscript (stopping on any error) read it,
// pdfinfo and mutool show the version keys of its metadata, and each record is one
// document part holding its page.
void ExpectPdfVt(const std::string& pdf, int records) {
    ASSERT_FALSE(pdf.empty());
    const Outcome rules = Shell("python3 " + Quote(PDF_RULES) + " --standard pdf/vt-1 " + Quote(pdf));
    EXPECT_EQ(rules.exitCode, 0) << rules.output;
    EXPECT_EQ(rules.output, "");
    const Outcome check = Shell("qpdf --check " + Quote(pdf));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const Outcome gs = Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -dPDFSTOPONERROR -sDEVICE=nullpage " + Quote(pdf));
    EXPECT_EQ(gs.exitCode, 0) << gs.output;
    EXPECT_EQ(gs.output, "");
    const std::string meta = Shell("pdfinfo -meta " + Quote(pdf)).output;
    EXPECT_NE(meta.find("<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("<pdfvtid:GTS_PDFVTVersion>PDF/VT-1</pdfvtid:GTS_PDFVTVersion>"), std::string::npos) << meta;
    // MuPDF reads the same metadata stream from the catalogue.
    const Outcome mutool = Shell("mutool show -b " + Quote(pdf) + " trailer/Root/Metadata");
    EXPECT_EQ(mutool.exitCode, 0) << mutool.output;
    for (const char* key : {"<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>",
                            "<pdfvtid:GTS_PDFVTVersion>PDF/VT-1</pdfvtid:GTS_PDFVTVersion>", "<pdfvtid:GTS_PDFVTModDate>"})
        EXPECT_NE(mutool.output.find(key), std::string::npos) << key << "\n" << mutool.output;
    std::string parts;
    for (int record = 1; record <= records; ++record) parts += std::to_string(record) + "\n";
    EXPECT_EQ(Shell("python3 " + Quote(PDF_RULES) + " --records " + Quote(pdf)).output, parts);
}

TEST_F(ExampleJob, APdfVtJobChosenInTheJobDescriptionIsPdfVt1WithAPartPerRecord) {
    const fs::path job = CopyOfExampleWith("job.json", [](std::string& text) {
        text.replace(text.find("\"name\": \"price-list\""), 20, "\"name\": \"price-list\", \"standard\": \"pdf/vt-1\"");
    });
    const Outcome r = Demo("--job " + Quote(job.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ExpectPdfVt(r.Line("PDF: "), 10);
    EXPECT_EQ(PageCount(r.Line("PDF: ")), 10);
    EXPECT_NE(PageText(r.Line("PDF: "), 3).find("Price $129.95"), std::string::npos);
}

TEST_F(ExampleJob, APdfVtJobChosenInTheSetUpDialogIsPdfVt1WithAPartPerRecord) {
    const fs::path example = ExampleWith("pdf-vt");
    const Outcome r = Demo("--from-menu " + Quote((example / "menu-run.json").string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("UI script steps not used: 0"), std::string::npos) << r.output;
    ExpectPdfVt(r.Line("PDF: "), 10);
}

// Plain PDF, as every file was before the standards: the checker lists what
// a print workflow would refuse.
TEST_F(ExampleJob, ThePlainPdfOfAJobBreaksThePrintRulesTheCheckerLists) {
    const fs::path job = CopyOfExampleWith("job.json", [](std::string& text) {
        text.replace(text.find("\"name\": \"price-list\""), 20, "\"name\": \"price-list\", \"standard\": \"none\"");
    });
    const Outcome r = Demo("--job " + Quote(job.string()));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string pdf = r.Line("PDF: ");
    EXPECT_EQ(Shell("qpdf --check " + Quote(pdf)).exitCode, 0);
    const Outcome rules = Shell("python3 " + Quote(PDF_RULES) + " --standard pdf/vt-1 " + Quote(pdf));
    EXPECT_EQ(rules.exitCode, 1) << rules.output;
    for (const char* rule : {"header:", "id:", "xmp:", "info: /Trapped", "intent:", "rgb:", "dpart:"})
        EXPECT_NE(("\n" + rules.output).find(std::string("\n") + rule), std::string::npos) << rule << "\n" << rules.output;
    EXPECT_EQ(Shell("pdfinfo -meta " + Quote(pdf)).output.find("GTS_PDFXVersion"), std::string::npos);
}

TEST_F(ExampleJob, AJobDescriptionThatLeavesItsFolderIsRefused) {
    const fs::path job = CopyOfExample("k1,", "k1,");
    std::string text = Read(job);
    text.replace(text.find("\"data.csv\""), 10, "\"../../etc/passwd\"");
    std::ofstream(job, std::ios::trunc) << text;
    const Outcome r = Demo("--job " + Quote(job.string()));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("dataFile: must be a relative path"), std::string::npos) << r.output;
}

}  // namespace
