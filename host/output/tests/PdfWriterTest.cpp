// The streaming PDF writer on its own: numbers in every locale, pages and
// forms written as they end, one object per form however often it is
// placed, the information dictionary with a fixed date, no file left by an
// unfinished writer, and the page boxes of the export settings.
#include <clocale>

#include "OutputTestSupport.h"
#include "IPDFExportPrefs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PDFExportSettings.h"
#include "PdfNumbers.h"
#include "PdfPort.h"
#include "PdfWriter.h"

using namespace outputtest;
using namespace host::pdf;

namespace {

void Square(PdfPort& port, double x, double y, double size) {
    port.MoveTo(PMPoint(x, y));
    port.LineTo(PMPoint(x + size, y));
    port.LineTo(PMPoint(x + size, y + size));
    port.LineTo(PMPoint(x, y + size));
    port.ClosePath();
    const PortColor cyan = PortColor::CMYK(1, 0, 0, 0);
    port.PaintPath(&cyan, nullptr, nullptr);
}

// The four numbers pdfinfo -box gives for `box`, single-spaced.
std::string Box(const std::string& info, const std::string& box) {
    const std::vector<std::string> words = Words(info);
    for (std::size_t i = 0; i + 4 < words.size(); ++i)
        if (words[i] == box) return words[i + 1] + " " + words[i + 2] + " " + words[i + 3] + " " + words[i + 4];
    return "";
}

PageBoxes Letter() {
    const PMRect page(0, 0, 612, 792);
    return PageBoxes{page, page, page, page};
}

TEST(PdfNumbers, AreWrittenTheSameInEveryLocale) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0, 4, "0"},           {-0.0, 4, "0"},        {12, 4, "12"},        {12.5, 4, "12.5"},
        {-3.25, 4, "-3.25"},   {1.0 / 3, 4, "0.3333"}, {0.00001, 4, "0"},   {-0.00001, 4, "0"},
        {1e12, 4, "1000000000"}, {2.5, 0, "2"},       {612.0001, 2, "612"}, {1234567.891, 2, "1234567.89"},
    };
    // A locale with a decimal comma changes nothing (when the system has one).
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) EXPECT_EQ(Number(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(Number(std::nan("")), "0");
    if (german) std::setlocale(LC_NUMERIC, "C");

    std::string s;
    AppendTextString(&s, "a (b) \\c");
    EXPECT_EQ(s, "(a \\(b\\) \\\\c)");
    s.clear();
    AppendTextString(&s, "Caf\xC3\xA9");
    EXPECT_EQ(s, "<FEFF00430061006600E9>");
    s.clear();
    AppendName(&s, "A B#(x)");
    EXPECT_EQ(s, "/A#20B#23#28x#29");
}

TEST(PdfWriter, WritesPagesAndOneObjectPerFormPlacedManyTimes) {
    hosttest::TestHost host(NoPlugIns());
    std::string pdf;
    WriterOptions options;
    options.compress = false;
    options.fixedDate = true;
    options.title = "Sommer K\xC3\xBC" "che";
    auto writer = PdfWriter::OpenMemory(&pdf, options);

    // A form written before any page, placed on two pages, twice on one.
    ASSERT_TRUE(writer->BeginForm(PMRect(0, 0, 50, 50)));
    {
        PdfPort port(*writer);
        Square(port, 0, 0, 50);
    }
    const int32_t form = writer->EndForm();
    ASSERT_GT(form, 0);
    const double at1[6] = {1, 0, 0, 1, 100, 100}, at2[6] = {1, 0, 0, 1, 300, 100};
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(writer->BeginPage(Letter()));
        PdfPort port(*writer);
        Square(port, 10 + page, 10, 20);
        if (page == 0) {
            EXPECT_TRUE(writer->PlaceForm(form, at1));
        }
        if (page != 2) {
            EXPECT_TRUE(writer->PlaceForm(form, at2));
        }
        ASSERT_TRUE(writer->EndPage());
    }
    EXPECT_FALSE(writer->PlaceForm(form + 1, at1));  // no page open, no such form
    std::string error;
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("forms.pdf");
    WriteFile(path, pdf);
    EXPECT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Count(pdf, "/Subtype /Form"), 1);
    EXPECT_EQ(Count(pdf, "/Fm1 Do"), 3);
    EXPECT_EQ(Count(pdf, "/Type /Page "), 3);
    EXPECT_NE(Tool({"pdfinfo", path}).find("Pages:           3"), std::string::npos);

    // The information dictionary: producer, title, the fixed date.
    const std::string info = Tool({"pdfinfo", "-isodates", path});
    EXPECT_NE(info.find("Title:           Sommer K\xC3\xBC" "che"), std::string::npos) << info;
    EXPECT_NE(info.find("Producer:        Corvane layout host"), std::string::npos) << info;
    EXPECT_NE(info.find("2000-01-01T00:00:00Z"), std::string::npos) << info;

    // With the fixed date the same pages give the same bytes.
    std::string again;
    auto second = PdfWriter::OpenMemory(&again, options);
    ASSERT_TRUE(second->BeginForm(PMRect(0, 0, 50, 50)));
    {
        PdfPort port(*second);
        Square(port, 0, 0, 50);
    }
    second->EndForm();
    for (int page = 0; page < 3; ++page) {
        second->BeginPage(Letter());
        PdfPort port(*second);
        Square(port, 10 + page, 10, 20);
        if (page == 0) second->PlaceForm(form, at1);
        if (page != 2) second->PlaceForm(form, at2);
        second->EndPage();
    }
    ASSERT_TRUE(second->Close(&error));
    EXPECT_EQ(again, pdf);
}

TEST(PdfWriter, ASpotColourIsOneSeparationWithItsCmykAlternate) {
    hosttest::TestHost host(NoPlugIns());
    std::string pdf;
    WriterOptions options;
    options.compress = false;
    auto writer = PdfWriter::OpenMemory(&pdf, options);
    PortColor spot;
    spot.space = PortColor::kSpot;
    spot.name = "Brand Orange";
    spot.v[1] = 0.6;
    spot.v[2] = 1;
    spot.tint = 0.5;
    const PortStroke line;
    for (int page = 0; page < 2; ++page) {
        writer->BeginPage(Letter());
        PdfPort port(*writer);
        port.MoveTo(PMPoint(10, 10));
        port.LineTo(PMPoint(100, 10));
        port.LineTo(PMPoint(100, 100));
        port.ClosePath();
        port.PaintPath(&spot, &spot, &line);
        writer->EndPage();
    }
    std::string error;
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("spot.pdf");
    WriteFile(path, pdf);
    EXPECT_TRUE(QpdfChecks(path));
    EXPECT_EQ(Count(pdf, "[/Separation /Brand#20Orange /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] "
                         "/C1 [ 0 0.6 1 0 ] /N 1 >>]"),
              1);
    EXPECT_EQ(Count(pdf, "/CS1 cs 0.5 scn\n/CS1 CS 0.5 SCN\nB\n"), 2);
    EXPECT_EQ(Count(pdf, "/ColorSpace << /CS1 "), 2);
}

TEST(PdfWriter, MisuseIsReportedAndAnUnfinishedFileIsNeverLeft) {
    hosttest::TestHost host(NoPlugIns());
    const std::string path = TempPath("unfinished/unfinished.pdf");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::string error;
    {
        auto writer = PdfWriter::OpenFile(path, WriterOptions(), &error);
        ASSERT_TRUE(writer) << error;
        writer->BeginPage(Letter());
        EXPECT_FALSE(writer->BeginPage(Letter()));  // one page at a time
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::path(path).parent_path()));

    auto writer = PdfWriter::OpenFile(path, WriterOptions(), &error);
    ASSERT_TRUE(writer);
    writer->BeginPage(Letter());
    EXPECT_FALSE(writer->Close(&error));  // a page still open
    EXPECT_NE(error.find("page"), std::string::npos);

    EXPECT_FALSE(PdfWriter::OpenFile(TempPath("no/such/folder/x.pdf"), WriterOptions(), &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);

    // A good file appears whole under its name, and passes the checks.
    auto good = PdfWriter::OpenFile(path, WriterOptions(), &error);
    good->BeginPage(Letter());
    good->EndPage();
    ASSERT_TRUE(good->Close(&error)) << error;
    EXPECT_TRUE(QpdfChecks(path));
    EXPECT_EQ(PdfText(path), "\f");
}

TEST(PdfExportSettings, BleedsGrowTheMediaAndBleedBoxesAroundTheTrimBox) {
    hosttest::TestHost host(NoPlugIns());
    struct Case {
        double bleed;
        const char* media;
        const char* trim;
    } cases[] = {
        {9, "0.00 0.00 630.00 810.00", "9.00 9.00 621.00 801.00"},
        {0, "0.00 0.00 612.00 792.00", "0.00 0.00 612.00 792.00"},
    };
    for (const Case& c : cases) {
        PDFExportSettings settings;
        settings.bleedTop = settings.bleedBottom = settings.bleedInside = settings.bleedOutside = c.bleed;
        const PDFExportSettings::Boxes boxes = settings.PageBoxes(612, 792);
        std::string pdf;
        auto writer = PdfWriter::OpenMemory(&pdf, WriterOptions());
        writer->BeginPage(PageBoxes{boxes.media, boxes.bleed, boxes.trim, boxes.crop});
        writer->EndPage();
        std::string error;
        ASSERT_TRUE(writer->Close(&error));
        const std::string path = TempPath("boxes.pdf");
        WriteFile(path, pdf);
        EXPECT_TRUE(QpdfChecks(path));
        const std::string info = Tool({"pdfinfo", "-box", path});
        EXPECT_EQ(Box(info, "MediaBox:"), c.media);
        EXPECT_EQ(Box(info, "BleedBox:"), c.media);
        EXPECT_EQ(Box(info, "TrimBox:"), c.trim);
        EXPECT_EQ(Box(info, "CropBox:"), c.trim);
    }
}

TEST(PdfExportSettings, EachSessionStartsFromTheDefaultsOnItsOwnInterface) {
    for (int i = 0; i < 3; ++i) {
        hosttest::TestHost host(NoPlugIns());
        InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
        ASSERT_TRUE(prefs) << "session " << i;
        EXPECT_EQ(prefs->Get().bleedTop, 0) << "session " << i;
        PDFExportSettings changed = prefs->Get();
        changed.bleedTop = 5;
        prefs->Set(changed);
        EXPECT_EQ(prefs->Get().bleedTop, 5);
    }
}

TEST(PdfExportSettings, ACopyIsBoundToItsDocumentAndGivesThePreRenderSettings) {
    hosttest::TestHost host(NoPlugIns());
    hosttest::DocumentFixture doc;
    InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->Get().bleedTop, 0);
    PDFExportSettings session = prefs->Get();
    session.bleedTop = 9;
    session.bleedOutside = 4.5;
    session.compatibility = 13;
    prefs->Set(session);
    const PDFExportSettings copy = prefs->Get().BoundTo(UIDRef(doc.DB(), doc.DB()->GetRootUID()));
    session.bleedTop = 1;
    prefs->Set(session);  // the copy keeps its own values
    EXPECT_EQ(copy.bleedTop, 9);
    EXPECT_EQ(copy.compatibility, 13);
    EXPECT_EQ(copy.document.GetDataBase(), doc.DB());
    prefs->Set(copy);  // the session's settings are bound to no document
    EXPECT_EQ(prefs->Get().document, UIDRef::gNull);
    EXPECT_EQ(prefs->Get().bleedTop, 9);

    int32_t distances[4];
    int16_t setting = -1;
    copy.PreRenderSettings(distances, &setting);
    EXPECT_EQ(std::vector<int32_t>(distances, distances + 4), std::vector<int32_t>({9 * 65536, 0, 0, 4 * 65536 + 32768}));
    EXPECT_EQ(setting, 0);
    PDFExportSettings marks = copy;
    marks.cropMarks = true;
    marks.PreRenderSettings(distances, &setting);
    EXPECT_EQ(setting, 1);
    // The document's bleed (none yet) replaces the given bleeds.
    marks.useDocumentBleed = true;
    marks.PreRenderSettings(distances, &setting);
    EXPECT_EQ(distances[0], 0);
}

}  // namespace
