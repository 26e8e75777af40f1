// Type 1 font files: cut down to the glyphs shown and embedded as FontFile
// in simple fonts of up to 255 glyphs each, their text given back through
// ToUnicode; damaged programs refused with a message.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <filesystem>
#include <set>

#include "OutputTestSupport.h"
#include "PdfPort.h"
#include "PdfWriter.h"
#include "Type1FontForms.h"
#include "Type1Program.h"
#include "Type1ProgramSubset.h"

using namespace outputtest;
using namespace host::pdf;

namespace {

const char* kType1Font = "/usr/share/fonts/X11/Type1/NimbusSansNarrow-Regular.pfb";

TEST(Type1Fonts, AFaceOfMoreThan255GlyphsBecomesTwoFontsOverOneProgram) {
    if (!std::filesystem::exists(kType1Font)) GTEST_SKIP() << "no Type 1 font installed";
    hosttest::TestHost host(NoPlugIns());
    FontFace face;
    face.file = kType1Font;
    // 300 glyphs, each standing for its own character (from U+00C0 on).
    std::u16string text;
    std::vector<PortGlyph> glyphs;
    for (int i = 0; i < 300; ++i) {
        text.push_back(char16_t(0xC0 + i));
        PortGlyph g;
        g.glyph = uint32_t(i + 1);
        g.x = 20 + (i % 30) * 18;
        g.y = 40 + (i / 30) * 20;
        g.textStart = i;
        g.textLength = 1;
        glyphs.push_back(g);
    }
    std::string pdf;
    WriterOptions options;
    options.compress = false;
    auto writer = PdfWriter::OpenMemory(&pdf, options);
    writer->BeginPage(PageBoxes{PMRect(0, 0, 612, 300), {}, {}, {}});
    PdfPort port(*writer);
    port.Concat(PMMatrix(1, 0, 0, -1, 0, 300));
    port.DrawGlyphs(face, 12, PortColor::CMYK(0, 0, 0, 1), glyphs.data(), glyphs.size(), text);
    writer->EndPage();
    std::string error;
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("type1.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));

    EXPECT_EQ(Count(pdf, "/Subtype /Type1 "), 2);
    EXPECT_EQ(Count(pdf, "/FontFile "), 2);  // two descriptors
    EXPECT_EQ(Count(pdf, "/Length1 "), 1);   // one program
    std::istringstream fonts(Tool({"pdffonts", path}));
    int rows = 0;
    for (std::string line; std::getline(fonts, line);) {
        // A subset's name: six capitals, "+" and the face's name.
        if (line.find("+NimbusSansNarrow-Regular") != 6) continue;
        const std::vector<std::string> row = Words(line);
        ++rows;
        EXPECT_EQ(row[1], "Type");
        EXPECT_EQ(row[2], "1");
        EXPECT_EQ(row[row.size() - 5], "yes") << line;  // embedded
        EXPECT_EQ(row[row.size() - 3], "yes") << line;  // ToUnicode
    }
    EXPECT_EQ(rows, 2);
    // Every glyph gives its own character back (pdftotext orders glyphs of
    // unequal widths by its own reading, so the characters are compared as
    // a set).
    std::set<std::string> extracted;
    for (const std::string& w : Words(PdfText(path)))
        for (std::size_t i = 0; i + 1 < w.size(); i += 2) extracted.insert(w.substr(i, 2));
    std::set<std::string> expected;
    for (char16_t c : text) expected.insert({char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))});
    EXPECT_EQ(extracted, expected);
}

TEST(Type1Fonts, DamagedProgramsAreRefused) {
    auto segment = [](uint8_t type, const std::string& body) {
        std::string s = {char(0x80), char(type), char(body.size() & 0xFF), char((body.size() >> 8) & 0xFF), 0, 0};
        return s + body;
    };
    const std::string end = {char(0x80), char(3)};
    struct Case {
        int row;
        std::string data;
        bool ok;
        std::size_t l1, l2, l3;
    } cases[] = {
        {1, segment(1, "%!FontType1 eexec\r") + segment(2, "\x01\x02\x03") + segment(1, "000 cleartomark") + end, true, 18, 3, 15},
        {2, "%!PS-AdobeFont-1.0 /F eexec\r\nA1B2C3D4\r\n0000\r\ncleartomark\n", true, 29, 4, 18},  // hex: decoded
        // Binary: what stands before the trailer's zeros is encrypted.
        {3, "%!PS-AdobeFont-1.0 /F eexec\n\x9a\x01\xff\x10\n0000cleartomark", true, 28, 5, 15},
        // The last byte's low digit is 0, the trailer full: its zeros are counted and no more.
        {9, "%!PS-AdobeFont-1.0 /F eexec\n 9c9c9ca0 \n" + type1forms::Trailer(), true, 29, 4, 532},
        // A short trailer after an odd count of digits gives one back.
        {10, "%!PS-AdobeFont-1.0 /F eexec\n9c9c9ca0\n000cleartomark", true, 28, 4, 15},
        {4, segment(1, "%!x eexec") + std::string("\x80\x02\xff\xff\x00\x00", 6) + "ab" + end, false, 0, 0, 0},
        {5, segment(1, "%!x eexec") + end, false, 0, 0, 0},  // no encrypted part
        {6, "%!PS-AdobeFont-1.0 without the encrypted part", false, 0, 0, 0},
        {7, "plain text", false, 0, 0, 0},
        {8, std::string("\x80\x01\x05", 3), false, 0, 0, 0},  // cut short
    };
    for (const Case& c : cases) {
        Type1Parts parts;
        std::string error;
        EXPECT_EQ(SplitType1Program(c.data, &parts, &error), c.ok) << "row " << c.row << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("Type 1 font file"), std::string::npos) << "row " << c.row;
            continue;
        }
        EXPECT_EQ(parts.length1, c.l1) << "row " << c.row;
        EXPECT_EQ(parts.length2, c.l2) << "row " << c.row;
        EXPECT_EQ(parts.length3, c.l3) << "row " << c.row;
        EXPECT_EQ(parts.program.size(), c.l1 + c.l2 + c.l3) << "row " << c.row;
    }
}

// The trailer's 512 zeros are counted back and no further, so an encrypted
// part that ends in zeros, blanks or line ends keeps them, in every form.
TEST(Type1Fonts, EveryFormSplitsIntoItsPartsWhateverTheLastEncryptedByte) {
    const std::string clear = type1forms::Clear(), trailer = type1forms::Trailer();
    for (int last = 0; last < 256; ++last) {
        for (const std::string& body : {std::string("\x9c\xd1\xe7\xf0"), std::string("\x9c\xd1\xe7\xf0\x30\x20\x0a")}) {
            const std::string encrypted = body + char(last);
            const struct {
                const char* name;
                std::string file;
            } forms[] = {{"hex PFA", type1forms::HexPfa(encrypted)},
                         {"binary PFA", type1forms::BinaryPfa(encrypted)},
                         {"PFB", type1forms::Pfb(encrypted)}};
            for (const auto& form : forms) {
                Type1Parts parts;
                std::string error;
                ASSERT_TRUE(SplitType1Program(form.file, &parts, &error)) << form.name << " " << last << ": " << error;
                EXPECT_EQ(parts.length1, clear.size()) << form.name << " " << last;
                EXPECT_EQ(parts.length2, encrypted.size()) << form.name << " " << last;
                EXPECT_EQ(parts.length3, trailer.size()) << form.name << " " << last;
                EXPECT_EQ(parts.program, clear + encrypted + trailer) << form.name << " " << last;
            }
        }
    }
}

// Ghostscript's run of the font file `font`, then of a page that shows
// `shown` in font `name` and prints the names the font's CharStrings hold.
::testing::AssertionResult RenderGlyphs(const std::string& font, const std::string& name,
                                        const std::vector<std::string>& shown, const std::string& image,
                                        std::set<std::string>* names) {
    std::string page = "/" + name + " findfont dup /CharStrings get {pop =} forall 40 scalefont setfont 10 30 moveto\n";
    for (const std::string& glyph : shown) page += "/" + glyph + " glyphshow\n";
    page += "showpage\n";
    const std::string pagePath = image + ".ps";
    WriteFile(pagePath, page);
    std::string out;
    auto ran = Ghostscript(pagePath, "pgmraw", &out, {"-r72", "-g600x100", "-sOutputFile=" + image, font});
    if (!ran) return ran;
    names->clear();
    for (const std::string& w : Words(out)) names->insert(w);
    return ::testing::AssertionSuccess();
}

// A subset keeps the glyphs shown, ".notdef" and what a composite draws, and
// nothing else, in every form of file; Ghostscript draws its glyphs to the
// same pixels as the whole font's.
TEST(Type1Subsets, KeepOnlyTheShownGlyphsAndDrawThemToTheSamePixelsAsTheWholeFont) {
    auto sample = type1forms::SampleGlyphs();
    sample["C"] = type1forms::Box(600, 50, 0, 500, 500);
    const std::string dashes = type1forms::SampleFont("DashSample", type1forms::PrivatePart(sample, "-|", "|-"));
    std::string sampleFile = type1forms::SampleFont("BoxSample", type1forms::PrivatePart(sample));
    const struct {
        int line;
        std::string file;  // a path, or the font's bytes
        std::string name;
        std::vector<std::string> shown;
        std::set<std::string> kept;  // empty: the shown and ".notdef"
        double atMost;               // of the whole program's size
    } cases[] = {
        // The composite brings its base and its accent along.
        {__LINE__, sampleFile, "BoxSample", {"Aacute"}, {".notdef", "A", "acute", "Aacute"}, 1},
        {__LINE__, dashes, "DashSample", {"B", "C"}, {".notdef", "B", "C"}, 1},
        {__LINE__, "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "NimbusSans-Regular",
         {"H", "a", "m", "b", "u", "r", "g", "e", "f", "o", "n", "s", "t", "i", "v", "eacute", "Adieresis"}, {}, 0.1},
        {__LINE__, "/usr/share/fonts/X11/Type1/NimbusSansNarrow-Regular.pfb", "NimbusSansNarrow-Regular",
         {"one", "two", "period", "germandbls"}, {}, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const bool isPath = c.file.rfind("/usr/", 0) == 0;
        if (isPath && !std::filesystem::exists(c.file)) GTEST_SKIP() << c.file << " is not installed";
        const std::string data = isPath ? ReadFile(c.file) : c.file;
        Type1Parts whole, subset;
        std::string error;
        ASSERT_TRUE(SplitType1Program(data, &whole, &error)) << error;
        ASSERT_TRUE(SubsetType1Program(whole, Type1GlyphNames(c.shown.begin(), c.shown.end()), &subset, &error))
            << error;
        EXPECT_EQ(subset.length1, whole.length1);
        EXPECT_EQ(subset.length1 + subset.length2 + subset.length3, subset.program.size());
        EXPECT_LE(double(subset.program.size()), c.atMost * double(whole.program.size()));

        const std::string stem = TempPath("subset-" + std::to_string(c.line));
        WriteFile(stem + "-whole.pfa", whole.program);
        WriteFile(stem + "-subset.pfa", subset.program);
        std::set<std::string> wholeNames, subsetNames;
        ASSERT_TRUE(RenderGlyphs(stem + "-whole.pfa", c.name, c.shown, stem + "-whole.pgm", &wholeNames));
        ASSERT_TRUE(RenderGlyphs(stem + "-subset.pfa", c.name, c.shown, stem + "-subset.pgm", &subsetNames));
        std::set<std::string> kept = c.kept;
        if (kept.empty()) kept.insert(c.shown.begin(), c.shown.end()), kept.insert(".notdef");
        EXPECT_EQ(subsetNames, kept);
        EXPECT_GT(wholeNames.size(), kept.size());
        const std::string drawn = ReadFile(stem + "-whole.pgm");
        EXPECT_TRUE(ReadFile(stem + "-subset.pgm") == drawn) << "the subset draws other pixels: " << stem;
        // Something was drawn: the page is not white throughout.
        EXPECT_NE(drawn.find_first_not_of('\xff', drawn.size() - 600 * 100), std::string::npos);

        // A subset of the subset is the same font: nothing more is lost.
        Type1Parts again;
        ASSERT_TRUE(SubsetType1Program(subset, Type1GlyphNames(c.shown.begin(), c.shown.end()), &again, &error));
        EXPECT_EQ(again.program, subset.program);
    }
}

// A private part that cannot be followed is refused, so the caller can
// embed the program whole.
TEST(Type1Subsets, APrivatePartWhoseGlyphsCannotBeReadIsRefused) {
    const std::string privatePart = type1forms::PrivatePart(type1forms::SampleGlyphs());
    std::string pastTheEnd = privatePart;
    pastTheEnd.replace(pastTheEnd.find("/A ") + 3, 2, "99999");
    const struct {
        int line;
        std::string plain;
    } cases[] = {
        {__LINE__, privatePart.substr(0, privatePart.find("/CharStrings") + 30)},  // cut inside the glyphs
        {__LINE__, privatePart.substr(0, privatePart.find("/CharStrings"))},       // no CharStrings
        {__LINE__, pastTheEnd},                                                     // a length past the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Type1Parts whole, subset;
        std::string error;
        ASSERT_TRUE(SplitType1Program(type1forms::SampleFont("Bad", c.plain), &whole, &error)) << error;
        EXPECT_FALSE(SubsetType1Program(whole, {"A"}, &subset, &error));
        EXPECT_NE(error.find("glyphs cannot be read"), std::string::npos) << error;
    }
}

// Font descriptors say what their face is: fixed pitch and italic in the
// flags, the face's italic angle, a cap height below the ascent and a
// stem that grows with the weight, for OpenType and Type 1 faces alike.
TEST(FontDescriptors, AreTakenFromTheFace) {
    hosttest::TestHost host(NoPlugIns());
    const struct {
        int line;
        const char* file;
        bool fixed, italic, bold;
    } cases[] = {
        {__LINE__, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false, false, false},
        {__LINE__, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", false, false, true},
        {__LINE__, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", true, false, false},
        {__LINE__, "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf", false, true, false},
        {__LINE__, "/usr/share/fonts/X11/Type1/NimbusSans-Italic.pfb", false, true, false},
        {__LINE__, "/usr/share/fonts/X11/Type1/NimbusMonoPS-Regular.pfb", true, false, false},
        {__LINE__, "/usr/share/fonts/X11/Type1/NimbusSans-Bold.pfb", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (!std::filesystem::exists(c.file)) GTEST_SKIP() << c.file << " is not installed";
        FontFace face;
        face.file = c.file;
        std::string pdf;
        WriterOptions options;
        auto writer = PdfWriter::OpenMemory(&pdf, options);
        ASSERT_TRUE(writer->BeginPage(PageBoxes{PMRect(0, 0, 200, 100), PMRect(0, 0, 200, 100),
                                                PMRect(0, 0, 200, 100), PMRect(0, 0, 200, 100)}));
        {
            PdfPort port(*writer);
            PortGlyph g;
            g.glyph = 36;
            g.x = 10;
            g.y = 50;
            g.textLength = 1;
            port.DrawGlyphs(face, 12, PortColor::CMYK(0, 0, 0, 1), &g, 1, u"A");
        }
        ASSERT_TRUE(writer->EndPage());
        std::string error;
        ASSERT_TRUE(writer->Close(&error)) << error;
        const std::string path = TempPath("descriptor-" + std::to_string(c.line) + ".pdf");
        WriteFile(path, pdf);
        ASSERT_TRUE(QpdfChecks(path));
        QPDF read;
        read.processFile(path.c_str());
        QPDFObjectHandle descriptor;
        for (QPDFObjectHandle o : read.getAllObjects())
            if (o.isDictionary() && o.getKey("/Type").isNameAndEquals("/FontDescriptor")) descriptor = o;
        ASSERT_TRUE(descriptor.isDictionary());
        const int flags = descriptor.getKey("/Flags").getIntValueAsInt();
        EXPECT_EQ((flags & 1) != 0, c.fixed) << flags;
        EXPECT_EQ((flags & 64) != 0, c.italic) << flags;
        EXPECT_EQ(descriptor.getKey("/ItalicAngle").getNumericValue() < 0, c.italic);
        EXPECT_LT(descriptor.getKey("/CapHeight").getNumericValue(), descriptor.getKey("/Ascent").getNumericValue());
        const double stem = descriptor.getKey("/StemV").getNumericValue();
        if (c.bold)
            EXPECT_GT(stem, 100);
        else
            EXPECT_LT(stem, 100);
    }
}

}  // namespace
