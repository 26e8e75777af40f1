// TIFF pictures: the same picture uncompressed, LZW and PackBits decodes
// to the same pixels; CMYK, Deflate, the predictor and alpha; 16-bit, 1-bit
// (fax Group 3 and 4), JPEG-compressed and palette pictures through
// libtiff; a table of damaged and unsupported files, each refused with its
// message; a placed TIFF written Flate-compressed.
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <tuple>

#include "OutputTestSupport.h"
#include "PdfPort.h"
#include "PdfWriter.h"
#include "PictureCheck.h"
#include "TiffImage.h"

using namespace outputtest;
using namespace host::pdf;

namespace {

// A little-endian TIFF of one strip: `tags` (tag, type, values) and the
// strip's bytes; StripOffsets and StripByteCounts are added.
std::string MakeTiff(std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint32_t>>> tags, const std::string& strip) {
    std::string out = std::string("II*\0", 4);
    // Low byte first, as the "II" mark promises; u32 is two u16 calls, low half first, so 98
    // becomes 62 00 00 00.
    auto u16 = [](std::string& s, uint32_t v) { s.push_back(char(v & 0xFF)), s.push_back(char(v >> 8 & 0xFF)); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    // The IFD starts right behind the 8-byte header, so its offset is fixed.
    u32(out, 8);
    tags.push_back({273, 4, {0}});  // patched below
    tags.push_back({279, 4, {uint32_t(strip.size())}});
    // TIFF wants the entries in ascending tag order. Tuples compare by tag first, so callers may
    // list tags in whatever order suits them.
    std::sort(tags.begin(), tags.end());
    // Entry count (2 bytes), 12 bytes per entry, offset of the next IFD (4 bytes). Both strip tags
    // must already be in `tags` here, or the offsets below come out too small. Five tags from the
    // caller make seven entries: 2 + 84 + 4 = 90, so the strip lies at 98 and, with six bytes in
    // it, `extra` at 104.
    const uint32_t ifdSize = 2 + uint32_t(tags.size()) * 12 + 4;
    std::string extra;  // values that do not fit in an entry
    const uint32_t stripAt = 8 + ifdSize;
    const uint32_t extraAt = stripAt + uint32_t(strip.size());
    std::string ifd;
    u16(ifd, uint32_t(tags.size()));
    for (auto& [tag, type, values] : tags) {
        // The placeholder held one value as well, so filling in the real offset changes neither
        // the entry's size nor the layout computed above.
        if (tag == 273) values = {stripAt};
        u16(ifd, tag), u16(ifd, type), u32(ifd, uint32_t(values.size()));
        // Type 3 is a 16-bit value; every other type is written as 32 bits, so only types 3 and 4
        // come out right.
        const uint32_t size = type == 3 ? 2 : 4;
        // Up to four bytes stand in the entry itself, left-aligned and padded with zeros: one
        // 32-bit or two 16-bit values. {8, 8, 8} takes six bytes and goes to `extra`, with its
        // offset in the entry instead.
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
    // A next-IFD offset of zero ends the chain: the file holds one picture.
    u32(ifd, 0);
    // The order must match stripAt and extraAt, which were computed for header, IFD, strip, extra.
    return out + ifd + strip + extra;
}

// Gives a zlib stream, the form Deflate strips have in TIFF. The buffer starts at the worst-case
// size; compress() puts the true length into `size`, and the string is cut to it.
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
    // Stops the test on a wrong size, because the lookups below index into these bytes: pixel (30,
    // 25) starts at (25 * 40 + 30) * 3 = 3090 of 3600.
    ASSERT_EQ(plain.pixels.size(), 40u * 30 * 3);
    EXPECT_EQ(lzw.pixels, plain.pixels);
    EXPECT_EQ(packbits.pixels, plain.pixels);
    // The picture: red on the left half, blue in the lower right quarter.
    auto pixel = [&](int x, int y) { return plain.pixels.substr(std::size_t((y * 40 + x) * 3), 3); };
    // The explicit length keeps the zero bytes, at which a plain C string would end.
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
    // Each sample is stored as its difference from the same sample one pixel, that is five bytes,
    // to the left, modulo 256. The first pixel stays as it is; the second becomes 01 02 03 04 81,
    // the last from 0x80 - 0xFF. Subtracting from `pixels` and not from `differenced` keeps the
    // result independent of the loop's direction.
    for (std::size_t i = 5; i < 10; ++i) differenced[i] = char(uint8_t(pixels[i]) - uint8_t(pixels[i - 5]));
    // Tag 277 counts the alpha sample along with the four inks, 338 marks that fifth sample as
    // alpha, and 317 announces the differencing done above.
    const std::string tiff = MakeTiff({{256, 3, {2}}, {257, 3, {1}}, {258, 3, {8, 8, 8, 8, 8}}, {259, 3, {8}},
                                       {262, 3, {5}}, {277, 3, {5}}, {278, 3, {1}}, {317, 3, {2}}, {338, 3, {2}}},
                                      Compressed(differenced));
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(DecodeTiff(tiff, &image, &error)) << error;
    EXPECT_EQ(image.components, 4);
    // The interleaved alpha is taken out: four ink bytes per pixel remain in `pixels`, and one
    // byte per pixel goes to `alpha`.
    EXPECT_EQ(image.pixels, std::string("\x10\x20\x30\x40\x11\x22\x33\x44", 8));
    EXPECT_EQ(image.alpha, std::string("\xFF\x80", 2));
}

TEST(TiffImages, DamagedAndUnsupportedFilesAreRefused) {
    using Tags = std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint32_t>>>;
    // The sound base for the rows below: 2 x 1 pixels of 8-bit RGB, so that a row fails for the
    // one thing it changes.
    const Tags rgb = {{256, 3, {2}}, {257, 3, {1}}, {258, 3, {8, 8, 8}}, {262, 3, {2}}, {277, 3, {3}}};
    // Takes the tags by value, so `rgb` stays intact and calls can be nested to change two tags. A
    // tag already there is replaced, which avoids two entries of one number.
    auto with = [&](Tags tags, std::tuple<uint16_t, uint16_t, std::vector<uint32_t>> changed) {
        for (auto& t : tags)
            if (std::get<0>(t) == std::get<0>(changed)) {
                t = changed;
                return tags;
            }
        tags.push_back(changed);
        return tags;
    };
    // Exactly the strip `rgb` describes: 2 x 1 pixels of three bytes.
    const std::string six(6, 'x');
    struct Case {
        int row;
        std::string data;
        // A part of the expected error text; empty means the file must decode.
        const char* message;
    } cases[] = {
        {1, MakeTiff(rgb, six), ""},
        {2, std::string("II*\0\xFF\xFF\xFF\x7F", 8), "damaged"},                                   // IFD past the end
        {3, "GIF89a..", "is no TIFF file"},
        {4, MakeTiff(with(rgb, {258, 3, {16, 16, 16}}), "abc"), "damaged"},      // 16-bit, strip too short
        {5, MakeTiff(with(rgb, {259, 3, {7}}), six), "damaged"},                  // JPEG-in-TIFF, no JPEG data
        {6, MakeTiff(with(rgb, {262, 3, {3}}), six), "colour model"},             // palette
        {7, MakeTiff(with(rgb, {284, 3, {2}}), six), "damaged"},                  // planes, one strip of three
        {8, MakeTiff(with(rgb, {256, 3, {0}}), six), "without a size"},
        {9, MakeTiff(with(rgb, {322, 3, {16}}), six), "tiled"},
        {10, MakeTiff(rgb, "abc"), "damaged"},                                    // strip too short
        {11, MakeTiff(with(rgb, {259, 3, {32773}}), std::string("\x05xy", 3)), "damaged"},  // PackBits runs out
        {12, MakeTiff(with(rgb, {259, 3, {5}}), std::string("\xFF\xFF\xFF", 3)), "damaged"},  // LZW code out of table
        {13, MakeTiff(with(rgb, {256, 4, {70000}}), six), "too large"},           // with the height below
        {14, MakeTiff(with(rgb, {277, 3, {4}}), six), "samples"},                 // an extra sample, not alpha
        {15, MakeTiff(with(with(rgb, {259, 3, {5}}), {317, 3, {3}}), six), "Predictor"},  // LZW, float predictor
    };
    // Row 13: a picture of 70000 x 70000 pixels.
    cases[12].data = MakeTiff(with(with(rgb, {256, 4, {70000}}), {257, 4, {70000}}), six);
    for (const Case& c : cases) {
        DecodedImage image;
        std::string error;
        const bool ok = DecodeTiff(c.data, &image, &error);
        EXPECT_EQ(ok, std::string(c.message).empty()) << "row " << c.row << ": " << error;
        // An empty message is found in every string, so for row 1 only the check above counts.
        EXPECT_NE(error.find(c.message), std::string::npos) << "row " << c.row << ": " << error;
    }
}

// A TIFF written by libtiff: `rows` top down, packed as the tags say.
std::string LibtiffPicture(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, uint16_t photometric,
                           uint16_t compression, const std::vector<std::string>& rows,
                           const std::vector<uint16_t>& colormap = {}) {
    // The name carries only bits and compression, so two pictures sharing both get the same name;
    // the bytes are read back before returning, which keeps an earlier result intact.
    const std::string path = TempPath("libtiff-" + std::to_string(bits) + "-" + std::to_string(compression) + ".tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    // An empty string reports the failure; the callers find it by its size.
    if (!tiff) return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // JPEG codes blocks of eight lines, and 16 is a whole number of them. Other compressions get
    // the whole picture as one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, compression == COMPRESSION_JPEG ? 16u : height);
    // The quality is a setting of the JPEG codec, which libtiff knows only once the compression
    // has been set, so this must stay below that call.
    if (compression == COMPRESSION_JPEG) TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
    if (!colormap.empty()) {
        // The map holds all reds, then all greens, then all blues, and libtiff takes a pointer to
        // each. It reads 2^bits entries from every one, so an 8-bit picture needs 3 * 256 values.
        const std::size_t n = colormap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, colormap.data(), colormap.data() + n, colormap.data() + 2 * n);
    }
    // `rows` must hold `height` strings, each a full packed line: 96 bytes for 16 pixels of 16-bit
    // RGB, 2 bytes for 16 pixels of one bit.
    for (uint32_t y = 0; y < height; ++y) TIFFWriteScanline(tiff, const_cast<char*>(rows[y].data()), y, 0);
    // Closing writes out what is still pending, the directory included, so it has to come before
    // the file is read.
    TIFFClose(tiff);
    return ReadFile(path);
}

// A picture PDF cannot take as it stands comes out as 8-bit grey or RGB.
TEST(TiffImages, SixteenBitOneBitJpegAndPalettePicturesAreDecodedThroughLibtiff) {
    const uint32_t w = 16, h = 16;
    // Each picture: red (or black) on the left half, blue (or white) on the
    // right; 16-bit samples in this machine's order, as libtiff writes them.
    std::vector<std::string> rgb16(h), bilevel(h), gray8(h), palette(h);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // Only 0 and 0xFFFF are used, which look the same in either byte order.
            const uint16_t px[3] = {uint16_t(x < 8 ? 0xFFFF : 0), 0, uint16_t(x < 8 ? 0 : 0xFFFF)};
            rgb16[y].append(reinterpret_cast<const char*>(px), 6);
            gray8[y].push_back(char(x < 8 ? 0 : 255));
            palette[y].push_back(char(x < 8 ? 0 : 1));
        }
        bilevel[y] = std::string("\xFF\x00", 2);  // black left half (min-is-white: 1 is black)
    }
    const std::vector<uint16_t> map = [] {
        std::vector<uint16_t> m(3 * 256, 0);
        // A colour's red stands at its index, its green at 256 plus the index and its blue at 512
        // plus the index; blue of entry 1 is therefore m[513].
        m[0] = 0xFFFF;            // entry 0 red
        m[2 * 256 + 1] = 0xFFFF;  // entry 1 blue
        return m;
    }();
    struct Case {
        const char* what;
        std::string data;
        // What the decoder gives, not what the file stores: the palette picture has one sample per
        // pixel but comes out as three.
        int32_t components;
        std::string left, right;  // the pixel at (2, 8) and (13, 8)
    } cases[] = {
        {"16-bit RGB", LibtiffPicture(w, h, 16, 3, PHOTOMETRIC_RGB, COMPRESSION_NONE, rgb16), 3,
         std::string("\xFF\x00\x00", 3), std::string("\x00\x00\xFF", 3)},
        {"1-bit Group 4", LibtiffPicture(w, h, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, bilevel), 1,
         std::string("\x00", 1), std::string("\xFF", 1)},
        {"1-bit Group 3", LibtiffPicture(w, h, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3, bilevel), 1,
         std::string("\x00", 1), std::string("\xFF", 1)},
        {"JPEG-in-TIFF", LibtiffPicture(w, h, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_JPEG, gray8), 1,
         std::string("\x00", 1), std::string("\xFF", 1)},
        {"palette", LibtiffPicture(w, h, 8, 1, PHOTOMETRIC_PALETTE, COMPRESSION_LZW, palette, map), 3,
         std::string("\xFF\x00\x00", 3), std::string("\x00\x00\xFF", 3)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.data.empty()) << c.what;
        DecodedImage image;
        std::string error;
        ASSERT_TRUE(DecodeTiff(c.data, &image, &error)) << c.what << ": " << error;
        EXPECT_EQ(image.width, int32_t(w)) << c.what;
        EXPECT_EQ(image.height, int32_t(h)) << c.what;
        ASSERT_EQ(image.components, c.components) << c.what;
        // Guards the substr calls below: 256 bytes for grey, 768 for RGB, where pixel (13, 8)
        // starts at (8 * 16 + 13) * 3 = 423.
        ASSERT_EQ(image.pixels.size(), std::size_t(w * h) * std::size_t(c.components)) << c.what;
        const auto pixel = [&](uint32_t x, uint32_t y) {
            const std::string p = image.pixels.substr(std::size_t((y * w + x) * uint32_t(c.components)),
                                                      std::size_t(c.components));
            // JPEG is lossy: near black or white is black or white.
            std::string rounded;
            // The cast matters where char is signed: 0xFF would be -1 there and count as black.
            // Values from 40 to 215 stay as they are and so fail the comparison.
            for (char b : p) rounded.push_back(uint8_t(b) < 40 ? '\x00' : uint8_t(b) > 215 ? '\xFF' : b);
            return rounded;
        };
        // Both points lie well inside their halves. The colour changes at column 8, a JPEG block
        // border, so each block is of one shade and the loss stays small.
        EXPECT_EQ(pixel(2, 8), c.left) << c.what;
        EXPECT_EQ(pixel(13, 8), c.right) << c.what;
    }
}

// libtiff's complaints about a damaged file name it and never reach stderr.
// What placing asks before a picture goes into a frame: the writers'
// readers by the file's signature, whatever its name says.
TEST(TiffImages, APictureCanBeDrawnWhenTheWritersReadersTakeIt) {
    std::ifstream in(Fixture("picture.jpg"), std::ios::binary);
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string twelve = jpeg;
    const std::size_t sof = twelve.find("\xFF\xC0");
    // Without this stop, npos + 4 would wrap round to 3 and the patch would hit an unrelated byte.
    ASSERT_NE(sof, std::string::npos);
    // Behind the two marker bytes and the two length bytes of the frame header stands the sample
    // precision. Nothing else in the file changes.
    twelve[sof + 4] = 12;
    // Four lines of four 16-bit samples, eight bytes each.
    std::vector<std::string> rows(4, std::string(8, '\x40'));
    const struct {
        const char* what;
        std::string data;
        const char* refusal;  // empty: drawn
    } cases[] = {
        {"8-bit JPEG", jpeg, ""},
        {"12-bit JPEG", twelve, "12-bit JPEG"},
        {"16-bit grey TIFF", LibtiffPicture(4, 4, 16, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, rows), ""},
        {"TIFF cut short", MakeTiff({{256, 3, {2}}, {257, 3, {1}}, {258, 3, {8, 8, 8}}, {262, 3, {2}}, {277, 3, {3}}},
                                    "abc"),
         "damaged"},
        {"text", "none.png\n", "no JPEG, PNG or TIFF"},
    };
    for (const auto& c : cases) {
        std::string why;
        // An empty refusal means the data must be accepted; the search below then matches whatever
        // `why` holds.
        EXPECT_EQ(PictureDataCanBeDrawn(c.data, &why), *c.refusal == 0) << c.what << ": " << why;
        EXPECT_NE(why.find(c.refusal), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    EXPECT_FALSE(PictureFileCanBeDrawn(Fixture("no-such.tif"), &why));
    // The file variant reports a missing file with exactly this text, whereas the cases above look
    // only for a part of the message.
    EXPECT_EQ(why, "cannot be read");
    EXPECT_TRUE(PictureFileCanBeDrawn(Fixture("rgb-lzw.tif"), &why)) << why;
}

TEST(TiffImages, AFileLibtiffCannotReadIsRefusedInWords) {
    std::vector<std::string> rows(8, std::string(8, '\x7F'));
    std::string data = LibtiffPicture(8, 8, 8, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_JPEG, rows);
    // Keeps the subtraction below from wrapping round, and leaves more than 80 bytes, so the file
    // still has its header.
    ASSERT_GT(data.size(), 200u);
    // Cut the JPEG strip short.
    data.resize(data.size() - 120);
    DecodedImage image;
    std::string error;
    ::testing::internal::CaptureStderr();
    // The result is kept and checked only after the capture has ended; an ASSERT returning in
    // between would leave stderr captured.
    const bool ok = DecodeTiff(data, &image, &error);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    // libtiff's default handlers print to stderr, so an empty capture shows that the complaint
    // came back through `error` alone.
    EXPECT_EQ(printed, "");
}

TEST(TiffImages, APlacedTiffIsWrittenFlateCompressed) {
    hosttest::TestHost host(NoPlugIns());
    std::string pdf;
    // The writer puts its output into `pdf`, which is declared first and so outlives it.
    auto writer = PdfWriter::OpenMemory(&pdf, WriterOptions());
    writer->BeginPage(PageBoxes{PMRect(0, 0, 100, 100), {}, {}, {}});
    PdfPort port(*writer);
    std::string error;
    ASSERT_TRUE(port.DrawImage(Fixture("rgb-lzw.tif"), PMRect(0, 0, 40, 30), &error)) << error;
    writer->EndPage();
    // The string is a complete PDF only after the writer has been closed, so it is saved and
    // examined below this point.
    ASSERT_TRUE(writer->Close(&error)) << error;
    const std::string path = TempPath("tiff.pdf");
    WriteFile(path, pdf);
    ASSERT_TRUE(QpdfChecks(path));
    std::istringstream list(Tool({"pdfimages", "-list", path}));
    std::vector<std::vector<std::string>> rows;
    // Counts the lines of the listing, to pass over the two heading lines: column names and
    // dashes.
    int n = 0;
    for (std::string line; std::getline(list, line);)
        if (++n > 2 && !line.empty()) rows.push_back(Words(line));
    // One DrawImage call must give one image in the file; the columns below are read from that
    // row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][3], "40");
    EXPECT_EQ(rows[0][5], "rgb");
    // Columns 3, 5 and 8 are width, colour and encoding. pdfimages prints "image" for plain raster
    // data, where a JPEG stream would show as "jpeg".
    EXPECT_EQ(rows[0][8], "image");
}

}  // namespace
