// The writer under a print standard (PDF/X-4, PDF/VT-1), checked by the rule
// checker of the test tree: a page with an RGB path, a soft-masked picture
// and a picture with its own ICC profile breaks no rule under either
// standard and the same page as plain PDF breaks the rules a print workflow
// looks for; the embedded profile is kept byte for byte; pages past 14,400
// points are refused under a standard and written at a /UserUnit otherwise.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <zlib.h>

#include "IccProfiles.h"
#include "OutputTestSupport.h"
#include "PdfDocumentParts.h"
#include "PdfPort.h"
#include "PdfWriter.h"

using namespace outputtest;
using namespace host::pdf;

namespace {

// The rules `path` breaks, one a line, as the checker lists them.
std::string BrokenRules(const std::string& path, const std::string& standard) {
    std::string out;
    RunTool({"python3", PDF_RULES, "--standard", standard, path}, &out);
    return out;
}

// A picture's own RGB profile, not the default one.
const char* const kPictureProfile = "/usr/share/color/icc/ghostscript/a98.icc";

// alpha.png (whose own iCCP chunk, right after its header, holds the
// default RGB profile) with the picture profile in that chunk instead.
std::string PngWithProfile() {
    const std::string png = ReadFile(Fixture("alpha.png")), icc = ReadFile(kPictureProfile);
    uLongf size = compressBound(uLong(icc.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(icc.data()), uLong(icc.size()));
    packed.resize(size);
    const std::string body = std::string("iCCP") + "A98" + '\0' + '\0' + packed;
    auto big = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    const std::size_t old = 12 + (std::size_t(uint8_t(png[33])) << 24 | std::size_t(uint8_t(png[34])) << 16 |
                                  std::size_t(uint8_t(png[35])) << 8 | uint8_t(png[36]));
    EXPECT_EQ(png.substr(37, 4), "iCCP");
    return png.substr(0, 33) + big(uint32_t(body.size() - 4)) + body + big(crc) + png.substr(33 + old);
}

// picture.jpg with the picture profile put in as an APP2 segment, in place
// of the default RGB profile its own APP2 segment holds.
std::string JpegWithProfile(std::string* profile) {
    *profile = ReadFile(kPictureProfile);
    std::string jpeg = ReadFile(Fixture("picture.jpg"));
    for (std::size_t at = 2; at + 4 < jpeg.size() && uint8_t(jpeg[at + 1]) != 0xDA;) {
        const std::size_t length = std::size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
        if (uint8_t(jpeg[at + 1]) == 0xE2)
            jpeg.erase(at, 2 + length);
        else
            at += 2 + length;
    }
    std::string segment = std::string("ICC_PROFILE") + '\0' + '\1' + '\1' + *profile;
    const std::size_t length = segment.size() + 2;
    const std::string head = {char(0xFF), char(0xE2), char(length >> 8), char(length & 0xFF)};
    return jpeg.substr(0, 2) + head + segment + jpeg.substr(2);
}

// One page: an RGB square, a soft-masked PNG and a JPEG with a profile;
// under PDF/VT the page is one record's document part.
std::string WritePage(PdfStandard standard, const std::string& name, std::string* profile) {
    const std::string jpeg = TempPath("with-profile.jpg"), png = TempPath("with-profile.png");
    WriteFile(jpeg, JpegWithProfile(profile));
    WriteFile(png, PngWithProfile());
    EXPECT_EQ(PngIccProfile(ReadFile(png)), *profile);
    EXPECT_EQ(JpegIccProfile(ReadFile(jpeg)), *profile);
    WriterOptions options;
    options.standard = standard;
    options.title = "Standards";
    const std::string path = TempPath(name);
    std::string error;
    auto writer = PdfWriter::OpenFile(path, options, &error);
    EXPECT_TRUE(writer) << error;
    if (!writer) return path;
    writer->KeepPageDictionaries();
    const PMRect media(0, 0, 300, 200), trim(9, 9, 291, 191);
    EXPECT_TRUE(writer->BeginPage(PageBoxes{media, media, trim, trim}));
    {
        PdfPort port(*writer);
        port.MoveTo(PMPoint(10, 10));
        port.LineTo(PMPoint(100, 10));
        port.LineTo(PMPoint(100, 100));
        port.ClosePath();
        const PortColor red = PortColor::RGB(1, 0, 0);
        port.PaintPath(&red, &red, nullptr);
        EXPECT_TRUE(port.DrawImage(Fixture("alpha.png"), PMRect(120, 10, 184, 58), &error)) << error;
        EXPECT_TRUE(port.DrawImage(jpeg, PMRect(200, 10, 260, 60), &error)) << error;
        EXPECT_TRUE(port.DrawImage(png, PMRect(200, 100, 264, 148), &error)) << error;
    }
    EXPECT_TRUE(writer->EndPage());
    PdfDocumentParts parts;
    parts.SetNodeNames({WideString(std::u16string_view(u"Root")), WideString(std::u16string_view(u"Record")),
                        WideString(std::u16string_view(u"Page"))});
    parts.SetHierarchy(standard == PdfStandard::kPdfVT1);
    parts.SetRecordLevel(1);
    const int32_t root = parts.CreateRootNode();
    const int32_t record = parts.CreateNode(root);
    parts.AddPage(parts.CreateNode(record), 0, true);
    parts.Write(*writer, {0});
    EXPECT_TRUE(writer->Close(&error)) << error;
    return path;
}

TEST(PrintStandard, FilesOfEitherStandardBreakNoRuleAndPlainPdfBreaksThePrintRules) {
    hosttest::TestHost host(NoPlugIns());
    std::string profile;
    const struct {
        int line;
        PdfStandard standard;
        const char* checkedAs;
        std::vector<std::string> broken;  // rule heads the checker lists
    } cases[] = {
        {__LINE__, PdfStandard::kPdfX4, "pdf/x-4", {}},
        {__LINE__, PdfStandard::kPdfVT1, "pdf/vt-1", {}},
        {__LINE__, PdfStandard::kPdfVT1, "pdf/x-4", {}},
        // Today's plain file, as a print workflow would take it.
        {__LINE__,
         PdfStandard::kNone,
         "pdf/vt-1",
         {"header:", "id:", "xmp: the catalogue has no /Metadata", "info: /Trapped", "info: /ModDate", "intent:",
          "rgb: DeviceRGB in an image", "rgb: DeviceRGB in content", "boxes: page 1 has a CropBox",
          "group: page 1 blends", "dpart: the catalogue has no /DPartRoot"}},
        // PDF/X-4 alone is no PDF/VT.
        {__LINE__, PdfStandard::kPdfX4, "pdf/vt-1", {"xmp: pdfvtid:GTS_PDFVTVersion", "dpart:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string path = WritePage(c.standard, "standard-" + std::to_string(c.line) + ".pdf", &profile);
        EXPECT_TRUE(QpdfChecks(path));
        const std::string broken = BrokenRules(path, c.checkedAs);
        if (c.broken.empty()) EXPECT_EQ(broken, "");
        for (const std::string& rule : c.broken)
            EXPECT_NE(("\n" + broken).find("\n" + rule), std::string::npos) << rule << "\n" << broken;
    }
}

TEST(PrintStandard, ThePicturesOwnProfileIsKeptAndTheOutputIntentCarriesTheCmykProfile) {
    hosttest::TestHost host(NoPlugIns());
    std::string profile;
    const std::string path = WritePage(PdfStandard::kPdfVT1, "profiles.pdf", &profile);
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle intent = pdf.getRoot().getKey("/OutputIntents").getArrayItem(0);
    EXPECT_EQ(intent.getKey("/S").getName(), "/GTS_PDFX");
    const auto dest = intent.getKey("/DestOutputProfile").getStreamData(qpdf_dl_generalized);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dest->getBuffer()), dest->getSize()),
              ReadFile(kDefaultOutputProfile));
    int withProfile = 0, withDefault = 0;
    QPDFObjectHandle first = pdf.getAllPages().at(0);
    for (auto [name, image] : first.getKey("/Resources").getKey("/XObject").ditems()) {
        QPDFObjectHandle space = image.getDict().getKey("/ColorSpace");
        ASSERT_TRUE(space.isArray());
        EXPECT_EQ(space.getArrayItem(0).getName(), "/ICCBased");
        const auto data = space.getArrayItem(1).getStreamData(qpdf_dl_generalized);
        const std::string bytes(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        if (bytes == profile) ++withProfile;
        if (bytes == ReadFile(kDefaultRgbProfile)) ++withDefault;
    }
    // The JPEG's and the second PNG's own profile, one colour space for
    // both; the first PNG's own is the default RGB profile.
    EXPECT_EQ(withProfile, 2);
    EXPECT_EQ(withDefault, 1);
    // The trailer's ID, the same in both halves and a new one per file.
    EXPECT_EQ(pdf.getTrailer().getKey("/ID").getArrayNItems(), 2);
}

TEST(PrintStandard, APagePastTheLargestSideIsRefusedUnderAStandardAndWrittenAtAUserUnitOtherwise) {
    hosttest::TestHost host(NoPlugIns());
    const PMRect huge(0, 0, 20000, 1000);
    for (PdfStandard standard : {PdfStandard::kPdfX4, PdfStandard::kNone}) {
        WriterOptions options;
        options.standard = standard;
        const std::string path = TempPath(standard == PdfStandard::kNone ? "huge-plain.pdf" : "huge-x4.pdf");
        std::string error;
        auto writer = PdfWriter::OpenFile(path, options, &error);
        ASSERT_TRUE(writer) << error;
        ASSERT_TRUE(writer->BeginPage(PageBoxes{huge, huge, huge, huge}));
        {
            PdfPort port(*writer);
            port.MoveTo(PMPoint(0, 0));
            port.LineTo(PMPoint(20000, 1000));
            const PortColor black = PortColor::CMYK(0, 0, 0, 1);
            PortStroke stroke;
            stroke.weight = 4;
            port.PaintPath(nullptr, &black, &stroke);
        }
        if (standard != PdfStandard::kNone) {
            EXPECT_FALSE(writer->EndPage());
            EXPECT_FALSE(writer->Close(&error));
            EXPECT_NE(error.find("the page is 20000 points long; a PDF/X file allows at most 14,400"), std::string::npos)
                << error;
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        ASSERT_TRUE(writer->EndPage());
        ASSERT_TRUE(writer->Close(&error)) << error;
        EXPECT_TRUE(QpdfChecks(path));
        QPDF pdf;
        pdf.processFile(path.c_str());
        QPDFObjectHandle page = pdf.getAllPages().at(0);
        EXPECT_EQ(page.getKey("/UserUnit").getNumericValue(), 2);
        EXPECT_EQ(page.getKey("/MediaBox").getArrayItem(2).getNumericValue(), 10000);
        // The drawing is scaled with the page.
        const auto content = page.getKey("/Contents").getStreamData(qpdf_dl_generalized);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(content->getBuffer()), content->getSize()).rfind(
                      "0.5 0 0 0.5 0 0 cm\n", 0),
                  0u);
    }
}

}  // namespace
