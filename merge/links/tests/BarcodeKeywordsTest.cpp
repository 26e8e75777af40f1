// The bar-code step of a link's value: which names take part, the three
// built-in encoders, the outside formats module and the alerts of their
// errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "InterfacePtr.h"
#include "KeywordTestSupport.h"
#include "bus/ModuleCodes.h"
#include "links/keywords/KeywordLinks.h"
#include "links/keywords/KeywordTable.h"
#include "links/postal/UspsImb.h"

using keywordtest::Value;

namespace {

// Writes the text as a length byte followed by its bytes, with no terminator. The count has to fit
// one byte, so the text may hold at most 255 bytes, and the field needs room for one byte more
// than the text.
void SetPStr(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// Looks up the current text of a string key, so the expected names and messages below follow the
// string table rather than wording fixed in the tests.
std::string Translated(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text.GetUTF8String();
}

// Starts from a zeroed record, so fields that are not set here read as zero. An empty format
// leaves a length byte of 0, which is how a case says that the link has no format of its own.
ExtractionRecord Record(const std::string& name, const std::string& format = "", uint8_t checkDigit = 0,
                        int16_t sizeCode = 0) {
    ExtractionRecord record{};
    SetPStr(record.name, name);
    SetPStr(record.dataFormatName, format);
    record.dataFormatOn = checkDigit;
    record.dataFormat = sizeCode;
    return record;
}

struct Outcome {
    int16_t status = 0;
    std::string value;
    uint8_t barcode = 0;
    uint8_t answered = 0;
};

// Runs the step on a copy of the value. Block and length go in by address, and the text is read
// back after the call, so a replaced value is what the outcome shows. The final 0 is the status
// handed back when the step leaves the value alone.
Outcome Compose(const ExtractionRecord& record, const std::string& value, int16_t linkStatus = 0,
                int16_t showAlerts = 1, int16_t convert = 0) {
    Value block(value);
    Outcome outcome;
    outcome.status = ComposeBarcodeKeywordData(&record, &block.block, &block.length, &outcome.barcode, linkStatus,
                                               showAlerts, convert, &outcome.answered, 0);
    outcome.value = block.Text();
    return outcome;
}

class BarcodeKeywords : public keywordtest::KeywordHost {
protected:
    BarcodeKeywords() : keywordtest::KeywordHost(keywordtest::Options({"OutsideBarcodeFormats"})) {}
    static InterfacePtr<standin::IStandInControl> Formats() {
        return bustest::BusTestHost::Control(IID_IBARCODEFORMATSMODULE);
    }
};

class BarcodeKeywordsWithoutModule : public keywordtest::KeywordHost {};

// The rows use a value that would encode well, so an unchanged "60614" shows that the name, the
// format or the link status kept the step out. Rows 4 and 5 have a suitable name and differ from a
// working case just in their link status, one negative and one positive.
TEST_F(BarcodeKeywords, OnlyUnderscoredNamesWithTheBarcodeMarkAndALinkWithoutErrorTakePart) {
    const std::string postNet = Translated(kBarcodePostNetKey);
    struct Case {
        int row;
        ExtractionRecord record;
        int16_t linkStatus;
    } const cases[] = {
        {1, Record("POSTNET"), 0},
        {2, Record("_POSTNET"), 0},                 // no "_BARCODE_"
        {3, Record("Zip", "POSTNET_BARCODE_"), 0},  // does not begin with "_"
        {4, Record(postNet), -3},                   // an empty value
        {5, Record("Zip", postNet), 1},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Compose(c.record, "60614", c.linkStatus);
        EXPECT_EQ(outcome.status, 0) << "row " << c.row;
        EXPECT_EQ(outcome.value, "60614") << "row " << c.row;
        EXPECT_EQ(outcome.barcode, 0) << "row " << c.row;
    }
    EXPECT_TRUE(Formats()->Calls().empty());
    Value value("60614");
    const ExtractionRecord record = Record(postNet);
    // The name and link status would qualify here, but both output pointers are null. The value
    // stays as it was and the last argument, 23, comes back, so a caller can tell its own preset
    // from a status of the step.
    EXPECT_EQ(ComposeBarcodeKeywordData(&record, &value.block, &value.length, nullptr, 0, 1, 0, nullptr, 23), 23);
    EXPECT_EQ(value.Text(), "60614");
}

// In row 1 the digits of 60614 add up to 17, so the check digit 3 brings the sum to 20 and gives
// 606143 between the slashes. In row 2 the nine digits add up to 45, which needs a 5. Hyphens and
// outer blanks do not reach the encoded text.
TEST_F(BarcodeKeywords, TheBuiltInEncodersMakeTheirTexts) {
    const std::string postNet = Translated(kBarcodePostNetKey);
    const std::string imb = Translated(kBarcodeUspsImbKey);
    const std::string maker = Translated(kBarcodeMakerPostNetKey);
    // Declared before the table because row 7 keeps just a pointer into this string. It is one
    // character longer than a length byte can count.
    const std::string tooLong(256, '1');
    struct Case {
        int row;
        ExtractionRecord record;
        const char* value;
        // Row 4 shows the check digit of the third encoder: 1+2+3+4+5 is 15, so another 5 follows
        // and its group "kko" appears twice. Row 5 has the check digit turned off and lacks that
        // second group. Between the outer "n" marks each digit takes three letters.
        int16_t status;
        std::string expected;
        uint8_t barcode;
    } const cases[] = {
        {1, Record(postNet), "60614", 0, "/606143/", 1},                    // the name when there is no format
        {2, Record("Zip", postNet + " ZIP"), "12345-6789", 0, "/1234567895/", 1},
        {3, Record("Zip", imb), "  01234567094987654321  ", 0,
         "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT", 0},
        {4, Record("Zip", maker, 1), " 12345 ", 0, "njknjlnjmokjnkkokkon", 1},
        {5, Record("Zip", maker, 0), "12-345", 0, "njknjlnjmokjnkkon", 1},
        {6, Record("Zip", maker, 1), "", 1000, Translated("0x1B9E00kVNCVErrorBadZipCode"), 1},
        {7, Record("Zip", maker, 1), tooLong.c_str(), -1, Translated("0x1B9E00kVNCVErrorBadZipCode"), 1},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Compose(c.record, c.value);
        EXPECT_EQ(outcome.status, c.status) << "row " << c.row;
        EXPECT_EQ(outcome.value, c.expected) << "row " << c.row;
        EXPECT_EQ(outcome.barcode, c.barcode) << "row " << c.row;
        // The answered flag is set for the failing rows 6 and 7 as well, so it tells that an
        // encoder took the value, not that it succeeded.
        EXPECT_EQ(outcome.answered, 1) << "row " << c.row;
    }
    // The failing rows put their message into the value itself and raise no alert, although
    // Compose asks for alerts by default.
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(Formats()->Calls().empty());
}

// The X among the digits makes the data invalid. The value is replaced by a marker text, while the
// details go to one alert made of the link's name, the readable format name and a hint for this
// error.
TEST_F(BarcodeKeywords, IntelligentMailErrorsShowTheirAlertWithNameFormatAndDetail) {
    const Outcome outcome = Compose(Record("Mail Code", Translated(kBarcodeUspsImbKey)), "0123456709498765432X1");
    EXPECT_EQ(outcome.status, kImbDataError);
    EXPECT_EQ(outcome.value, "** Barcode Data Error **");
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "The bar code of link Mail Code (USPS Intelligent Mail) holds invalid data. " +
                                  Translated("0x1DB400kVNCVBarCodeDataDigitsOnlyHint"));
}

TEST_F(BarcodeKeywords, OtherFormatsGoToTheFormatsModule) {
    const ExtractionRecord record = Record("Code", "_BARCODE_CODE39", 1, 2);
    const Outcome quiet = Compose(record, "ABC");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.value, "ABC");  // the stand-in knows no formats
    EXPECT_EQ(quiet.barcode, 0);
    // Kept in a local because args below points into the recorded bytes of the first call and must
    // not outlive them.
    auto calls = Formats()->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 1100);
    const ModuleArgsRecord* args = reinterpret_cast<const ModuleArgsRecord*>(calls[0].record.data());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(args->text1 + 1), args->text1[0]), "_BARCODE_CODE39");
    EXPECT_EQ(args->flag[1], 1);  // check digit
    // Read by its byte offset in the record: the size code 2 of the link arrives at the module as
    // the number 3.0, not as the code itself.
    EXPECT_EQ(calls[0].RecordField<double>(264), 3.0);  // size code 2
    EXPECT_EQ(args->num[0], 3);

    // The module's length error is shown as the bar-code alert.
    ASSERT_TRUE(Formats()->SetAnswer(1100, standin::ScriptedAnswer{kImbLengthError, {}, {}, {}}));
    const Outcome refused = Compose(record, "ABC");
    EXPECT_EQ(refused.status, kImbLengthError);
    // One alert in total also shows that the earlier, quiet call raised none.
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("The bar code of link Code"), std::string::npos) << alerts[0].text;
    EXPECT_NE(alerts[0].text.find("bad length"), std::string::npos) << alerts[0].text;
}

// The status is -1 although Compose passes 0 as its preset, so the missing module can be told from
// a link that takes no part. The value stays and no alert appears even though alerts are on.
TEST_F(BarcodeKeywordsWithoutModule, AnAbsentFormatsModuleAnswersItsPresetWithoutAnAlert) {
    const Outcome outcome = Compose(Record("Code", "_BARCODE_CODE39"), "ABC");
    EXPECT_EQ(outcome.status, -1);
    EXPECT_EQ(outcome.value, "ABC");
    EXPECT_EQ(outcome.barcode, 0);
    EXPECT_TRUE(Alerts().empty());
}

// The three bytes of the outside character are dropped, leaving 60614 and so the same text as for
// the plain value. The literal is split before the "4" because a hex escape would otherwise take
// that digit in as its own.
TEST_F(BarcodeKeywords, ConvertingTheEncodingKeepsOnlyCharactersBelow256) {
    // "1234 5" in UTF-8 with a character outside Latin-1 between the groups.
    const Outcome outcome = Compose(Record(Translated(kBarcodePostNetKey)), "6061\xE2\x82\xAC" "4", 0, 1, 1);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.value, "/606143/");
}

}  // namespace
