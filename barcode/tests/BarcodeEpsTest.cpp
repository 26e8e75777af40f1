// Bar-code EPS files: the box lines and parameter block byte for byte, the
// salt and checksum, the temporary names and their clearing, the modules
// drawn so that Ghostscript's render decodes again, and the placement.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DocumentFixture.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "IPathGeometry.h"
#include "IPlacedContent.h"
#include "InterfacePtr.h"
#include "QuadrixTestSupport.h"
#include "RenderedSymbols.h"
#include "SymbolTextDecoding.h"
#include "TestHome.h"
#include "ToolRun.h"
#include "CmdUtils.h"
#include "PlaceIDs.h"
#include "UIDList.h"
#include "eps/BarcodeEpsFile.h"
#include "eps/BarcodeEpsPlacement.h"
#include "eps/BarcodeTempFiles.h"
#include "eps/EpsParameterBlock.h"

namespace {

// An item's painted bounds in spread coordinates.
PMRect SpreadBox(const UIDRef& item) {
    // An item without geometry gives an empty rectangle, so two missing items would compare as
    // equal. Callers check that the item exists first.
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    return geometry ? geometry->GetBBox(geometry->GetInnerToSpreadMatrix()) : PMRect();
}

namespace fs = std::filesystem;

// Binary mode keeps CR and LF as they are in the file, which the byte comparisons rely on. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixture with two empty graphic frames, 72 by 50 and 20 by 200, and one definition that the tests
// alter and pass to the EPS functions.
class BarcodeEps : public ::testing::Test {
protected:
    BarcodeEps()
        : host_(quadrixtest::LinkedQuadrix()),
          doc_(quadrixtest::OnePage(R"({"type": "frame", "content": "graphic", "bounds": [100, 100, 172, 150]},
                    {"type": "frame", "content": "graphic", "bounds": [300, 100, 320, 300]})")) {
        // Fills in the defaults first; size mode 0 is then set over them and would be lost in the
        // other order.
        SetDefaultBarcodeDefinition(def_);
        def_.sizeMode = 0;
    }
    // Copies without a length check: the text and its terminator must fit the data field.
    void SetData(const char* data) { std::strcpy(def_.data, data); }
    // The block's strings as the file shows them, one per line.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = text.find('\r', at);
            lines.push_back(text.substr(at, end - at));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        return lines;
    }

    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    BarcodeDefinition def_{};
};

}  // namespace

TEST_F(BarcodeEps, AQRCodeForA72By50FrameIsWrittenByteForByte) {
    // The symbol is square and takes the frame's shorter side, so 72 by 50 gives 50 by 50. The
    // size is kept in def_ as 16.16 fixed point and must be known before the text is built,
    // because the box lines and /Height come from it.
    ASSERT_EQ(ComputeEpsSymbolSize(doc_.Item(0), def_), 0);
    EXPECT_EQ(def_.symbolWidth, 50 * 65536);
    EXPECT_EQ(def_.symbolHeight, 50 * 65536);
    SetData("Corvane");
    const std::string text = BarcodeEpsText(def_);
    // The session's generator, which nobody seeds, gives each session the
    // same salt, so a file is the same from one run to the next.
    const unsigned char raw[4] = {0217, 0342, 'F', '}'};
    // The checksum is worked out here independently. Starting from a fixed value, it takes in the
    // four salt bytes and then each string's length modulo 16, always modulo 2^31 - 1. The 64-bit
    // type keeps v * 31 from overflowing.
    uint64_t v = 1398227139;
    for (unsigned char c : raw) v = (v * 31 + c) % 2147483647;
    // Lengths of the seven strings in file order, before escaping: the salt string counts 6
    // although its octal escapes make it longer in the file. "/CorrectionLevel Q" has 18
    // characters and so adds 2.
    for (std::size_t length : {6, 15, 12, 18, 10, 14, 7}) v = (v * 31 + length % 16) % 2147483647;
    // /Height is the box less 20, here 50 - 20 = 30. The two salt bytes above 127 are written as
    // octal escapes, the printable ones as they are.
    const std::string expected = std::string("%!PS-Adobe-3.0 EPSF-3.0\r") +
                                 "%%CropBox: 0.000000 0.000000 50 50\r"
                                 "%%BoundingBox: 0 0 50 50\r"
                                 "%%HiResBoundingBox: 0.000000 0.000000 50 50\r"
                                 "/plotwispParams <<\r/Matrix matrix currentmatrix\r/Strings [\r"
                                 "(//\\217\\342F})\r(/Barcode QRCode)\r(/Format Full)\r(/CorrectionLevel Q)\r"
                                 "(/Height 30)\r(/EndOfCommands)\r(Corvane)\r]\r/A " + std::to_string(v) +
                                 "\r>> def\r";
    // Only the start of the file is compared; the drawing program after it may change without
    // breaking this test.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // Lines end in CR alone, so no LF may appear anywhere in the file for this data.
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST_F(BarcodeEps, TheStringsFollowSymbologyOptionsAndBox) {
    const struct {
        int32_t symbology, sizeMode, side, columns, rows, qrFormat, qrVersion, microVersion, dmEncoding;
        std::vector<std::string> strings;  // after the salt, before the data
        // True when the file should carry the box lines and /Height. That takes a side above 20
        // and a size mode other than 1, and PDF417 has no box even then.
        bool box;
    } cases[] = {
        {0, 0, 20, 0, 0, 0, 0, 0, 0, {"/Barcode QRCode", "/Format Full", "/CorrectionLevel Q", "/EndOfCommands"}, false},
        {0, 1, 90, 0, 0, 0, 0, 0, 0, {"/Barcode QRCode", "/Format Full", "/CorrectionLevel Q", "/EndOfCommands"}, false},
        {0, 2, 90, 0, 0, 1, 0, 3, 0,
         {"/Barcode QRCode", "/Format Micro", "/CorrectionLevel Q", "/Version M3", "/Height 70", "/EndOfCommands"}, true},
        {0, 0, 40, 0, 0, 0, 7, 0, 0,
         {"/Barcode QRCode", "/Format Full", "/CorrectionLevel Q", "/Version 7", "/Height 20", "/EndOfCommands"}, true},
        {1, 0, 21, 1, 36, 0, 0, 0, 5,
         {"/Barcode Datamatrix", "/Encoding X12", "/Columns10", "/Rows ", "/Height 1.5", "/EndOfCommands"}, true},
        {1, 1, 60, 36, 2, 0, 0, 0, 1, {"/Barcode Datamatrix", "/Encoding Raw", "/Columns", "/Rows 11", "/EndOfCommands"}, false},
        {2, 0, 90, 0, 0, 0, 0, 0, 0, {"/EndOfCommands"}, false},
    };
    for (const auto& c : cases) {
        def_.symbology = c.symbology;
        def_.sizeMode = c.sizeMode;
        // The integer 21 stands for 21.5 in this table: 32768 is half a unit in 16.16 fixed point.
        def_.symbolWidth = def_.symbolHeight = c.side * 65536 + (c.side == 21 ? 32768 : 0);
        // These are codes and not module counts: code 1 is written as 10 and code 2 as 11, while
        // code 36 leaves the option without a number.
        def_.dmColumnsCode = c.columns;
        def_.dmRowsCode = c.rows;
        def_.qrFormat = c.qrFormat;
        def_.qrVersion = c.qrVersion;
        def_.microQrVersion = c.microVersion;
        def_.dmEncoding = c.dmEncoding;
        SetData("D");
        std::vector<std::string> strings;
        // The second argument is the height to write, or -1 for no box. A side of 90 gives 70, and
        // 21.5 gives 1.5, which shows that fractions are kept.
        BuildEpsParameterStrings(def_, c.box ? c.side + (c.side == 21 ? 0.5 : 0) - 20 : -1, &strings);
        // The four zeros hold the place of the salt, which is handed over separately when the
        // block's text is made.
        std::vector<std::string> expected = {"//0000"};
        expected.insert(expected.end(), c.strings.begin(), c.strings.end());
        expected.push_back("D");
        EXPECT_EQ(strings, expected) << c.symbology << " " << c.side;
        // Here the box is worked out from def_ itself and not passed in, so this checks that the
        // file follows the same rule as the table.
        const std::string text = BarcodeEpsText(def_);
        EXPECT_EQ(text.find("%%CropBox") != std::string::npos, c.box) << c.symbology << " " << c.side;
        EXPECT_EQ(text.find("/Height") != std::string::npos, c.box);
    }
}

TEST_F(BarcodeEps, BytesAreEscapedAndExtraCommandsKeepTheFormatsLimits) {
    // Holds the characters with a meaning inside a PostScript string, plus a two-byte UTF-8
    // letter.
    SetData("a(b)c\\d\xC3\xA9");
    std::vector<std::string> strings;
    BuildEpsParameterStrings(def_, -1, &strings);
    const unsigned char salt[4] = {'a', 'b', 'c', 'd'};
    const std::string block = EpsParameterBlockText(strings, salt);
    // Brackets and backslashes must be escaped or they would end or alter the PostScript string.
    // The bytes C3 A9 become \303\251. The "]" right after the data shows that it is the last
    // string.
    EXPECT_NE(block.find("\r(a\\(b\\)c\\\\d\\303\\251)\r]\r"), std::string::npos) << block;

    // Sixty pieces: the block stays at fifty strings, the data last.
    std::string extra = "lead";
    // The CR LF after a piece is a separator and must not become part of it, as "/P0" below shows.
    for (int i = 0; i < 60; ++i) extra += "/P" + std::to_string(i) + "\r\n";
    extra += "/" + std::string(300, 'z');
    std::strcpy(def_.qrExtraCommands, extra.c_str());
    def_.sizeMode = 1;
    // The height is passed in, so "/Height 30" appears although def_ is in the mode without a box.
    BuildEpsParameterStrings(def_, 30, &strings);
    // Of the fifty places, 0 to 3 are the salt and the fixed options, 47 to 49 the height, the end
    // mark and the data. That leaves 4 to 46, or 43 places, for the extra pieces; the rest are
    // dropped so that the closing strings keep their room.
    ASSERT_EQ(strings.size(), kEpsMaxStrings);
    EXPECT_EQ(strings[4], "lead");
    EXPECT_EQ(strings[5], "/P0");
    EXPECT_EQ(strings[47], "/Height 30");
    EXPECT_EQ(strings[48], "/EndOfCommands");
    std::vector<std::string> pieces;
    // A new piece begins at every slash and keeps it, so a double slash yields a piece that is
    // only "/". The 16 caps the number of pieces and is not reached here.
    SplitExtraCommands("/" "ab" "//c", 16, &pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"/ab", "/", "/c"}));
    const std::string longPiece = "/" + std::string(300, 'z');
    std::strcpy(def_.qrExtraCommands, longPiece.c_str());
    BuildEpsParameterStrings(def_, -1, &strings);
    // An overlong piece is cut to the limit and not dropped.
    EXPECT_EQ(strings[4].size(), kEpsMaxStringBytes);
    // A data LF is CR LF in the file; the checksum counts it once.
    std::vector<std::string> lf = {"//0000", "/EndOfCommands", "x\ny"};
    const std::string withLF = EpsParameterBlockText(lf, salt);
    EXPECT_NE(withLF.find("(x\r\ny)\r"), std::string::npos);
    // Both searches find the same place only if the number after "/A " begins with the computed
    // checksum.
    EXPECT_EQ(withLF.find("/A " + std::to_string(EpsParameterChecksum(lf))), withLF.find("/A "));
}

TEST_F(BarcodeEps, TheSaltNeverHoldsABreakingByte) {
    unsigned char salt[4];
    // 20000 bytes in all: a value that was not kept out would be expected about 78 times, so a
    // pass is not luck.
    for (int n = 0; n < 5000; ++n) {
        DrawEpsSalt(salt);
        // These are NUL, LF, CR, the two round brackets and the backslash, which could end the
        // PostScript string, change it or be altered as a line ending.
        for (unsigned char c : salt)
            ASSERT_TRUE(c != 0 && c != 10 && c != 13 && c != 40 && c != 41 && c != 92) << int(c);
    }
}

TEST_F(BarcodeEps, TemporaryNamesCountAndClearingTakesOnlyOurFiles) {
    IDFile first, second, dm;
    // The second argument is the symbology and picks the prefix: 0 gives QR and 1 gives DM. All
    // three names draw on one running counter.
    MakeBarcodeTempFile(&first, 0);
    MakeBarcodeTempFile(&second, 0);
    MakeBarcodeTempFile(&dm, 1);
    const fs::path folder = fs::path(first.GetPath()).parent_path();
    EXPECT_EQ(folder.filename(), "TempFiles");
    EXPECT_EQ(folder.parent_path().filename(), "Quadrix");
    EXPECT_EQ(folder.parent_path().parent_path().filename(), "Brenmoor");
    const std::string a = fs::path(first.GetPath()).filename().string();
    const std::string b = fs::path(second.GetPath()).filename().string();
    char hex[16];
    // A name is prefix, counter, the time in hexadecimal and ".eps". Only the length of this text
    // is used, so it does no harm if the clock moves on after the names were made.
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(std::time(nullptr)));
    // What remains after the prefix (2), the extension (4) and the time is the counter: a name of
    // 16 characters with 8 for the time has 2 digits.
    const std::size_t digits = a.size() - 2 - 4 - std::strlen(hex);
    const int n = std::stoi(a.substr(2, digits));
    EXPECT_EQ(a.substr(0, 2), "QR");
    // Only the prefix and counter are really compared; the tail is taken from b itself because its
    // time may differ.
    EXPECT_EQ(b, "QR" + std::to_string(n + 1) + b.substr(2 + std::to_string(n + 1).size()));
    EXPECT_EQ(fs::path(dm.GetPath()).filename().string().substr(0, 2 + std::to_string(n + 2).size()),
              "DM" + std::to_string(n + 2));
    // A name must have both the right beginning and the right ending: "notes.eps" lacks the first,
    // "QR12.txt" the second.
    EXPECT_TRUE(IsBarcodeTempFileName(a));
    EXPECT_FALSE(IsBarcodeTempFileName("notes.eps"));
    EXPECT_FALSE(IsBarcodeTempFileName("QR12.txt"));

    // Making a name does not create the file. Only these two are written, and the third stays a
    // name, which is why clearing counts 2.
    ASSERT_EQ(WriteBarcodeEps(def_, first), 0);
    ASSERT_EQ(WriteBarcodeEps(def_, second), 0);
    std::ofstream(folder / "notes.eps") << "mine";
    const fs::path outside = hosttest::TestHome::Current() / "keep";
    fs::create_directories(outside);
    std::ofstream(outside / "QR9abc.eps") << "kept";
    // The link and the directory below have names that match the pattern, so they are spared for
    // what they are and not for what they are called.
    fs::create_symlink(outside / "QR9abc.eps", folder / "QR8abc.eps");
    fs::create_directory(folder / "QR7abc.eps");
    EXPECT_EQ(ClearBarcodeTempFiles(), 2);
    EXPECT_FALSE(fs::exists(first.GetPath()));
    EXPECT_TRUE(fs::exists(folder / "notes.eps"));
    EXPECT_TRUE(fs::is_symlink(folder / "QR8abc.eps"));
    // Clearing must not reach through the link to the file it points to.
    EXPECT_EQ(ReadAll(outside / "QR9abc.eps"), "kept");
    EXPECT_TRUE(fs::is_directory(folder / "QR7abc.eps"));

    // A "TempFiles" that is itself a link is not entered.
    fs::remove_all(folder);
    // The target holds a real file with a matching name, so entering the link would delete it and
    // return 1.
    fs::create_directory_symlink(outside, folder);
    EXPECT_EQ(ClearBarcodeTempFiles(), 0);
    EXPECT_TRUE(fs::exists(outside / "QR9abc.eps"));
    // Removes the link and not its target, so that later tests can have a real folder in this
    // place.
    fs::remove(folder);

    // A file that cannot be opened is an error, and leaves nothing.
    EXPECT_NE(WriteBarcodeEps(def_, IDFile((outside / "no such folder" / "QR1.eps").string())), 0);
}

TEST_F(BarcodeEps, GhostscriptRendersEveryFileAndTheRenderDecodes) {
    const struct {
        int32_t symbology, sizeMode;
        ZXing::BarcodeFormat format;
        const char* data;
    } cases[] = {
        {kSymbologyQRCode, 0, ZXing::BarcodeFormat::QRCode, "https://example.com/r/42"},
        {kSymbologyQRCode, 1, ZXing::BarcodeFormat::QRCode, "no box"},
        {kSymbologyDataMatrix, 0, ZXing::BarcodeFormat::DataMatrix, "DM 0042"},
        {kSymbologyPDF417, 0, ZXing::BarcodeFormat::PDF417, "Jane Doe, 1 Main St"},
    };
    for (const auto& c : cases) {
        def_.symbology = c.symbology;
        def_.sizeMode = c.sizeMode;
        // A box of 144 points, or two inches. The second case ignores it, as size mode 1 writes no
        // box.
        def_.symbolWidth = def_.symbolHeight = 144 * 65536;
        SetData(c.data);
        IDFile file;
        MakeBarcodeTempFile(&file, c.symbology);
        ASSERT_EQ(WriteBarcodeEps(def_, file), 0);
        const std::string pgm = (hosttest::TestHome::Current() / "render.pgm").string();
        std::string log;
        // At 288 dots per inch a point is 4 pixels, and -dEPSCrop cuts the page to the file's
        // bounding box, so a wrong box shows up in the image.
        ASSERT_EQ(hosttest::RunTool({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-sDEVICE=pgmraw",
                                     "-r288", "-sOutputFile=" + pgm, file.GetPath()},
                                    &log, 60, true),
                  0)
            << log;
        // Ghostscript may print a warning and still exit with 0, so the log must be empty as well.
        EXPECT_EQ(log, "") << c.data;
        quadrixtest::GreyImage image;
        ASSERT_TRUE(quadrixtest::ReadPgm(ReadAll(pgm), &image)) << c.data;
        // The cropped image can have symbol modules right at its edge, and readers need white
        // around a symbol, so a margin is added first.
        const auto found = quadrixtest::FindSymbols(quadrixtest::WithQuietZone(image, 40), c.format);
        ASSERT_EQ(found.size(), 1u) << c.data << " " << image.width << "x" << image.height;
        EXPECT_EQ(found[0].bytes, c.data);
        // 144 points at 4 pixels each give 576. Without a box the width follows the symbol, and
        // PDF417 has no square box to fill.
        if (c.sizeMode == 0 && c.symbology != kSymbologyPDF417) EXPECT_EQ(image.width, 144 * 4);
    }
}

TEST_F(BarcodeEps, PlacingEmbedsTheGraphicAndPutsItsClippingBack) {
    const UIDRef frame = doc_.Item(0);
    ASSERT_EQ(ComputeEpsSymbolSize(frame, def_), 0);
    SetData("placed");
    IDFile file;
    MakeBarcodeTempFile(&file, 0);
    ASSERT_EQ(WriteBarcodeEps(def_, file), 0);
    UIDRef placed;
    ASSERT_EQ(PlaceBarcodeEps(frame, file, 0, true, true, &placed), 0);
    // Checked before the boxes are compared, because SpreadBox gives an empty rectangle for an
    // item that does not exist.
    ASSERT_TRUE(placed.GetDataBase());
    // Fitting option 0 fits the content to the frame; the first switch
    // stores the frame-fitting value 2.
    const PMRect frameBox = SpreadBox(frame);
    const PMRect contentBox = SpreadBox(placed);
    // A small tolerance, since the content's box passes through its own scaling matrix.
    EXPECT_NEAR(contentBox.Left(), frameBox.Left(), 1e-6);
    EXPECT_NEAR(contentBox.Top(), frameBox.Top(), 1e-6);
    EXPECT_NEAR(contentBox.Right(), frameBox.Right(), 1e-6);
    EXPECT_NEAR(contentBox.Bottom(), frameBox.Bottom(), 1e-6);
    EXPECT_EQ(InterfacePtr<IPlacedContent>(InstantiateAs<IPlacedContent>(placed))->GetFittingValue(), 2);
    // A clipping path on the old content comes back on the new one.
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
        InterfacePtr<IClipSettingsCmdData> data(cmd, IID_ICLIPSETTINGSCMDDATA);
        ClipValues v;
        // Type and threshold are set to values that can be recognised on the new content further
        // down.
        v.type = 1;
        v.threshold = 25;
        data->Set(v);
        cmd->SetItemList(UIDList(placed));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    IDFile again;
    MakeBarcodeTempFile(&again, 0);
    ASSERT_EQ(WriteBarcodeEps(def_, again), 0);
    // Placed over it, the new content takes the old one's clipping, and its
    // path is built again.
    UIDRef over;
    ASSERT_EQ(PlaceBarcodeEps(frame, again, 0, false, true, &over), 0);
    // Different identifiers prove that the old content was replaced, so the clipping found below
    // was carried over and not simply left in place.
    ASSERT_NE(over.GetUID(), placed.GetUID());
    InterfacePtr<IClipSettings> clip(InstantiateAs<IClipSettings>(over));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->GetType(), 1);
    EXPECT_EQ(clip->GetThreshold(), 25);
    InterfacePtr<IPathGeometry> clipPath(InstantiateAs<IPathGeometry>(over));
    ASSERT_TRUE(clipPath);
    // Copying the settings alone would leave no outline; at least one path shows that it was
    // rebuilt for the new graphic.
    EXPECT_GT(clipPath->GetNumPaths(), 0);
    // The first switch was false this time, which stores 1 where true stored 2.
    EXPECT_EQ(InterfacePtr<IPlacedContent>(InstantiateAs<IPlacedContent>(over))->GetFittingValue(), 1);
    ASSERT_EQ(DeleteFrameContent(frame), 0);
    // The frame outlives its content, so this one interface serves for both counts, before and
    // after the next placement.
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    EXPECT_EQ(node->GetChildCount(), 0);
    // Placing into an emptied frame must work too, with no old content to take clipping from. The
    // file from the second placement is still on disk and is used again.
    ASSERT_EQ(PlaceBarcodeEps(frame, again, 0, true, true, &placed), 0);
    EXPECT_EQ(node->GetChildCount(), 1);
    // The temporary file is removed before the content is examined, which is allowed only because
    // the graphic is embedded and needs its file no longer.
    ClearBarcodeTempFiles();
    EXPECT_FALSE(fs::exists(again.GetPath()));
    InterfacePtr<IPlacedContent> content(InstantiateAs<IPlacedContent>(placed));
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->IsEmbedded());
    // No frame at all is an error, 1, while a frame with nothing in it counts as done and returns
    // 0.
    EXPECT_EQ(DeleteFrameContent(UIDRef::gNull), 1);
    EXPECT_EQ(DeleteFrameContent(doc_.Item(1)), 0);  // empty
}
