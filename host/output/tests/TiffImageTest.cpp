// Baseline TIFF pictures: the same picture uncompressed, LZW and PackBits
// decodes to the same pixels; CMYK, Deflate, the predictor and alpha; a
// table of damaged and unsupported files, each refused with its message;
// a placed TIFF written Flate-compressed.
#include <zlib.h>

#include <algorithm>
#include <tuple>

#include "OutputTestSupport.h"
#include "PdfPort.h"
#include "PdfWriter.h"
#include "TiffImage.h"

using namespace outputtest;
using namespace host::pdf;

namespace {

// A little-endian TIFF of one strip: `tags` (tag, type, values) and the
// strip's bytes; StripOffsets and StripByteCounts are added.
std::string MakeTiff(std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint32_t>>> tags, const std::string& strip) {
    std::string out = std::string("II*\0", 4);
    auto u16 = [](std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8 & 0xFF)); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    u32(out, 8);
    tags.push_back({273, 4, {0}});  // patched below
    tags.push_back({279, 4, {uint32_t(strip.size())}});
    std::sort(tags.begin(), tags.end());
    const uint32_t ifdSize = 2 + uint32_t(tags.size()) * 12 + 4;
    std::string extra;  // values that do not fit in an entry
    const uint32_t stripAt = 8 + ifdSize;
    const uint32_t extraAt = stripAt + uint32_t(strip.size());
    std::string ifd;
    u16(ifd, uint32_t(tags.size()));
    for (auto& [tag, type, values] : tags) {
        if (tag == 273) values = {stripAt};
        u16(ifd, tag), u16(ifd, type), u32(ifd, uint32_t(values.size()));
        const uint32_t size = type == 3 ? 2 : 4;
        if (values.size() * size <= 4) {
            std::string v;
            for (uint32_t x : values) size == 2 ? u16(v, x) : u32(v, x);
            v.resize(4, '\0');
            ifd += v;
        } else {
            u32(ifd, extraAt + uint32_t(extra.size()));
            for (uint32_t x : values) size == 2 ? u16(extra, x) : u32(extra, x);
        }
    }
    u32(ifd, 0);
    return out + ifd + strip + extra;
}

std::string Compressed(const std::string& data) {
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()));
    out.resize(size);
    return out;
}

TEST(TiffImages, EveryCompressionOfOnePictureGivesItsPixels) {
    DecodedImage plain, lzw, packbits, gray;
    std::string error;
    ASSERT_TRUE(DecodeTiff(ReadFile(Fixture("rgb-none.tif")), &plain, &error)) << error;
    ASSERT_TRUE(DecodeTiff(ReadFile(Fixture("rgb-lzw.tif")), &lzw, &error)) << error;
    ASSERT_TRUE(DecodeTiff(ReadFile(Fixture("rgb-packbits.tif")), &packbits, &error)) << error;
    ASSERT_TRUE(DecodeTiff(ReadFile(Fixture("gray-packbits.tif")), &gray, &error)) << error;
    EXPECT_EQ(plain.width, 40);
    EXPECT_EQ(plain.height, 30);
    EXPECT_EQ(plain.components, 3);
    ASSERT_EQ(plain.pixels.size(), 40u * 30 * 3);
    EXPECT_EQ(lzw.pixels, plain.pixels);
    EXPECT_EQ(packbits.pixels, plain.pixels);
    // The picture: red on the left half, blue in the lower right quarter.
    auto pixel = [&](int x, int y) { return plain.pixels.substr(std::size_t((y * 40 + x) * 3), 3); };
    EXPECT_EQ(pixel(5, 5), std::string("\xFF\x00\x00", 3));
    EXPECT_EQ(pixel(30, 25), std::string("\x00\x00\xFF", 3));
    EXPECT_EQ(pixel(30, 5), std::string("\xFF\xFF\xFF", 3));
    EXPECT_EQ(gray.components, 1);
    EXPECT_EQ(gray.pixels.size(), 40u * 30);
    EXPECT_TRUE(plain.alpha.empty());
}

TEST(TiffImages, CmykDeflateWithThePredictorAndAlpha) {
    // 2 x 1 CMYK + alpha, horizontally differenced, then deflated.
    const std::string pixels = std::string("\x10\x20\x30\x40\xFF\x11\x22\x33\x44\x80", 10);
    std::string differenced = pixels;
    for (std::size_t i = 5; i < 10; ++i) differenced[i] = char(uint8_t(pixels[i]) - uint8_t(pixels[i - 5]));
    const std::string tiff = MakeTiff({{256, 3, {2}}, {257, 3, {1}}, {258, 3, {8, 8, 8, 8, 8}}, {259, 3, {8}},
                                       {262, 3, {5}}, {277, 3, {5}}, {278, 3, {1}}, {317, 3, {2}}, {338, 3, {2}}},
                                      Compressed(differenced));
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeTiff(tiff, &image, &error)) << error;
    EXPECT_EQ(image.components, 4);
    EXPECT_EQ(image.pixels, std::string("\x10\x20\x30\x40\x11\x22\x33\x44", 8));
    EXPECT_EQ(image.alpha, std::string("\xFF\x80", 2));
}

TEST(TiffImages, DamagedAndUnsupportedFilesAreRefused) {
    using Tags = std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint32_t>>>;
    const Tags rgb = {{256, 3, {2}}, {257, 3, {1}}, {258, 3, {8, 8, 8}}, {262, 3, {2}}, {277, 3, {3}}};
    auto with = [&](Tags tags, std::tuple<uint16_t, uint16_t, std::vector<uint32_t>> changed) {
        for (auto& t : tags)
            if (std::get<0>(t) == std::get<0>(changed)) {
                t = changed;
                return tags;
            }
        tags.push_back(changed);
        return tags;
    };
    const std::string six(6, 'x');
    struct Case {
        int row;
        std::string data;
        const char* message;
    } cases[] = {
        {1, MakeTiff(rgb, six), ""},
        {2, std::string("II*\0\xFF\xFF\xFF\x7F", 8), "damaged"},                                   // IFD past the end
        {3, "GIF89a..", "is no TIFF file"},
        {4, MakeTiff(with(rgb, {258, 3, {16, 16, 16}}), six + six), "other than 8 bits"},
        {5, MakeTiff(with(rgb, {259, 3, {7}}), six), "compression"},              // JPEG-in-TIFF
        {6, MakeTiff(with(rgb, {262, 3, {3}}), six), "colour model"},             // palette
        {7, MakeTiff(with(rgb, {284, 3, {2}}), six), "separate planes"},
        {8, MakeTiff(with(rgb, {256, 3, {0}}), six), "without a size"},
        {9, MakeTiff(with(rgb, {322, 3, {16}}), six), "tiled"},
        {10, MakeTiff(rgb, "abc"), "damaged"},                                    // strip too short
        {11, MakeTiff(with(rgb, {259, 3, {32773}}), std::string("\x05xy", 3)), "damaged"},  // PackBits runs out
        {12, MakeTiff(with(rgb, {259, 3, {5}}), std::string("\xFF\xFF\xFF", 3)), "damaged"},  // LZW code out of table
        {13, MakeTiff(with(rgb, {256, 4, {70000}}), six), "too large"},           // with the height below
        {14, MakeTiff(with(rgb, {277, 3, {4}}), six), "samples"},                 // an extra sample, not alpha
        {15, MakeTiff(with(rgb, {317, 3, {3}}), six), "predictor"},
    };
    // Row 13: a picture of 70000 x 70000 pixels.
    cases[12].data = MakeTiff(with(with(rgb, {256, 4, {70000}}), {257, 4, {70000}}), six);
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        const bool ok = DecodeTiff(c.data, &image, &error);
        EXPECT_EQ(ok, std::string(c.message).empty()) << "row " << c.row << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << "row " << c.row << ": " << error;
    }
}

TEST(TiffImages, APlacedTiffIsWrittenFlateCompressed) {
    hosttest::TestHost host(NoPlugIns());
    std::string pdf;
    auto writer = PdfWriter::OpenMemory(&pdf, WriterOptions());
    writer->BeginPage(PageBoxes{PMRect(0, 0, 100, 100), {}, {}, {}});
    PdfPort port(*writer);
    std::string error;
    ASSERT_TRUE(port.DrawImage(Fixture("rgb-lzw.tif"), PMRect(0, 0, 40, 30), &error)) << error;
    writer->EndPage();
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("tiff.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));
    std::istringstream list(Tool({"pdfimages", "-list", path}));
    std::vector<std::vector<std::string>> rows;
    int n = 0;
    for (std::string line; std::getline(list, line);)
        if (++n > 2 && !line.empty()) rows.push_back(Words(line));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3], "40");
    EXPECT_EQ(rows[0][5], "rgb");
    EXPECT_EQ(rows[0][8], "image");
}

}  // namespace
