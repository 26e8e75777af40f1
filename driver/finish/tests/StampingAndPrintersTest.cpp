// Text stamping for outside clients (selector 1295) and the printer list.
#include "FinishTestSupport.h"

#include "PdfTextStamping.h"
#include "StampJob.h"
#include "PrinterPopup.h"

#include <qpdf/QPDF.hh>

#include <regex>
#include <sys/stat.h>

using namespace finishtest;

namespace {

// SetUp writes a two-page numbered PDF, in.pdf, into the test's folder. Most tests send a job
// through Stamp and then compare three things: the status in the reply, the lines in driverLog,
// and the file itself, by its text or byte for byte.
class StampTest : public FinishTest {
protected:
    std::string input;
    void SetUp() override {
        FinishTest::SetUp();
        input = (folder / "in.pdf").string();
        WriteNumberedPdf(input, 2);
    }
    // Sends 1295 as an outside client does; the reply status.
    int16_t Stamp(const char* in, const char* json, const char* out) {
        // Value-initialised, so the parameters that are not set below go out as zero.
        ModuleArgsRecord args{};
        args.param[0] = const_cast<char*>(in);
        args.param[1] = const_cast<char*>(json);
        // The strings are told apart by position: input path, job text, output path. An empty or a
        // null output path both mean that the input itself is replaced; the tests below use the
        // two forms.
        args.param[2] = const_cast<char*>(out);
        // 99 is neither of the two expected answers, 0 and -1, so a handler that never writes the
        // status cannot look like a success or a refusal.
        int16_t status = 99;
        // The send succeeds even for a job that is refused; the outcome of the job comes back in
        // status alone.
        EXPECT_EQ(Send(1295, &status, &args), 0);
        return status;
    }
    // Counts the named XObjects in the resources of a page numbered from 1, hence the minus one
    // for the index. A page without an /XObject dictionary counts as 0.
    static int Overlays(const std::string& path, int page) {
        QPDF pdf;
        pdf.processFile(path.c_str());
        QPDFObjectHandle handle = pdf.getAllPages()[page - 1];
        auto xobjects = handle.getKey("/Resources").getKey("/XObject");
        return xobjects.isDictionary() ? static_cast<int>(xobjects.getKeys().size()) : 0;
    }
};

// Finds the first place where the word stands on page 1 and gives its box as left, top, right,
// bottom in points, measured from the top of the page. The word goes into the pattern as it is, so
// it must hold no regex characters. When it is not found, box keeps its old contents.
bool WordBox(const std::string& path, const std::string& word, double box[4]) {
    const std::string xml = RunCommand("pdftotext -bbox -f 1 -l 1 '" + path + "' - 2>/dev/null");
    std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">" + word + "</word>");
    std::smatch m;
    if (!std::regex_search(xml, m, re)) return false;
    // m[0] is the whole match, so the four numbers are groups 1 to 4.
    for (int i = 0; i < 4; ++i) box[i] = std::stod(m[i + 1]);
    return true;
}

}  // namespace

TEST_F(StampTest, AVersionOneItemWithOnlyAValueIsWrittenAt72x72OverTheInput) {
    struct stat before{};
    ::stat(input.c_str(), &before);
    ASSERT_EQ(Stamp(input.c_str(), R"({"version":1,"text":[{"type":"text-single","value":"Hello"}]})", ""), 0);
    ASSERT_TRUE(QpdfCheckPasses(input));
    double box[4];
    ASSERT_TRUE(WordBox(input, "Hello", box));
    EXPECT_NEAR(box[0], 72, 2);
    // box[3] is the bottom of the word's box, which leaves room for descenders under the baseline;
    // that is why the tolerance is 6 here and 2 for the left edge.
    EXPECT_NEAR(box[3], 72, 6);  // the baseline at 72 from the top
    // The page's own text must survive: the stamp is laid over the page and does not replace it.
    EXPECT_NE(PdfText(input).find("Page 1"), std::string::npos);
    // Written through a temporary file and a rename: a new file, nothing left beside it.
    struct stat after{};
    ::stat(input.c_str(), &after);
    // The inode tells the two apart: rewriting the file in place would have kept the number.
    EXPECT_NE(before.st_ino, after.st_ino);
    for (auto& e : fs::directory_iterator(folder)) EXPECT_EQ(e.path().string().find("in.pdf."), std::string::npos);
    EXPECT_TRUE(alerts.empty() && driverLog.empty());
}

TEST_F(StampTest, ItemsOnPagesTwoTwoOneOpenPageTwoOnceAndWriteToTheOutputPath) {
    const std::string out = (folder / "out.pdf").string();
    const char* job = R"({"version":1,"text":[
        {"page":2,"type":"text-single","value":"A","pos":{"x":100,"y":200}},
        {"page":2,"type":"ftext-single","value":"B","fName":"DejaVu Sans","fSize":14,"fStyle":"Bold",
         "bBox":{"left":100,"right":300,"top":300,"bottom":400},"align":"right"},
        {"page":1,"type":"text-single","value":"C"}]})";
    const std::string original = Read(input);
    ASSERT_EQ(Stamp(input.c_str(), job, out.c_str()), 0);
    ASSERT_TRUE(QpdfCheckPasses(out));
    // With an output path of its own, the job must leave the input as it was.
    EXPECT_EQ(Read(input), original);
    // Two items on page 2 share one overlay. Opening the page again for the second item would give
    // 2.
    EXPECT_EQ(Overlays(out, 2), 1);
    EXPECT_EQ(Overlays(out, 1), 1);
    const std::string page2 = RunCommand("pdftotext -f 2 -l 2 '" + out + "' -");
    EXPECT_NE(page2.find("A"), std::string::npos);
    EXPECT_NE(page2.find("B"), std::string::npos);
}

TEST_F(StampTest, StyleWordsGiveTheirBits) {
    // The weight fills the bits from 20 up: bold is 700, or 0x2BC, giving 0x2BC00000, and italic
    // adds bit 0. The width sits from bit 8: condensed is 3, so a light (300, or 0x12C) condensed
    // style is 0x12C00300. Upper and lower case and the order of the words make no difference.
    // Extralight and extrabold must not be taken for light and bold, nor the doubled underline for
    // the plain one, whose value 4 is absent from 0x28.
    struct Case {
        int row;
        const char* style;
        uint32_t bits;
    } cases[] = {
        {1, "Bold Italic", 0x2BC00001},
        {2, "SemiBold", 0x25800000},
        {3, "condensed light", 0x12C00300},
        {4, "", 0},
        {5, "DoubledUnderline Strike", 0x28},
        {6, "underline extrabold", 0x32000004},
        {7, "UltraExpanded UltraBlack oblique", 0x3E800901},
        {8, "extralight semicondensed", 0x0C800400},
    };
    for (const Case& c : cases) EXPECT_EQ(StampStyleBits(c.style), c.bits) << c.row;
}

TEST_F(StampTest, BadJobsAnswerMinusOneAndLeaveTheFileByteForByte) {
    const std::string original = Read(input);
    // Rows 1, 2 and 4 each log one message, the last one quoting the job text. Row 3 is well
    // formed but of version 2, and is refused without a word.
    struct Case {
        int row;
        const char* json;
        const char* message;  // the alert, or null
    } cases[] = {
        {1, R"({"text":[{"type":"text-single"}]})", "KVTModifyPDFFile(): JSON object missing member 'version'."},
        {2, R"({"version":1})", "KVTModifyPDFFile(): JSON object missing member 'text'."},
        {3, R"({"version":2,"text":[{"type":"text-single"}]})", nullptr},
        {4, R"({"version":1,"text":[)", "KVTModifyPDFFile: json parse error - {\"version\":1,\"text\":["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The log keeps growing within a test, so it is emptied for each row; otherwise the count
        // of one below would fail from the second message on.
        driverLog.clear();
        EXPECT_EQ(Stamp(input.c_str(), c.json, nullptr), -1);
        EXPECT_EQ(Read(input), original);
        if (c.message) {
            ASSERT_EQ(driverLog.size(), 1u);
            EXPECT_EQ(driverLog[0], c.message);
        } else {
            EXPECT_TRUE(driverLog.empty());
        }
    }
}

TEST_F(StampTest, AFailedCloseIsReportedAndLeavesTheInputByteForByte) {
    const std::string original = Read(input);
    // Taken before the job, so that a document left open on the failure path shows up as a higher
    // count at the end.
    const size_t openBefore = OpenFileCount();
    int16_t status = 0;
    {
        // The inner block ends the life of this object before the checks, which read the input and
        // list the folder.
        FullDestination full(64);
        status = Stamp(input.c_str(), R"({"version":1,"text":[{"type":"text-single","value":"Hello"}]})", nullptr);
    }
    EXPECT_EQ(status, -1);
    ASSERT_EQ(driverLog.size(), 1u);
    EXPECT_EQ(driverLog[0], "Unable to open destination file. Error creating the PDF output file.");
    EXPECT_EQ(Read(input), original);
    EXPECT_EQ(Files(folder.string()), (std::vector<std::string>{"in.pdf", "out"})) << "a temporary file was left";
    EXPECT_EQ(OpenFileCount(), openBefore) << "a PDF document stayed open after the failure";
}

TEST_F(StampTest, APageOutsideTheFileIsReportedAndSkipped) {
    // The file has two pages, so page 3 lies past its end and page 0 before its start. Each logs
    // one line, while the item for page 1 is still stamped and the status stays 0.
    ASSERT_EQ(Stamp(input.c_str(),
                    R"({"version":1,"text":[{"page":3,"type":"text-single","value":"X"},
                                           {"page":0,"type":"text-single","value":"Y"},
                                           {"page":1,"type":"text-single","value":"Z"}]})",
                    nullptr),
              0);
    EXPECT_EQ(driverLog.size(), 2u);
    ASSERT_TRUE(QpdfCheckPasses(input));
    const std::string text = PdfText(input);
    EXPECT_NE(text.find("Z"), std::string::npos);
    EXPECT_EQ(text.find("X"), std::string::npos);
}

TEST_F(StampTest, PathsAClientMayNotUseAreRefused) {
    const std::string original = Read(input);
    const std::string notPdf = (folder / "note.txt").string();
    { std::ofstream(notPdf) << "hello"; }
    // The folder must exist: row 4 names it as the output, and row 6 climbs out through it. There
    // dir/.. is the test's folder and the next .. its parent, so the file would land beside the
    // folder.
    fs::create_directories(folder / "dir");
    const char* job = R"({"version":1,"text":[{"type":"text-single","value":"V"}]})";
    struct Case {
        int row;
        std::string in, out;
    } cases[] = {
        {1, notPdf, ""},                                   // not a PDF
        {2, (folder / "missing.pdf").string(), ""},       // no file
        {3, folder.string(), ""},                          // a folder
        {4, input, (folder / "dir").string()},             // output is a folder
        {5, input, "/etc/corvane-stamp.pdf"},              // outside every allowed folder
        {6, input, (folder / "dir/../../x.pdf").string()}, // leaves the folder
        {7, input, input},                                 // the input named as output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Rows 1 to 3 pass an empty output path, so what is refused there is the input; in rows 4
        // to 7 the input is good and the output is at fault.
        EXPECT_EQ(Stamp(c.in.c_str(), job, c.out.c_str()), -1);
    }
    EXPECT_EQ(Read(input), original);
    EXPECT_FALSE(fs::exists("/etc/corvane-stamp.pdf"));
    EXPECT_FALSE(fs::exists(folder.parent_path() / "x.pdf"));
    // Inside the input's folder, and inside the client's output folder.
    const fs::path client = folder.parent_path() / "client";
    fs::create_directories(client);
    // This folder is a sibling of the input's folder and so not covered by it; the setting is what
    // admits the second path below.
    Driver().clientOutputFolder = client.string();
    EXPECT_EQ(Stamp(input.c_str(), job, (folder / "dir/ok.pdf").string().c_str()), 0);
    EXPECT_EQ(Stamp(input.c_str(), job, (client / "ok.pdf").string().c_str()), 0);
    EXPECT_TRUE(QpdfCheckPasses((client / "ok.pdf").string()));
}

TEST_F(StampTest, AnOversizedJobIsRefused) {
    std::string json = R"({"version":1,"text":[)";
    // The comma goes before every item but the first, which keeps the JSON well formed, so the
    // refusal comes from the number of items and not from a parse error.
    for (int i = 0; i < 10001; ++i) json += std::string(i ? "," : "") + R"({"type":"none"})";
    json += "]}";
    const std::string original = Read(input);
    EXPECT_EQ(Stamp(input.c_str(), json.c_str(), nullptr), -1);
    EXPECT_EQ(Read(input), original);
}

TEST_F(FinishTest, ThePrinterListFindsTheDefaultAmongLocalAndConnectionPrinters) {
    struct Case {
        int row;
        std::vector<std::string> printers;
        std::string defaultPrinter;
        int error;
        int32_t expected;
    } cases[] = {
        {1, {"Local A", "Local B", "Connection C"}, "Connection C", 0, 2},
        {2, {"Local A", "Local B"}, "Local B", 0, 1},
        {3, {"Local A"}, "Elsewhere", 0, -1},
        {4, {"Local A"}, "", 0, -1},
        {5, {}, "Local A", 0, -1},
        {6, {"Local A"}, "Local A", 1001, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        printers.printers = c.printers;
        printers.defaultPrinter = c.defaultPrinter;
        printers.enumerationError = c.error;
        // The enumeration error is reported on standard output, so it is captured for each row; a
        // row without an error must print nothing.
        testing::internal::CaptureStdout();
        EXPECT_EQ(FillPrinterPopup(nullptr, WidgetID{0x178DCE}), c.expected);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.error ? "EnumPrinters failed: " + std::to_string(c.error) + "\n" : "");
    }
}

TEST_F(FinishTest, SendingToAnUnknownPrinterAnswersOneAtOnce) {
    printers.printers = {"Office"};
    // A Pascal string: the first byte is the length, 7 for Nowhere. The hex escape ends there
    // because N is no hex digit; a name starting with A to F would be drawn into the escape.
    unsigned char name[] = "\x07Nowhere";
    EXPECT_EQ(SendFileToPrinter((folder / "none.pdf").string(), nullptr, name, true), 1);
    // Both sends answer 1, so the job list tells them apart: the unknown printer starts no job,
    // the unreadable file starts one and finishes it.
    EXPECT_TRUE(printers.jobs.empty());
    // A file that cannot be read still ends the document it started.
    unsigned char office[] = "\x06Office";
    EXPECT_EQ(SendFileToPrinter((folder / "none.pdf").string(), nullptr, office, true), 1);
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_TRUE(printers.jobs[0].finished);
}

TEST(StampJobReader, DefaultsAlignmentWordsAndTheFontPair) {
    std::vector<StampItem> items;
    ASSERT_EQ(ParseStampJob(R"({"version":1,"text":[
        {"type":"text-single"},
        {"type":"ftext-single","align":"Center","bBox":{"left":1,"right":2,"top":3}},
        {"type":"ftext-single","align":"center","fName":"DejaVu Sans","fStyle":"bold"},
        {"type":"ftext-single","align":"justify","fName":"DejaVu Sans","fSize":9.5,"fStyle":"bold"},
        7]})", items),
              StampJobResult::Ok);
    // Five entries went in; the bare 7 is no object and is skipped without failing the job. The
    // check is an ASSERT because the lines below index the items.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].page, 1);
    EXPECT_EQ(items[0].value, "NO TEXT VALUE SPECIFIED!");
    EXPECT_EQ(items[0].kind, StampItem::Kind::Point);
    EXPECT_EQ(items[0].x, 72);
    EXPECT_EQ(items[0].y, 72);
    EXPECT_EQ(items[1].align, 0);  // "Center" is not "center"
    EXPECT_EQ(items[1].left, 72);  // an incomplete box gives the default
    // The box gave left, right and top but no bottom, so the whole box falls back to the default
    // and none of its three values is kept.
    EXPECT_EQ(items[1].bottom, 144);
    EXPECT_EQ(items[2].align, 1);
    EXPECT_FALSE(items[2].setsFont);  // no size: no font
    EXPECT_EQ(items[3].align, 3);
    // Name and size are both present here, and only such a pair sets the font.
    EXPECT_TRUE(items[3].setsFont);
    EXPECT_EQ(items[3].fontSize, 9.5);
    EXPECT_EQ(items[3].styleBits, 0x2BC00000u);
}
