// Symbol encoding from a bar-code definition: the preparation of the data,
// the options passed to the encoders and the font letters, every symbol
// read back with zxing-cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QrCodeCodewords.h"
#include "QrCodeReedSolomon.h"
#include "SymbolTextDecoding.h"
#include "encoding/SymbolEncoding.h"

using quadrixtest::DecodeSymbolText;
using quadrixtest::ReadSymbolText;
using quadrixtest::SymbolLines;

namespace {

BarcodeDefinition DefinitionOf(int32_t symbology) {
    BarcodeDefinition d;
    SetDefaultBarcodeDefinition(d);
    d.symbology = symbology;
    return d;
}

std::string ReadSymbol(const std::string& text, ZXing::BarcodeFormat format) {
    std::string bytes;
    EXPECT_TRUE(DecodeSymbolText(text, format, &bytes)) << "no symbol read from:\n" << text;
    return bytes;
}

constexpr ZXing::BarcodeFormat QR = ZXing::BarcodeFormat::QRCode;

std::string Bytes(const ZXing::Result& result) { return std::string(result.bytes().begin(), result.bytes().end()); }

bool OnlyLetters(const std::string& line, const char* letters) {
    return !line.empty() && line.find_first_not_of(letters) == std::string::npos;
}

}  // namespace

TEST(SymbolEncoding, TildeCodesThatCount) {
    struct Case {
        const char* data;
        int32_t symbology;
        int16_t expected;
    };
    const Case cases[] = {
        {"~d12", 0, 0},   {"~d123", 0, 1}, {"x~d123y", 1, 1}, {"~1", 0, 1},   {"~1", 1, 1},
        {"~m1", 0, 0},    {"~m12", 0, 1},  {"~f12", 1, 1},    {"~~", 0, 0},   {"~123", 0, 1},
        {"~123", 2, 1},   {"~12", 2, 0},   {"~d123", 2, 0},   {"~1", 2, 0},   {"~d123", 3, 0},
        {"~da23", 0, 0},  {"", 0, 0},      {"~", 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasValidTildeCodes(c.data, c.symbology), c.expected) << c.data << " / " << c.symbology;
}

TEST(SymbolEncoding, LineBreaksBecomeTildeCodes) {
    struct Case {
        int32_t symbology;
        int32_t mode;
        const char* expected;
    };
    const Case cases[] = {
        {0, 2, "A~d013~d010B~d013~d010C"}, {1, 2, "A~d013~d010B~d013~d010C"}, {2, 2, "A~013~010B~013~010C"},
        {0, 1, "A~d010B~d010C"},           {1, 3, "A~d013B~d013C"},           {0, 0, "A\r\nB\nC"},
    };
    for (const Case& c : cases) {
        BarcodeDefinition d = DefinitionOf(c.symbology);
        d.lineBreakMode = c.mode;
        std::string data = "A\r\nB\nC";
        TranslateLineBreaks(data, d);
        EXPECT_EQ(data, c.expected) << c.symbology << "/" << c.mode;
        EXPECT_EQ(d.tildeMode, c.mode ? 1 : 0);
    }
    // A lone CR and a CR LF pair are one break each.
    BarcodeDefinition d = DefinitionOf(0);
    d.lineBreakMode = 1;
    std::string data = "A\rB\r\n\nC";
    TranslateLineBreaks(data, d);
    EXPECT_EQ(data, "A~d010B~d010~d010C");
}

TEST(SymbolEncoding, HexadecimalDataMatrixData) {
    struct Case {
        const char* hex;
        int32_t result;
        const char* out;
    };
    const Case cases[] = {
        {"4142", 0, "~d065~d066"}, {"ff00aB", 0, "~d255~d000~d171"}, {"", 0, ""},
        {"41A", -2, ""},           {"4G", -1, ""},                    {"41 42", -1, ""},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        EXPECT_EQ(HexToTildeCodes(c.hex, &out), c.result) << c.hex;
        EXPECT_EQ(out, c.out) << c.hex;
    }

    const struct {
        const char* data;
        const char* key;
    } errors[] = {{"41A", kQDXMErrorDataMatrixOddNumberOfCharacters}, {"4G", kQDXMErrorDataMatrixInvalidHexCharacter}};
    for (const auto& e : errors) {
        BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
        d.dmEncoding = 5;
        SymbolMessage message;
        EXPECT_EQ(EncodeDataMatrix(e.data, d, &message), "");
        ASSERT_NE(message.key, nullptr);
        EXPECT_STREQ(message.key, e.key);
        EXPECT_EQ(message.parameter, e.data);
    }

    BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
    d.dmEncoding = 5;
    SymbolMessage message;
    const std::string text = EncodeDataMatrix("4142", d, &message);
    EXPECT_EQ(message.key, nullptr);
    EXPECT_EQ(d.tildeMode, 1);
    EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), "AB");
}

TEST(SymbolEncoding, QrModeByTheData) {
    // Encoding 0 chooses what encoding 2 (alphanumeric) or 1 (byte) builds.
    struct Case {
        const char* data;
        int32_t sameAs;
    };
    const Case cases[] = {{"ABC123", 2}, {"Abc", 1}, {"ABC-1", 1}, {"12345", 2}};
    for (const Case& c : cases) {
        BarcodeDefinition automatic = DefinitionOf(kSymbologyQRCode);
        BarcodeDefinition alphanumeric = automatic, byte = automatic;
        alphanumeric.qrEncoding = 2;
        byte.qrEncoding = 1;
        const std::string a = EncodeQRCode(c.data, automatic);
        const std::string an = EncodeQRCode(c.data, alphanumeric);
        const std::string b = EncodeQRCode(c.data, byte);
        ASSERT_FALSE(b.empty()) << c.data;
        EXPECT_NE(an, b) << c.data;
        EXPECT_EQ(a, c.sameAs == 2 ? an : b) << c.data;
        for (const std::string* text : {&a, &b}) EXPECT_EQ(ReadSymbol(*text, ZXing::BarcodeFormat::QRCode), c.data);
        if (std::string(c.data) != "Abc") {
            EXPECT_EQ(ReadSymbol(an, ZXing::BarcodeFormat::QRCode), c.data);
        }
    }
    // Forced alphanumeric upper-cases the data first; forced numeric
    // refuses letters.
    BarcodeDefinition d = DefinitionOf(kSymbologyQRCode);
    d.qrEncoding = 2;
    EXPECT_EQ(ReadSymbol(EncodeQRCode("abc", d), ZXing::BarcodeFormat::QRCode), "ABC");
    d.qrEncoding = 3;
    EXPECT_EQ(ReadSymbol(EncodeQRCode("0123", d), ZXing::BarcodeFormat::QRCode), "0123");
    EXPECT_EQ(EncodeQRCode("12A", d), "");
    // A mode changes what fits: 25 alphanumeric characters fit version 1 at
    // level L, 17 bytes do.
    d = DefinitionOf(kSymbologyQRCode);
    d.qrVersion = 1;
    d.qrErrorCorrection = 1;
    EXPECT_NE(EncodeQRCode("ABCDEFGHIJKLMNOPQRSTUVWXY", d), "");
    EXPECT_EQ(EncodeQRCode("ABCDEFGHIJKLMNOPQRSTUVWX-", d), "");
}

TEST(SymbolEncoding, QrCorrectionAndVersion) {
    BarcodeDefinition automatic = DefinitionOf(kSymbologyQRCode), q = automatic, l = automatic;
    q.qrErrorCorrection = 3;
    l.qrErrorCorrection = 1;
    EXPECT_EQ(EncodeQRCode("correction", automatic), EncodeQRCode("correction", q));
    EXPECT_NE(EncodeQRCode("correction", automatic), EncodeQRCode("correction", l));

    BarcodeDefinition v1 = DefinitionOf(kSymbologyQRCode);
    v1.qrVersion = 1;
    const std::string text = EncodeQRCode("HELLO", v1);
    const std::vector<std::string> lines = SymbolLines(text);
    ASSERT_EQ(lines.size(), 6u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 21u);
    EXPECT_TRUE(OnlyLetters(lines[5], "HP")) << lines[5];
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::QRCode), "HELLO");

    // Too long for the fixed version: no symbol, not a larger one.
    EXPECT_EQ(EncodeQRCode(std::string(40, 'x'), v1), "");
    BarcodeDefinition v40 = DefinitionOf(kSymbologyQRCode);
    v40.qrVersion = 40;
    EXPECT_EQ(SymbolLines(EncodeQRCode("x", v40)).size(), 45u);  // 177 rows
}

TEST(SymbolEncoding, DataMatrixSizes) {
    BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
    SymbolMessage message;
    const std::string small = EncodeDataMatrix("A", d, &message);
    const std::vector<std::string> lines = SymbolLines(small);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), 10u);
    EXPECT_TRUE(OnlyLetters(lines[2], "DHLP")) << lines[2];
    EXPECT_EQ(ReadSymbol(small, ZXing::BarcodeFormat::DataMatrix), "A");

    struct Case {
        int32_t format;
        std::size_t lines, width;
    };
    const Case cases[] = {{1, 3, 10},  {2, 3, 12},   {10, 8, 32},  {16, 16, 64},  {20, 24, 96}, {23, 33, 132},
                          {24, 36, 144}, {25, 2, 18}, {29, 4, 36}, {30, 4, 48}, {31, 36, 144}};
    for (const Case& c : cases) {
        d.dmFormat = c.format;
        const std::string text = EncodeDataMatrix("A1", d, &message);
        const std::vector<std::string> l = SymbolLines(text);
        ASSERT_EQ(l.size(), c.lines) << c.format;
        EXPECT_EQ(l[0].size(), c.width) << c.format;
        EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), "A1") << c.format;
    }
    // A fixed size is exact.
    d.dmFormat = 2;
    EXPECT_EQ(EncodeDataMatrix(std::string(40, '7') + "abcdefgh", d, &message), "");
}

TEST(SymbolEncoding, DataMatrixEncodationsAndTildeCodes) {
    const std::string data = "HELLO WORLD 2027";
    for (int32_t encoding : {0, 1, 2, 3, 4}) {
        BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
        d.dmEncoding = encoding;
        SymbolMessage message;
        const std::string text = EncodeDataMatrix(data, d, &message);
        EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), data) << encoding;
    }
    // Bytes of 128 and above go Base 256 by themselves.
    BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
    SymbolMessage message;
    EXPECT_EQ(ReadSymbol(EncodeDataMatrix("caf\xC3\xA9", d, &message), ZXing::BarcodeFormat::DataMatrix),
              "caf\xC3\xA9");

    struct Case {
        const char* data;
        std::string bytes;  // empty: the encoding fails
    };
    const Case cases[] = {
        {"A~d066C", "ABC"}, {"~~d065~d066", "~d065B"}, {"A~@B~ZC~d065", std::string("A\0B\x1A" "CA", 6)},
        {"a~xb~d065", "a~xbA"}, {"~d999", "\xFF"}, {"~m12", {}}, {"~f01x", {}}, {"~2abc~d065", {}},
        {"~5~d065", {}}, {"~d065~7000003", {}},
    };
    for (const Case& c : cases) {
        d = DefinitionOf(kSymbologyDataMatrix);
        const std::string text = EncodeBarcodeText(c.data, d, &message);
        if (c.bytes.empty()) {
            EXPECT_EQ(text, "") << c.data;
            continue;
        }
        EXPECT_EQ(d.tildeMode, 1) << c.data;
        EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), c.bytes) << c.data;
    }
}

TEST(SymbolEncoding, FncOneInFirstPosition) {
    BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
    SymbolMessage message;
    const std::string text = EncodeBarcodeText("~10103453120000011~11709112510ABCD1234", d, &message);
    EXPECT_EQ(d.tildeMode, 1);
    // FNC1 later in the data separates fields: readers give the group separator.
    EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), "0103453120000011\x1D" "1709112510ABCD1234");
    // QR Code: the reader reports FNC1 in first position as GS1 data.
    d = DefinitionOf(kSymbologyQRCode);
    const ZXing::Result gs1 =
        ReadSymbolText(EncodeBarcodeText("~10103453120000011~11709112510ABCD1234", d, &message), QR);
    ASSERT_TRUE(gs1.isValid());
    EXPECT_EQ(gs1.symbologyIdentifier(), "]Q3");
    EXPECT_EQ(gs1.contentType(), ZXing::ContentType::GS1);
    EXPECT_EQ(Bytes(gs1), "0103453120000011\x1D" "1709112510ABCD1234");
    // Elsewhere "~1" is a group separator in plain data.
    const ZXing::Result plain = ReadSymbolText(EncodeBarcodeText("01~1034", d, &message), QR);
    EXPECT_EQ(plain.symbologyIdentifier(), "]Q1");
    EXPECT_EQ(Bytes(plain), "01\x1D" "034");
}

TEST(SymbolEncoding, QrCodesReadBack) {
    std::string bytes2953;
    for (int i = 0; i < 2953; ++i) bytes2953.push_back(static_cast<char>(i % 256));
    const std::string digits7089(7089, '7');
    // Each row: QR encoding (0 by the data, 1 byte, 2 alphanumeric, 3
    // numeric), correction (0 automatic), version (0 the smallest), the data
    // as the definition gives it, then what the reader gets: bytes,
    // symbology identifier ("]Q3": FNC1 in first position), level, and the
    // version of the symbol; version 0: the encoding fails.
    struct Case {
        int line;
        int32_t encoding, correction, version;
        std::string data, bytes;
        const char* identifier;
        const char* level;
        int symbolVersion;
    };
    const Case cases[] = {
        {__LINE__, 3, 2, 0, "01234567", "01234567", "]Q1", "M", 1},
        {__LINE__, 2, 0, 0, "HELLO WORLD $%*+-./:", "HELLO WORLD $%*+-./:", "]Q1", "Q", 2},
        {__LINE__, 1, 1, 0, "bytes: \xC3\xA9\x01~", "bytes: \xC3\xA9\x01~", "]Q1", "L", 1},
        {__LINE__, 0, 4, 0, "ABC123", "ABC123", "]Q1", "H", 1},
        {__LINE__, 0, 3, 0, "Order 4711, due 2027-03-01", "Order 4711, due 2027-03-01", "]Q1", "Q", 3},
        // Levels: 17 digits fill version 1 at H, 41 at L.
        {__LINE__, 3, 4, 1, std::string(17, '9'), std::string(17, '9'), "]Q1", "H", 1},
        {__LINE__, 3, 4, 1, std::string(18, '9'), "", "", "", 0},
        {__LINE__, 3, 1, 1, std::string(41, '9'), std::string(41, '9'), "]Q1", "L", 1},
        {__LINE__, 3, 1, 1, std::string(42, '9'), "", "", "", 0},
        {__LINE__, 1, 2, 0, std::string(14, 'm'), std::string(14, 'm'), "]Q1", "M", 1},
        {__LINE__, 1, 2, 0, std::string(15, 'm'), std::string(15, 'm'), "]Q1", "M", 2},
        // FNC1 in first position, in each mode; under it the alphanumeric
        // mode writes a later FNC1 as '%' (and a '%' of the data as "%%",
        // which the tests' reader loses the rest of the data after: see
        // QrModulesOfEveryVersion).
        {__LINE__, 0, 0, 0, "~10103453120000011", "0103453120000011", "]Q3", "Q", 2},  // alphanumeric
        {__LINE__, 3, 0, 0, "~10103453120000011", "0103453120000011", "]Q3", "Q", 1},
        {__LINE__, 2, 0, 0, "~110AB~1C", "10AB\x1D" "C", "]Q3", "Q", 1},
        {__LINE__, 1, 0, 0, "~110abc~121xyz", "10abc\x1D" "21xyz", "]Q3", "Q", 1},
        {__LINE__, 3, 2, 1, "~1" + std::string(33, '1'), std::string(33, '1'), "]Q3", "M", 1},  // full: 16 codewords
        {__LINE__, 3, 2, 1, "~1" + std::string(34, '1'), "", "", "", 0},
        // Version 7 and above carry the version information.
        {__LINE__, 1, 4, 7, "version seven", "version seven", "]Q1", "H", 7},
        {__LINE__, 1, 1, 0, std::string(135, 'v'), std::string(135, 'v'), "]Q1", "L", 7},
        {__LINE__, 1, 1, 0, std::string(134, 'v'), std::string(134, 'v'), "]Q1", "L", 6},
        // Version 40 at its fullest; the count field grows at 10 and 27.
        {__LINE__, 1, 1, 40, bytes2953, bytes2953, "]Q1", "L", 40},
        {__LINE__, 1, 1, 0, bytes2953 + "x", "", "", "", 0},
        {__LINE__, 3, 1, 0, digits7089, digits7089, "]Q1", "L", 40},
        {__LINE__, 3, 1, 0, digits7089 + "7", "", "", "", 0},
        {__LINE__, 1, 4, 40, "x", "x", "]Q1", "H", 40},
        {__LINE__, 1, 2, 10, std::string(200, 'b'), std::string(200, 'b'), "]Q1", "M", 10},
        {__LINE__, 2, 3, 27, std::string(900, 'Z'), std::string(900, 'Z'), "]Q1", "Q", 27},
        // Empty data holds nothing, in the mode by the data (alphanumeric).
        {__LINE__, 0, 0, 0, "", "", "]Q1", "Q", 1},
        {__LINE__, 3, 0, 0, "~1", "", "]Q3", "Q", 1},
        // Characters outside the mode.
        {__LINE__, 3, 0, 0, "12.5", "", "", "", 0},
        {__LINE__, 2, 0, 0, "A_B", "", "", "", 0},
        {__LINE__, 2, 0, 0, "A~1B", "", "", "", 0},  // a group separator without FNC1 first
    };
    for (const Case& c : cases) {
        BarcodeDefinition d = DefinitionOf(kSymbologyQRCode);
        d.qrEncoding = c.encoding;
        d.qrErrorCorrection = c.correction;
        d.qrVersion = c.version;
        SymbolMessage message;
        const std::string text = EncodeBarcodeText(c.data, d, &message);
        if (c.symbolVersion == 0) {
            EXPECT_EQ(text, "") << "line " << c.line;
            continue;
        }
        const std::vector<std::string> lines = SymbolLines(text);
        const std::size_t size = static_cast<std::size_t>(17 + 4 * c.symbolVersion);
        ASSERT_EQ(lines.size(), (size + 3) / 4) << "line " << c.line;
        EXPECT_EQ(lines[0].size(), size) << "line " << c.line;
        const ZXing::Result result = ReadSymbolText(text, QR);
        ASSERT_TRUE(result.isValid()) << "line " << c.line;
        EXPECT_EQ(Bytes(result), c.bytes) << "line " << c.line;
        EXPECT_EQ(result.symbologyIdentifier(), c.identifier) << "line " << c.line;
        EXPECT_EQ(result.ecLevel(), c.level) << "line " << c.line;
    }
}

namespace {

// The letters of a symbol hashed (FNV-1a, 64 bits), so that one table row
// holds a whole symbol.
uint64_t LettersHash(const std::string& text) {
    uint64_t hash = 14695981039346656037u;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211u;
    return hash;
}

}  // namespace

TEST(SymbolEncoding, DataMatrixModulesOfEverySize) {
    // The standard's worked example: "123456" is the codewords 142 164 186
    // and the correction 114 25 5 88 102 in a 10 x 10 symbol.
    EXPECT_EQ(DataMatrixToFontText("123456", false, 1, -1), "AIHPDOCIHK\r\nAEMONMCLLK\r\nDLLDDDLDLL\r\n");
    // "Q1" in every size: placement, corner shapes, data regions, pads and
    // interleaved correction blocks. Each hash was taken when the symbol was
    // equal module for module to libdmtx 0.7.7's (every size but
    // 144 x 144, which it builds against the standard) and to zint 2.11's
    // (144 x 144).
    struct Case {
        int32_t size, rows, columns;
        uint64_t letters;
    };
    const Case cases[] = {
        {0, 10, 10, 0x0c1672bf9c1a8ae9u},     {1, 12, 12, 0x85f4fdad3d1c1b8du},     {2, 14, 14, 0xbf9e2100c5cc2ac7u},
        {3, 16, 16, 0x980abe273bb30853u},     {4, 18, 18, 0xe470304982bba9ebu},     {5, 20, 20, 0xa60200db96b806fau},
        {6, 22, 22, 0x9ab10f56b6c371cau},     {7, 24, 24, 0xad3f164612bca5d5u},     {8, 26, 26, 0xa26c5cf3ee9de7d1u},
        {9, 32, 32, 0x67f8a615a296937au},     {10, 36, 36, 0xf5729e10f76bdfdcu},    {11, 40, 40, 0x4146b3f5d5c21b08u},
        {12, 44, 44, 0xe7a981f28aa1b2f1u},    {13, 48, 48, 0x0e306744abc1d5dfu},    {14, 52, 52, 0xfd79d0a2d62d3247u},
        {15, 64, 64, 0x4c1e3de477f118f4u},    {16, 72, 72, 0x45caf4b16593c3d4u},    {17, 80, 80, 0x306a07b1a149439bu},
        {18, 88, 88, 0x42e6014178785a5bu},    {19, 96, 96, 0x5b9384b3b6b18e32u},    {20, 104, 104, 0x8027fa937cdd2f94u},
        {21, 120, 120, 0xa3ebe9b13645124au},  {22, 132, 132, 0x4d030b28753bff75u},  {23, 144, 144, 0x999bcdfd3845660bu},
        {24, 8, 18, 0xe8164697565adbdbu},     {25, 8, 32, 0x72659b2aa9f89b28u},     {26, 12, 26, 0x743bb0d07f9e195eu},
        {27, 12, 36, 0x98d7264fd78e35deu},    {28, 16, 36, 0x8af5668d03db0d6eu},    {29, 16, 48, 0xe440c9c31f6ba45cu},
    };
    for (const Case& c : cases) {
        const std::string text = DataMatrixToFontText("Q1", false, 1, c.size);
        const std::vector<std::string> lines = SymbolLines(text);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>((c.rows + 3) / 4)) << c.size;
        EXPECT_EQ(lines[0].size(), static_cast<std::size_t>(c.columns)) << c.size;
        EXPECT_EQ(LettersHash(text), c.letters) << c.size;
        EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), "Q1") << c.size;
    }
}

TEST(SymbolEncoding, QrModulesOfEveryVersion) {
    // The standard's worked example: "01234567" at level M in numeric mode
    // is the data codewords 16 32 12 86 97 128 and the pads, then the
    // correction 165 36 212 193 237 54 199 135 44 85, in a version 1 symbol
    // with mask 010.
    uint8_t data[encoder2d::qrcode::kMaxDataCodewords], codewords[encoder2d::qrcode::kMaxCodewords];
    ASSERT_EQ(encoder2d::qrcode::EncodeCodewords("01234567", encoder2d::qrcode::Mode::kNumeric, false, 1, 0, data), 1);
    encoder2d::qrcode::InterleaveWithCorrection(1, 1, data, codewords);
    const std::vector<int> expected = {16,  32, 12,  86,  97,  128, 236, 17,  236, 17,  236, 17, 236,
                                       17,  236, 17, 165, 36,  212, 193, 237, 54,  199, 135, 44, 85};
    EXPECT_EQ(std::vector<int>(codewords, codewords + 26), expected);
    BarcodeDefinition d = DefinitionOf(kSymbologyQRCode);
    d.qrEncoding = 3;
    d.qrErrorCorrection = 2;
    EXPECT_EQ(EncodeQRCode("01234567", d),
              "AHEEEHAPMCLDDPAHEEEHA\r\n"
              "BNFFFNBPAPFGAPBNFFFNB\r\n"
              "HPFDGDFJLELNDNHCEAANN\r\n"
              "MNNFFFEHCNICICINHLKPO\r\n"
              "APBBBPAPBLNNDNPCMHEOP\r\n"
              "HHHHHHHPHHHHPHPPHPHPP\r\n");
    // "qr" in bytes in every version, the level in turn: function patterns,
    // version information, block structure and interleaving, placement and
    // the choice of mask. Each hash was taken when the symbol was equal
    // module for module, mask included, to zint 2.11's.
    struct Case {
        int32_t version, correction;
        uint64_t letters;
    };
    const Case cases[] = {
        {1, 2, 0x98dbeecf26631b42u},  {2, 3, 0x91e28e4f854bc679u},  {3, 4, 0xae3256a8624018d4u},
        {4, 1, 0xdca971c602ed9f7du},  {5, 2, 0x9433a5264d1109e6u},  {6, 3, 0xed28f8a5a1ae886au},
        {7, 4, 0x990dab7e835ef81eu},  {8, 1, 0x4bfd2b69f13842d9u},  {9, 2, 0x9c205904204c59f5u},
        {10, 3, 0x778be3dd605f447eu}, {11, 4, 0x8eaa462249b91bd5u}, {12, 1, 0xe9235305cd71468eu},
        {13, 2, 0xa40125613ca2aff4u}, {14, 3, 0xff49e7435e34965du}, {15, 4, 0xa6560344446ccccbu},
        {16, 1, 0xd8b41c16b0720141u}, {17, 2, 0xb4e832c6d79a909au}, {18, 3, 0x6cb5f6e607339eceu},
        {19, 4, 0xcfce7d0ae7b19ac9u}, {20, 1, 0xa3601a6669616c2eu}, {21, 2, 0xbec2165cee57ef54u},
        {22, 3, 0xb4272beebb4e6ed1u}, {23, 4, 0x8eb7dc7355faff69u}, {24, 1, 0x8431590ec902f534u},
        {25, 2, 0x9ac1826854346066u}, {26, 3, 0xc3350a6e01abfbc3u}, {27, 4, 0x435eaf870d29065fu},
        {28, 1, 0x3c78957ac0ae1a4au}, {29, 2, 0xb4b472faadb13af7u}, {30, 3, 0x2168fe4812bdef85u},
        {31, 4, 0x9d7f52039ba8c98du}, {32, 1, 0xeb4fa94fd4b68b5au}, {33, 2, 0x6825b7a4e97fa24cu},
        {34, 3, 0x931620ce7505fe26u}, {35, 4, 0x95ea34cfe61649dfu}, {36, 1, 0xe133d796912fd4f7u},
        {37, 2, 0x4d59a6e2123e78dau}, {38, 3, 0x54352744750c7fadu}, {39, 4, 0xd0c0983955bbff36u},
        {40, 1, 0x383f9ab6ef4088c0u},
    };
    // FNC1 in first position in alphanumeric mode, with '%' written "%%":
    // equal to zint 2.11's GS1 symbol of the same data.
    d = DefinitionOf(kSymbologyQRCode);
    d.qrEncoding = 2;
    d.qrErrorCorrection = 2;
    SymbolMessage message;
    EXPECT_EQ(LettersHash(EncodeBarcodeText("~121A%B%C", d, &message)), 0x3b49152923c8a390u);
    for (const Case& c : cases) {
        d = DefinitionOf(kSymbologyQRCode);
        d.qrEncoding = 1;
        d.qrErrorCorrection = c.correction;
        d.qrVersion = c.version;
        const std::string text = EncodeQRCode("qr", d);
        EXPECT_EQ(SymbolLines(text).size(), static_cast<std::size_t>((17 + 4 * c.version + 3) / 4)) << c.version;
        EXPECT_EQ(LettersHash(text), c.letters) << c.version;
        EXPECT_EQ(ReadSymbol(text, QR), "qr") << c.version;
    }
}

TEST(SymbolEncoding, DataMatrixSchemesAtTheirEdges) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    const std::string binary40 = everyByte.substr(200, 40);
    // Each row: encodation (1 ASCII, 2 C40, 3 Text, 4 Base 256), size (-1
    // the smallest square), data, and the symbol's rows and columns; 0 rows:
    // the encoding fails. Codeword counts include the latch.
    struct Case {
        int line;
        int32_t mode, size;
        std::string data;
        int rows, columns;
    };
    const Case cases[] = {
        {__LINE__, 1, -1, "0123456789", 12, 12},                     // five digit pairs
        {__LINE__, 1, -1, "1234567", 12, 12},                        // three pairs and a digit
        {__LINE__, 1, -1, std::string("\x80\xFF\0", 3), 12, 12},     // upper shifts, NUL
        {__LINE__, 1, -1, std::string(3116, '7'), 144, 144},         // 1,558 pairs: full
        {__LINE__, 1, -1, std::string(3117, '7'), 0, 0},             // one codeword too many
        {__LINE__, 4, -1, everyByte, 64, 64},                        // 259 codewords
        {__LINE__, 4, -1, std::string(1555, '\xE9'), 144, 144},      // latch, two-byte length: full
        {__LINE__, 4, -1, std::string(1556, '\xE9'), 0, 0},
        {__LINE__, 2, -1, "ABC", 10, 10},                            // one triplet fills 10 x 10
        {__LINE__, 2, -1, "ABCD", 12, 12},                           // unlatch, D in ASCII
        {__LINE__, 2, -1, "ABCDE", 12, 12},                          // Shift 1 completes the triplet
        {__LINE__, 2, -1, "ABCDEFGHI", 14, 14},                      // one codeword left: a pad, no unlatch
        {__LINE__, 2, -1, "ABCDEFGHIJ", 14, 14},                     // one left: J in ASCII, no unlatch
        {__LINE__, 2, -1, "AB\xC1\xC1", 14, 14},                     // upper shifts in triplets
        {__LINE__, 2, -1, "ABCD\xC1", 14, 14},                       // the tail "D\xC1" goes back to ASCII
        {__LINE__, 2, -1, "a,b;c{|}~\x7F\x01 9", 18, 18},            // every shift set
        {__LINE__, 2, -1, std::string(2334, 'A'), 144, 144},         // 778 triplets and a pad
        {__LINE__, 3, -1, "hello world", 16, 16},
        {__LINE__, 3, -1, "Mixed Case `{~}\xE4 42", 20, 20},
        {__LINE__, 3, 23, "Q", 144, 144},
        {__LINE__, 2, 24, "AB12", 8, 18},                            // rectangles
        {__LINE__, 1, 25, "12345678901234567890", 8, 32},            // ten pairs fill 8 x 32
        {__LINE__, 1, 25, "123456789012345678901", 0, 0},            // and one digit more fails
        {__LINE__, 3, 27, "rectangular text", 12, 36},
        {__LINE__, 4, 29, binary40, 16, 48},
        {__LINE__, 1, -1, "", 0, 0},                                 // empty data builds nothing
        {__LINE__, 2, -1, "", 0, 0},
        {__LINE__, 4, 3, "", 0, 0},
    };
    for (const Case& c : cases) {
        const std::string text = DataMatrixToFontText(c.data, false, c.mode, c.size);
        if (c.rows == 0) {
            EXPECT_EQ(text, "") << "line " << c.line;
            continue;
        }
        const std::vector<std::string> lines = SymbolLines(text);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>((c.rows + 3) / 4)) << "line " << c.line;
        EXPECT_EQ(lines[0].size(), static_cast<std::size_t>(c.columns)) << "line " << c.line;
        EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::DataMatrix), c.data) << "line " << c.line;
    }
    // The automatic encodation is ASCII for 7-bit data and Base 256 for any
    // other.
    BarcodeDefinition d = DefinitionOf(kSymbologyDataMatrix);
    SymbolMessage message;
    EXPECT_EQ(EncodeDataMatrix("Order 4711", d, &message), DataMatrixToFontText("Order 4711", false, 1, -1));
    EXPECT_EQ(EncodeDataMatrix("Z\xFCrich", d, &message), DataMatrixToFontText("Z\xFCrich", false, 4, -1));
}

TEST(SymbolEncoding, Pdf417FullAndTruncated) {
    const std::string data = "PDF417 symbol text 0123456789 with bytes \x01\x02";
    for (int32_t format : {0, 1}) {
        BarcodeDefinition d = DefinitionOf(kSymbologyPDF417);
        d.pdf417Format = format;
        const std::string text = EncodePDF417(data, d);
        ASSERT_FALSE(text.empty());
        const std::vector<std::string> lines = SymbolLines(text);
        for (const std::string& line : lines) {
            EXPECT_EQ(line.back(), ' ');
            EXPECT_TRUE(OnlyLetters(line.substr(0, line.size() - 1), "AP"));
        }
        EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::PDF417), data) << format;
    }
    // Rows, columns and level as asked.
    BarcodeDefinition d = DefinitionOf(kSymbologyPDF417);
    d.pdf417Rows = 10;
    d.pdf417Columns = 4;
    d.pdf417ErrorCorrection = 3;
    const std::string text = EncodePDF417("rows and columns", d);
    EXPECT_EQ(SymbolLines(text).size(), 10u);
    EXPECT_EQ(SymbolLines(text)[0].size(), std::size_t(17 * (4 + 4) + 1 + 1));
    EXPECT_EQ(ReadSymbol(text, ZXing::BarcodeFormat::PDF417), "rows and columns");
    // Tilde codes and line breaks of PDF417.
    d = DefinitionOf(kSymbologyPDF417);
    d.lineBreakMode = 2;
    SymbolMessage message;
    EXPECT_EQ(ReadSymbol(EncodeBarcodeText("A\nB~065", d, &message), ZXing::BarcodeFormat::PDF417), "A\r\nBA");
}

TEST(SymbolEncoding, QrLineBreaksAndOtherSymbologies) {
    BarcodeDefinition d = DefinitionOf(kSymbologyQRCode);
    d.lineBreakMode = 2;
    SymbolMessage message;
    EXPECT_EQ(ReadSymbol(EncodeBarcodeText("A\r\nB\nC", d, &message), ZXing::BarcodeFormat::QRCode), "A\r\nB\r\nC");
    EXPECT_EQ(d.tildeMode, 1);
    d = DefinitionOf(kSymbologyQRCode);
    EXPECT_EQ(ReadSymbol(EncodeBarcodeText("~d12", d, &message), ZXing::BarcodeFormat::QRCode), "~d12");
    EXPECT_EQ(d.tildeMode, 0);
    EXPECT_EQ(ReadSymbol(EncodeBarcodeText("~d123", d, &message), ZXing::BarcodeFormat::QRCode), "{");
    d = DefinitionOf(3);
    EXPECT_EQ(EncodeBarcodeText("data", d, &message), "");
    EXPECT_EQ(UpperCaseAscii("abz{\xE9}AZ"), "ABZ{\xE9}AZ");
}
