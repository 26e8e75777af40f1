// The streaming PDF writer on its own: numbers in every locale, pages and
// forms written as they end, one object per form however often it is
// placed, the information dictionary with a fixed date, no file left by an
// unfinished writer, the page boxes of the export settings, and what keeps
// a long file small: object streams with a cross-reference stream, shared
// resource dictionaries, no object for a dropped form.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <csignal>
#include <cmath>
#include <random>

#include "OutputTestSupport.h"
#include "IPDFExportPrefs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PDFExportSettings.h"
#include "PdfDocumentParts.h"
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

    // Numbers of few places are written without the general conversion:
    // each must come out as the correctly rounded conversion writes it.
    // Near ties and values just off a short number are where a shortcut
    // would go wrong.
    const auto converted = [](double value, int decimals) {
        value = std::clamp(value, -1e9, 1e9);
        char buffer[48];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
        std::string text(buffer, end);
        if (text.find('.') != std::string::npos) {
            while (text.back() == '0') text.pop_back();
            if (text.back() == '.') text.pop_back();
        }
        return text == "-0" ? std::string("0") : text;
    };
    std::mt19937_64 random(62);
    std::uniform_int_distribution<int64_t> units(-2000000000, 2000000000);
    std::uniform_real_distribution<double> any(-1, 1);
    for (int decimals = 0; decimals <= 8; ++decimals) {
        for (int i = 0; i < 4000; ++i) {
            const double scale = std::pow(10.0, decimals % 7);
            const double shortValue = double(units(random)) / scale;
            const double midway = (std::floor(shortValue * scale) + 0.5) / scale;
            for (double value : {shortValue, std::nextafter(shortValue, 1e10), std::nextafter(shortValue, -1e10),
                                 shortValue + 0.5 / scale, midway, std::nextafter(midway, 1e10),
                                 std::nextafter(midway, -1e10), -shortValue / 3, shortValue * 1e-6,
                                 any(random) * std::pow(10.0, double(i % 12))})
                ASSERT_EQ(Number(value, decimals), converted(value, decimals)) << value << " to " << decimals;
        }
    }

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
    // Both pages name it in their resources, one dictionary they share.
    EXPECT_EQ(Count(pdf, "/ColorSpace << /CS1 "), 1);
    QPDF read;
    read.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = read.getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    for (QPDFObjectHandle page : pages)
        EXPECT_TRUE(page.getKey("/Resources").getKey("/ColorSpace").getKey("/CS1").isArray());
    EXPECT_EQ(pages[0].getKey("/Resources").getObjGen(), pages[1].getKey("/Resources").getObjGen());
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

// A disk that fills while the PDF is written (a file-size limit, its
// signal ignored, so the write fails as on a full disk): the writer says
// which file and why, from the page the write failed on, and leaves
// nothing, neither the file nor its temporary part.
TEST(PdfWriter, AWriteThatFailsNamesTheFileAndWhyAndLeavesNothing) {
    hosttest::TestHost host(NoPlugIns());
    const std::string path = TempPath("full/full.pdf");
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder);
    WriterOptions options;
    options.compress = false;
    std::string error;
    auto writer = PdfWriter::OpenFile(path, options, &error);
    ASSERT_TRUE(writer) << error;
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{256 * 1024, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cap), 0);
    int failedAt = -1;
    for (int page = 0; page < 40 && failedAt < 0; ++page) {
        writer->BeginPage(Letter());
        // About 64 KB of content a page.
        for (int i = 0; i < 4000; ++i) writer->Content()->Ops().append("10 10 100 100 re f\n");
        if (!writer->EndPage()) failedAt = page;
    }
    const bool closed = writer->Close(&error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_GT(failedAt, 0);
    EXPECT_LT(failedAt, 10);
    EXPECT_FALSE(closed);
    EXPECT_EQ(error, "cannot write " + path + ": File too large");
    EXPECT_EQ(writer->Error(), error);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The kind of each object's cross-reference entry: 1 on its own, 2 in an
// object stream.
std::map<int, int> EntryKinds(QPDF& pdf) {
    std::map<int, int> kinds;
    for (const auto& [og, entry] : pdf.getXRefTable()) kinds[og.getObj()] = entry.getType();
    return kinds;
}

TEST(PdfWriter, SmallObjectsGoIntoObjectStreamsIndexedByACrossReferenceStream) {
    hosttest::TestHost host(NoPlugIns());
    struct Case {
        int row;
        bool compress, objectStreams;
        int pages;
        // 700 pages: several object streams, and offsets past 65,535 bytes.
    } cases[] = {{1, true, true, 3}, {2, false, true, 3}, {3, true, false, 3}, {4, false, false, 3}, {5, true, true, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        std::string pdf;
        WriterOptions options;
        options.compress = c.compress;
        options.objectStreams = c.objectStreams;
        options.fixedDate = true;
        options.title = "Packed";
        auto writer = PdfWriter::OpenMemory(&pdf, options);
        writer->KeepPageDictionaries();
        for (int page = 0; page < c.pages; ++page) {
            ASSERT_TRUE(writer->BeginPage(Letter()));
            PdfPort port(*writer);
            Square(port, 10 + page % 500, 10, 20);
            ASSERT_TRUE(writer->EndPage());
        }
        for (int page = 0; page < c.pages; ++page)
            ASSERT_TRUE(writer->AddPageEntries(page, "/Mark " + std::to_string(page)));
        std::string error;
        ASSERT_TRUE(writer->Close(&error)) << error;
        const std::string path = TempPath("packed-" + std::to_string(c.row) + ".pdf");
        WriteFile(path, pdf);
        ASSERT_TRUE(QpdfChecks(path));
        EXPECT_NE(Tool({"pdfinfo", path}).find("Pages:           " + std::to_string(c.pages)), std::string::npos);
        EXPECT_NE(Tool({"pdfinfo", path}).find("Title:           Packed"), std::string::npos);

        // The cross-reference section of its kind, and nothing of the other.
        EXPECT_EQ(Count(pdf, "/Type /XRef"), c.objectStreams ? 1 : 0);
        EXPECT_EQ(Count(pdf, "\nxref\n0 "), c.objectStreams ? 0 : 1);
        EXPECT_EQ(Count(pdf, "/Type /ObjStm") > 0, c.objectStreams);
        if (c.compress && c.objectStreams) {
            EXPECT_EQ(Count(pdf, "/Type /Page "), 0);  // packed and compressed
        }
        if (c.row == 5) {
            EXPECT_GT(Count(pdf, "/Type /ObjStm"), 1);
        }

        // Every page reads back whole: its box, its own drawing, its entry.
        QPDF read;
        read.processFile(path.c_str());
        const std::map<int, int> kinds = EntryKinds(read);
        std::vector<QPDFObjectHandle> pages = read.getAllPages();
        ASSERT_EQ(int(pages.size()), c.pages);
        for (int page = 0; page < c.pages; ++page) {
            QPDFObjectHandle p = pages[std::size_t(page)];
            EXPECT_EQ(p.getKey("/Mark").getIntValue(), page);
            EXPECT_EQ(p.getKey("/MediaBox").unparse(), "[ 0 0 612 792 ]");
            const std::shared_ptr<Buffer> ops = p.getKey("/Contents").getStreamData();
            const std::string text(reinterpret_cast<const char*>(ops->getBuffer()), ops->getSize());
            EXPECT_NE(text.find(std::to_string(10 + page % 500) + " 10 m"), std::string::npos) << page;
            EXPECT_EQ(kinds.at(p.getObjectID()), c.objectStreams ? 2 : 1) << page;
            EXPECT_EQ(kinds.at(p.getKey("/Contents").getObjectID()), 1) << page;  // streams stand alone
        }
        EXPECT_EQ(kinds.at(read.getRoot().getObjectID()), c.objectStreams ? 2 : 1);
    }
}

TEST(PdfWriter, EqualResourceDictionariesAreSharedAndADroppedFormLeavesNoObject) {
    hosttest::TestHost host(NoPlugIns());
    std::string pdf;
    WriterOptions options;
    options.fixedDate = true;
    auto writer = PdfWriter::OpenMemory(&pdf, options);
    const auto form = [&](double size) {
        EXPECT_TRUE(writer->BeginForm(PMRect(0, 0, 50, 50)));
        PdfPort port(*writer);
        Square(port, 0, 0, size);
        return writer->EndForm();
    };
    const int32_t small = form(10), large = form(40);
    // A form begun and dropped (a group found written already) takes no
    // object number.
    const int32_t objects = writer->ObjectCount();
    ASSERT_TRUE(writer->BeginForm(PMRect(0, 0, 50, 50)));
    ASSERT_TRUE(writer->DropForm());
    EXPECT_EQ(writer->ObjectCount(), objects);

    const double identity[6] = {1, 0, 0, 1, 0, 0}, moved[6] = {1, 0, 0, 1, 100, 0};
    const int32_t uses[4] = {small, large, small, small};
    for (int page = 0; page < 4; ++page) {
        ASSERT_TRUE(writer->BeginPage(Letter()));
        EXPECT_TRUE(writer->PlaceForm(uses[page], page == 3 ? moved : identity));
        if (page == 0) {
            // Inside the page: the form drawn where it stands needs no matrix.
            EXPECT_EQ(writer->Content()->Ops(), "/Fm" + std::to_string(small) + " Do\n");
        }
        ASSERT_TRUE(writer->EndPage());
    }
    std::string error;
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("shared-resources.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));

    QPDF read;
    read.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = read.getAllPages();
    ASSERT_EQ(pages.size(), 4u);
    const auto resources = [&](int page) { return pages[std::size_t(page)].getKey("/Resources"); };
    for (int page = 0; page < 4; ++page) {
        EXPECT_TRUE(resources(page).isIndirect()) << page;
        EXPECT_TRUE(resources(page).getKey("/XObject").getKey("/Fm" + std::to_string(uses[page])).isStream()) << page;
    }
    EXPECT_EQ(resources(0).getObjGen(), resources(2).getObjGen());
    EXPECT_EQ(resources(0).getObjGen(), resources(3).getObjGen());
    EXPECT_NE(resources(0).getObjGen(), resources(1).getObjGen());
    // The forms draw no resources: they share the one empty dictionary.
    QPDFObjectHandle fm = resources(0).getKey("/XObject").getKey("/Fm" + std::to_string(small));
    QPDFObjectHandle fm2 = resources(1).getKey("/XObject").getKey("/Fm" + std::to_string(large));
    EXPECT_EQ(fm.getDict().getKey("/Resources").getObjGen(), fm2.getDict().getKey("/Resources").getObjGen());
    // Every object the table lists is one the file uses: none is null.
    for (QPDFObjectHandle o : read.getAllObjects()) EXPECT_FALSE(o.isNull()) << o.getObjectID();
}

TEST(PdfExportSettings, BleedsGrowTheMediaAndBleedBoxesAroundTheTrimBox) {
    hosttest::TestHost host(NoPlugIns());
    struct Case {
        double bleed;
        const char* media;
        const char* trim;
        bool cropAndBleedNamed;  // else they equal their defaults and are left out
    } cases[] = {
        {9, "0.00 0.00 630.00 810.00", "9.00 9.00 621.00 801.00", true},
        {0, "0.00 0.00 612.00 792.00", "0.00 0.00 612.00 792.00", false},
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
        QPDF read;
        read.processFile(path.c_str());
        QPDFObjectHandle page = read.getAllPages().front();
        EXPECT_TRUE(page.hasKey("/MediaBox"));
        EXPECT_TRUE(page.hasKey("/TrimBox"));  // print workflows want it on every page
        EXPECT_EQ(page.hasKey("/CropBox"), c.cropAndBleedNamed);
        EXPECT_EQ(page.hasKey("/BleedBox"), c.cropAndBleedNamed);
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

// Parts follow the page order: once a page went to the next record, the
// record before is complete and written; a late page or child for it is
// refused, and the tree keeps each record with the pages it had.
TEST(PdfWriter, ARecordIsCompleteOnceAPageGoesToTheNextAndTakesNothingMore) {
    hosttest::TestHost host(NoPlugIns());
    std::string pdf;
    auto writer = PdfWriter::OpenMemory(&pdf, WriterOptions{});
    writer->KeepPageDictionaries();
    PdfDocumentParts parts;
    parts.SetNodeNames({WideString(std::u16string_view(u"Root")), WideString(std::u16string_view(u"Record"))});
    parts.SetHierarchy(true);
    const int32_t root = parts.CreateRootNode();
    const int32_t first = parts.CreateNode(root), second = parts.CreateNode(root);
    std::vector<int32_t> written;
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(writer->BeginPage(Letter()));
        ASSERT_TRUE(writer->EndPage());
        written.push_back(i);
    }
    EXPECT_TRUE(parts.AddPage(first, 0, false));
    EXPECT_TRUE(parts.AddPage(second, 1, false));
    parts.WriteClosedLeaves(*writer, written);
    EXPECT_FALSE(parts.AddPage(first, 2, true));
    EXPECT_EQ(parts.CreateNode(first), 0);
    EXPECT_TRUE(parts.AddPage(second, 2, true));
    parts.Write(*writer, written);
    std::string error;
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("complete-record.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));
    QPDF file;
    file.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = file.getAllPages();
    QPDFObjectHandle records = file.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
    ASSERT_EQ(records.getArrayNItems(), 2);
    EXPECT_EQ(records.getArrayItem(0).getKey("/Start").getObjGen(), pages[0].getObjGen());
    EXPECT_FALSE(records.getArrayItem(0).hasKey("/End"));
    EXPECT_EQ(records.getArrayItem(1).getKey("/Start").getObjGen(), pages[1].getObjGen());
    EXPECT_EQ(records.getArrayItem(1).getKey("/End").getObjGen(), pages[2].getObjGen());
    for (std::size_t p = 0; p < 3; ++p)
        EXPECT_EQ(pages[p].getKey("/DPart").getObjGen(), records.getArrayItem(p == 0 ? 0 : 1).getObjGen()) << p;
}

// A long PDF/VT export: 20,000 one-line pages, a record each, written the
// way the export command writes them. Each record's leaf and its page are
// written when the record closes and the record's node when the next
// record starts, so the writer never holds more than the open record's
// page dictionary and the parts no more than the root and the open
// record's nodes, by their own counts; the page tree is balanced.
TEST(PdfWriter, DocumentPartsOf20000PagesKeepNoPageDictionaryPastItsRecord) {
    hosttest::TestHost host(NoPlugIns());
    const std::string path = TempPath("twenty-thousand.pdf");
    std::string error;
    WriterOptions options;
    auto writer = PdfWriter::OpenFile(path, options, &error);
    ASSERT_TRUE(writer) << error;
    writer->KeepPageDictionaries();
    PdfDocumentParts parts;
    parts.SetNodeNames({WideString(std::u16string_view(u"Root")), WideString(std::u16string_view(u"Record")),
                        WideString(std::u16string_view(u"Page"))});
    parts.SetHierarchy(true);
    parts.SetRecordLevel(1);
    const int32_t root = parts.CreateRootNode();
    constexpr int32_t kPages = 20000;
    std::vector<int32_t> written(kPages, -1);
    std::size_t mostKept = 0, mostNodes = 0;
    FontFace face;
    face.file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    for (int32_t i = 0; i < kPages; ++i) {
        // The page's record is known at the next page's event, as the
        // driver's provider attaches the page before.
        if (i > 0) parts.AddPage(parts.CreateNode(parts.CreateNode(root)), i - 1, true);
        parts.WriteClosedLeaves(*writer, written);
        mostNodes = std::max(mostNodes, parts.KeptNodes());
        ASSERT_TRUE(writer->BeginPage(Letter()));
        {
            // One line: "Record n" (DejaVu Sans has the printable ASCII
            // characters at their code less 29).
            const std::string line = "Record " + std::to_string(i + 1);
            std::u16string text(line.begin(), line.end());
            std::vector<PortGlyph> glyphs;
            for (std::size_t k = 0; k < line.size(); ++k) {
                PortGlyph g;
                g.glyph = uint32_t(line[k] - 29);
                g.x = 72 + 7 * double(k);
                g.y = 72;
                g.textStart = int32_t(k);
                g.textLength = 1;
                glyphs.push_back(g);
            }
            PdfPort port(*writer);
            port.DrawGlyphs(face, 12, PortColor::CMYK(0, 0, 0, 1), glyphs.data(), glyphs.size(), text);
        }
        ASSERT_TRUE(writer->EndPage());
        written[std::size_t(i)] = i;
        mostKept = std::max(mostKept, writer->KeptPageDictionaries());
    }
    parts.AddPage(parts.CreateNode(parts.CreateNode(root)), kPages - 1, true);
    parts.Write(*writer, written);
    EXPECT_EQ(writer->KeptPageDictionaries(), 0u);
    EXPECT_LE(mostKept, 1u);
    // The root, the record written last but one (complete, written at the
    // next call) and the open record with its leaf.
    EXPECT_LE(mostNodes, 4u);
    EXPECT_EQ(parts.KeptNodes(), 0u);
    ASSERT_TRUE(writer->Close(&error)) << error;
    ASSERT_TRUE(QpdfChecks(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    ASSERT_EQ(pages.size(), std::size_t(kPages));
    // The page tree is balanced: 625 nodes of 32 pages, 20 above them, one
    // root of 20 kids.
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
    EXPECT_EQ(tree.getKey("/Count").getIntValue(), kPages);
    EXPECT_EQ(tree.getKey("/Kids").getArrayNItems(), 20);
    EXPECT_EQ(tree.getKey("/Kids").getArrayItem(0).getKey("/Kids").getArrayNItems(), 32);
    EXPECT_EQ(pages[0].getKey("/Parent").getKey("/Parent").getKey("/Parent").getObjGen(), tree.getObjGen());
    QPDFObjectHandle records = pdf.getRoot().getKey("/DPartRoot").getKey("/DPartRootNode").getKey("/DParts").getArrayItem(0);
    ASSERT_EQ(records.getArrayNItems(), kPages);
    for (int32_t i : {0, 1, kPages / 2, kPages - 1}) {
        QPDFObjectHandle leaf = records.getArrayItem(i).getKey("/DParts").getArrayItem(0).getArrayItem(0);
        EXPECT_EQ(leaf.getKey("/Start").getObjGen(), pages[std::size_t(i)].getObjGen()) << i;
        EXPECT_EQ(pages[std::size_t(i)].getKey("/DPart").getObjGen(), leaf.getObjGen()) << i;
    }
    // The last page holds its line (the fixed pen steps may split a word).
    std::string last;
    for (const std::string& w : Words(PdfText(path, kPages, kPages))) last += w;
    EXPECT_EQ(last, "Record20000");
}

// A sanitizer's allocator holds freed memory back, so that every block is
// fresh memory: page faults then say nothing of the code.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

// Every stream of a writer is deflated with one zlib state, reset between
// streams: a state made per stream is freed back to the system each time
// and its pages fault in again for every page. After a warm-up, a thousand
// pages then cost next to no fresh pages of memory (minor faults of this
// thread, by the writer's own work alone; not under a sanitizer, whose
// allocator never reuses freed memory at once). The streams still inflate
// to what was drawn.
TEST(PdfWriter, OneCompressionStateServesEveryStreamSoPagesFaultInNoFreshMemory) {
    hosttest::TestHost host(NoPlugIns());
    const std::string path = TempPath("one-deflate-state.pdf");
    std::string error;
    auto writer = PdfWriter::OpenFile(path, WriterOptions(), &error);
    ASSERT_TRUE(writer) << error;
    const auto page = [&](int32_t i) {
        ASSERT_TRUE(writer->BeginPage(Letter()));
        // A content stream of some size, different on every page.
        std::string& ops = writer->Content()->Ops();
        for (int32_t k = 0; k < 400; ++k) ops.append(std::to_string(i + k) + " 0 0 1 0 0 cm 0 0 m 10 10 l S\n");
        ASSERT_TRUE(writer->EndPage());
    };
    for (int32_t i = 0; i < 50; ++i) page(i);
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    constexpr int32_t kPages = 1000;
    for (int32_t i = 50; i < 50 + kPages; ++i) page(i);
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    EXPECT_EQ(writer->DeflateStatesMade(), 1);
    if (!kSanitizedAllocator) {
        const long faults = after.ru_minflt - before.ru_minflt;
        EXPECT_LE(faults, kPages / 10) << faults << " minor faults over " << kPages << " pages";
    }
    ASSERT_TRUE(writer->Close(&error)) << error;
    EXPECT_EQ(writer->DeflateStatesMade(), 1);  // the cross-reference stream too
    ASSERT_TRUE(QpdfChecks(path));
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
    ASSERT_EQ(pages.size(), std::size_t(50 + kPages));
    for (int32_t i : {0, 777, 50 + kPages - 1}) {
        const std::shared_ptr<Buffer> data = pages[std::size_t(i)].getKey("/Contents").getStreamData();
        const std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        EXPECT_EQ(text.substr(0, text.find(' ')), std::to_string(i)) << i;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 400) << i;
    }
}

}  // namespace
