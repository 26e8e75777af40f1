// PostNet, the maker's PostNet glyph text and the USPS Intelligent Mail
// barcode: values, refusals and their texts.
#include <gtest/gtest.h>

#include <string>

#include "KeywordTestSupport.h"
#include "links/postal/PostNet.h"
#include "links/postal/UspsImb.h"

using keywordtest::Value;

namespace {

// Checks the postal encoders with tables of inputs and expected texts: the PostNet value, its
// glyph text, and the Intelligent Mail bars in raw and value-block form. The value-block calls
// take a block and its length by address, replace the contents with either the code or a refusal
// text, and report the outcome as a status. This helper turns a string key into the linked
// plug-in's text, so it needs the fixture's running host and is called from inside the test
// bodies.
std::string Text(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text.GetUTF8String();
}

class PostalBarcodes : public keywordtest::KeywordHost {};

TEST_F(PostalBarcodes, PostNetWrapsTheDigitsAndTheirCheckDigitInSlashes) {
    // The check digit lifts the digit sum to the next multiple of ten: in row 2 the digits 1 to 9
    // sum to 45, so 5 follows, while row 4 already sums to 20 and gets 0.
    struct Case {
        int row;
        const char* value;
        const char* expected;  // null: the bad-ZIP text
    } const cases[] = {
        {1, "60614", "/606143/"},               // sum 17, check digit 3
        {2, "12345-6789", "/1234567895/"},      // ZIP+4, the hyphen dropped
        {3, "12345678901", "/123456789014/"},   // with delivery point, sum 46
        {4, "55550", "/555500/"},               // sum 20, check digit 0
        {5, "1234567", nullptr},                // 7 digits
        {6, "", nullptr},                       // empty
        {7, "ZIP 12", nullptr},                 // 2 digits among letters
    };
    for (const Case& c : cases) {
        Value value(c.value);
        // The last argument 0 keeps the call from alerting, which the empty alert list after the
        // loop confirms; the next test passes 1.
        const int16_t status = EncodePostNetValue(&value.block, &value.length, 0);
        if (c.expected) {
            EXPECT_EQ(status, 0) << "row " << c.row;
            EXPECT_EQ(value.Text(), c.expected) << "row " << c.row;
        } else {
            // The cast turns 0xFFFF into -1, the value an int16_t status holds; the bare constant
            // would be 65535 and could not equal it.
            EXPECT_EQ(status, static_cast<int16_t>(0xFFFF)) << "row " << c.row;
            EXPECT_EQ(value.Text(), Text("0x1B9E00kVNCVErrorBadZipCode")) << "row " << c.row;
        }
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(PostalBarcodes, PostNetRefusesAValueOverTwoHundredFiftyFiveBytesAndAlertsWhenAsked) {
    // 256 ones is a single byte past the limit. The refusal text takes the place of the long
    // value, so block and length both have to change.
    Value value(std::string(256, '1'));
    EXPECT_EQ(EncodePostNetValue(&value.block, &value.length, 1), static_cast<int16_t>(0xFFFF));
    EXPECT_EQ(value.Text(), Text("0x1B9E00kVNCVErrorBadZipCode"));
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find(Text("0x1B9E00kVNCVErrorBadZipCode")), std::string::npos) << alerts[0].text;
}

TEST_F(PostalBarcodes, TheMakerGlyphTextHasThreeLettersPerDigit) {
    // One n opens and one n closes the text, with three letters per digit between them: 1 is jkn,
    // 5 is kko, so 12345 with its check digit takes 1 + 6 * 3 + 1 = 20 letters. Characters that
    // are not digits are passed over.
    struct Case {
        int row;
        const char* zip;
        uint8_t checkDigit;
        int16_t status;
        const char* expected;
    } const cases[] = {
        {1, "12345", 1, 0, "njknjlnjmokjnkkokkon"},  // check digit 5
        {2, "12-345", 1, 0, "njknjlnjmokjnkkokkon"},
        {3, "12345", 0, 0, "njknjlnjmokjnkkon"},
        {4, "abc", 0, 0, "nn"},
        {5, "   ", 1, 0, "nmjon"},  // no digit: check digit 0
        {6, "", 0, 1000, ""},
    };
    for (const Case& c : cases) {
        // Starting from a filled string shows that the output is replaced, also in row 6, where a
        // length of 0 returns 1000.
        std::string out = "stale";
        EXPECT_EQ(EncodePostnetGlyphText(reinterpret_cast<const uint8_t*>(c.zip), static_cast<int32_t>(std::strlen(c.zip)),
                                         c.checkDigit, &out),
                  c.status)
            << "row " << c.row;
        EXPECT_EQ(out, c.expected) << "row " << c.row;
    }
    std::string out;
    EXPECT_EQ(EncodePostnetGlyphText(nullptr, 5, 0, &out), 1100);
}

TEST_F(PostalBarcodes, TheMakerGlyphTextOfManyDigitsIsWholeAndNotCut) {
    // Far more digits than a 512-byte buffer could hold.
    const std::string zip(400, '7');
    std::string out;
    ASSERT_EQ(EncodePostnetGlyphText(reinterpret_cast<const uint8_t*>(zip.data()), 400, 1, &out), 0);
    ASSERT_EQ(out.size(), 2u + 3u * 401u);
    EXPECT_EQ(out.substr(1, 3), "ljn");
    EXPECT_EQ(out.substr(out.size() - 4), "mjon");  // 400 sevens: sum 2800, check digit 0
}

// USPS-B-3200, the published test cases for tracking code
// 01234567094987654321.
TEST_F(PostalBarcodes, IntelligentMailReproducesThePublishedTestCases) {
    struct Case {
        int row;
        const char* routing;
        const char* bars;
    } const cases[] = {
        {1, "", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
        {2, "01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
        {3, "012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
        {4, "01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
    };
    for (const Case& c : cases) {
        // Room for 65 bars and the terminating zero.
        char bars[66] = {};
        ASSERT_EQ(EncodeUspsImb("01234567094987654321", c.routing, bars), 0) << "row " << c.row;
        EXPECT_STREQ(bars, c.bars) << "row " << c.row;
        // The value form takes the tracking code and the routing code run together without a
        // separator; the first 20 digits are the tracking code.
        Value value(std::string("01234567094987654321") + c.routing);
        PMString message("stale", PMString::kNoTranslate);
        EXPECT_EQ(EncodeUspsImbValue(&value.block, &value.length, &message), kImbOk) << "row " << c.row;
        EXPECT_EQ(value.Text(), c.bars) << "row " << c.row;
        EXPECT_TRUE(message.IsEmpty()) << "row " << c.row;
    }
}

TEST_F(PostalBarcodes, TheEncoderNamesWhatIsWrongWithItsArguments) {
    char bars[66];
    // Each row spoils one argument, so the code points to it: tracking codes of 19 and 21 digits
    // give 9, routing codes of 4 and 12 digits give 12.
    struct Case {
        int row;
        const char* tracking;
        const char* routing;
        char* out;
        int16_t code;
    } const cases[] = {
        {1, nullptr, "", bars, 7},
        {2, "01234567094987654321", nullptr, bars, 8},
        {3, "01234567094987654321", "", nullptr, 2},
        {4, "0123456709498765432", "", bars, 9},
        {5, "012345670949876543210", "", bars, 9},
        {6, "0123456709498765432A", "", bars, 10},
        {7, "05234567094987654321", "", bars, 11},
        {8, "01234567094987654321", "0123", bars, 12},
        {9, "01234567094987654321", "0123A", bars, 13},
        {10, "01234567094987654321", "012345678912", bars, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodeUspsImb(c.tracking, c.routing, c.out), c.code) << "row " << c.row;
}

TEST_F(PostalBarcodes, IntelligentMailRefusalsReplaceTheValueAndNameTheMessage) {
    // 21 digits lie within the overall range but leave a routing code of one digit, so row 3 has
    // the status of rows 1 and 2 with another message. In row 5 the second tracking digit is 5,
    // which the encoder itself rejects with 11 in the test above.
    struct Case {
        int row;
        std::string value;
        int16_t status;
        const char* text;
        std::string message;
    } const cases[] = {
        {1, std::string(19, '1'), kImbLengthError, "** Barcode Length Error **",
         "The bar code data must have between 20 and 31 characters."},
        {2, std::string(32, '1'), kImbLengthError, "** Barcode Length Error **",
         "The bar code data must have between 20 and 31 characters."},
        {3, std::string(21, '1'), kImbLengthError, "** Barcode Length Error **",
         Text("0x1B9E00kVNCVErrorUSPSIMRoutingStringLength")},
        {4, "012345670949876543210123X", kImbDataError, "** Barcode Data Error **",
         Text("0x1DB400kVNCVBarCodeDataDigitsOnlyHint")},
        {5, "05234567094987654321", kImbEncodingError, "** Barcode Process Error **",
         Text("0x1B9E00kVNCVErrorUSPSIMTrackingStringInvalidDigit2")},
    };
    for (const Case& c : cases) {
        Value value(c.value);
        PMString message;
        EXPECT_EQ(EncodeUspsImbValue(&value.block, &value.length, &message), c.status) << "row " << c.row;
        EXPECT_EQ(value.Text(), c.text) << "row " << c.row;
        EXPECT_EQ(message.GetUTF8String(), c.message) << "row " << c.row;
    }
}

}  // namespace
