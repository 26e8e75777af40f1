// Quick setup's guesses over a data sample: the field delimiter, record
// delimiter and qualifier of many small first lines, the byte-order mark,
// the split into field names with their cleaning and numbering, the field
// limit, and reading the sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataFolderSupport.h"
#include "memory/Pointers.h"
#include "records/quicksetup/QuickSetupDetection.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each test feeds a small byte string or a short file to the quick setup detection and compares
// the guesses with expected values. Analyze initializes the settings first and then lets the
// analysis fill both the settings and the field list. Later tests change one setting and rescan
// the same bytes, so the sample has to stay in scope until then. Bytes and Len hand a string over
// as pointer and length, which keeps embedded NUL bytes in the sample.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
int32_t Len(const std::string& s) { return static_cast<int32_t>(s.size()); }

struct Analysis {
    QuickSetupSettings settings{};
    QuickSetupFieldList list;
    // The bar is added only once some text is there, so an empty first name leaves no trace: rows
    // "" and "a" give "a". Row counts need their own check.
    std::string Names() const {
        std::string out;
        for (const QuickSetupFieldRow& row : list.rows) out += (out.empty() ? "" : "|") + row.name;
        return out;
    }
};

Analysis Analyze(const std::string& sample) {
    Analysis a;
    InitQuickSetupSettings(&a.settings, "/data/file.txt");
    AnalyzeDataSample(&a.settings, Bytes(sample), Len(sample), &a.list);
    return a;
}

class QuickSetupDetection : public datatest::DataFolders {};

TEST_F(QuickSetupDetection, DelimitersQualifiersAndTheFirstLine) {
    // A tab wins over a comma even when each occurs once, so "a,b" stays one name. In "a;b^c" the
    // semicolon wins, and the caret left inside the second name becomes an underscore. A line
    // without a candidate, such as "abc", is expected to give a tab.
    struct Case {
        int line;
        std::string sample;
        uint8_t delimiter;
        int16_t record;
        // Zero means no qualifier. The apostrophe inside O'Brien does not make one, nor does the
        // unclosed quote in the last row, which therefore stays in the name.
        uint8_t qualifier;
        std::string names;
    } cases[] = {
        {__LINE__, "a,b\tc\r\n1,2\t3\r\n", '\t', kQuickSetupCRLF, 0, "a,b|c"},
        {__LINE__, "a;b;c\n", ';', kQuickSetupLF, 0, "a|b|c"},
        {__LINE__, "a b^c^d\r", '^', kQuickSetupCR, 0, "a b|c|d"},
        {__LINE__, "a b c;d\n", '\t', kQuickSetupLF, 0, "a b c_d"},
        {__LINE__, "abc\n", '\t', kQuickSetupLF, 0, "abc"},
        {__LINE__, "a;b^c\n", ';', kQuickSetupLF, 0, "a|b_c"},
        {__LINE__, "\r\nName,City\r\nx,y\r\n", ',', kQuickSetupCRLF, 0, "Name|City"},
        {__LINE__, "Name\rCity", '\t', kQuickSetupCR, 0, "Name"},
        {__LINE__, "Name\r", '\t', kQuickSetupCR, 0, "Name"},
        {__LINE__, "\"Name\",\"City\"\n\"x\",\"y\"\n", ',', kQuickSetupLF, '"', "Name|City"},
        {__LINE__, "'Name','City'\n'x','y'\n", ',', kQuickSetupLF, '\'', "Name|City"},
        {__LINE__, "\"Name\",'City'\n", ',', kQuickSetupLF, '"', "Name|'City'"},
        {__LINE__, "Name,O'Brien Road\n", ',', kQuickSetupLF, 0, "Name|O'Brien Road"},
        {__LINE__, "\"Say \"\"Hi\"\" now\",b\n", ',', kQuickSetupLF, '"', "Say \"Hi\" now|b"},
        {__LINE__, "a,\"b,c\n", ',', kQuickSetupLF, 0, "a|\"b|c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Analysis a = Analyze(c.sample);
        EXPECT_EQ(a.settings.fieldDelimiter, c.delimiter);
        EXPECT_EQ(a.settings.recordDelimiter, c.record);
        EXPECT_EQ(a.settings.textQualifier, c.qualifier);
        EXPECT_EQ(a.Names(), c.names);
    }
    // An unclosed qualifier makes the rest of the line one field.
    QuickSetupSettings settings{};
    // A null path is accepted here. Only the delimiter is then set by hand; the qualifier stays as
    // the initialization left it.
    InitQuickSetupSettings(&settings, nullptr);
    settings.fieldDelimiter = ',';
    QuickSetupFieldList list;
    SplitFieldNames(settings, "a,\"b,c,d", &list);
    // The first comma splits, then the quote opens and takes in the other two commas, so there are
    // two rows and not four.
    ASSERT_EQ(list.rows.size(), 2u);
    EXPECT_EQ(list.rows[1].name, "b,c,d");
}

TEST_F(QuickSetupDetection, TheByteOrderMarkIsSkippedAlsoAfterApplyingTheChoices) {
    const std::string sample = "\xEF\xBB\xBF\r\nName,City\r\n";
    Analysis a = Analyze(sample);
    EXPECT_EQ(a.settings.encoding, kQuickSetupEncodingUTF8);
    // Blank lines after the mark are not skipped: the first line is empty.
    EXPECT_EQ(a.list.rows.size(), 1u);
    // The mark is three bytes long, so the data starts at offset 3, on the line break itself.
    EXPECT_EQ(FindFirstDataByte(a.settings, Bytes(sample), Len(sample)), 3);
    // The last hex escape ends at N because N is no hex digit. A name starting with A to F would
    // be drawn into the escape.
    const std::string plain = "\xEF\xBB\xBFName,City\r\n";
    a = Analyze(plain);
    EXPECT_EQ(a.Names(), "Name|City");
    a.settings.encoding = kQuickSetupEncodingAutomatic;  // what the dialog's list gives back
    // The mark has to be stepped over under the automatic encoding too, or its bytes would join
    // the first name as they do in the 8-bit case below.
    RescanFieldNames(&a.settings, Bytes(plain), Len(plain), &a.list);
    EXPECT_EQ(a.Names(), "Name|City");
    a.settings.encoding = kQuickSetupEncoding8Bit;
    RescanFieldNames(&a.settings, Bytes(plain), Len(plain), &a.list);
    EXPECT_EQ(a.list.rows[0].name, "\xEF\xBB\xBFName") << "read as 8-bit the mark is data";
}

TEST_F(QuickSetupDetection, FieldNamesAreCleanedNumberedAndMadeUnique) {
    Analysis a = Analyze("@Photo,Name,,name, a:b ,Name\n");
    // The @ is dropped and marks a picture field, and the empty third name is numbered by its
    // position. "name" equals "Name" when case is ignored and gets 1, " a:b " is trimmed and its
    // colon replaced, and the last "Name" gets 2.
    EXPECT_EQ(a.Names(), "Photo|Name|Field3|name1|a_b|Name2");
    ASSERT_EQ(a.list.rows.size(), 6u);
    EXPECT_TRUE(a.list.rows[0].picture);
    EXPECT_FALSE(a.list.rows[1].picture);
    EXPECT_TRUE(a.list.rows[0].createLink);

    // A long name of accented letters written with combining marks is
    // composed and cut on a character boundary when it is numbered.
    std::string accented;
    // Each pair takes three bytes, so the name is 60 bytes long before composing and 40 after.
    for (int i = 0; i < 20; ++i) accented += "e\xCC\x81";  // e + combining acute
    a = Analyze(accented + "," + accented + "\n");
    EXPECT_EQ(a.settings.encoding, kQuickSetupEncodingUTF8);
    ASSERT_EQ(a.list.rows.size(), 2u);
    std::string composed;
    for (int i = 0; i < 20; ++i) composed += "\xC3\xA9";
    EXPECT_EQ(a.list.rows[0].name, composed);
    // Only the numbered name is shortened. With one byte for the digit, 30 of 31 bytes are left,
    // which is 15 whole two-byte characters; the first name keeps all 40 bytes.
    EXPECT_EQ(a.list.rows[1].name, composed.substr(0, 30) + "1");
    EXPECT_LE(a.list.rows[1].name.size(), 31u);
    // Byte 31 is the first half of the sixteenth character, so the cut falls back to 30.
    EXPECT_EQ(CutUTF8(composed, 31).size(), 30u);
}

TEST_F(QuickSetupDetection, PastFifteenHundredFieldsTheRestIsDroppedAndReported) {
    std::string line;
    for (int i = 0; i < 1501; ++i) line += (i ? "," : "") + std::string("f") + std::to_string(i);
    const Analysis a = Analyze(line + "\n");
    EXPECT_EQ(a.list.rows.size(), 1500u);
    // Names count from f0, so the 1500th is f1499 and f1500 is the one dropped.
    EXPECT_EQ(a.list.rows.back().name, "f1499");
    EXPECT_EQ(a.list.splitError, 2);
}

TEST_F(QuickSetupDetection, TheSampleIsReadWholeOrInPartAndItsClassNamed) {
    const fs::path file = own / "data.txt";
    datatest::WriteText(file, "Name,City\r\nAnn,Paris\r\n");
    uint8_t* buffer = nullptr;
    int32_t length = 0;
    // A length of -1 asks for the whole file. After success the caller owns the buffer and
    // releases it with DisposePtr.
    ASSERT_EQ(ReadDataFileSample(file.c_str(), -1, &length, &buffer, 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), "Name,City\r\nAnn,Paris\r\n");
    DisposePtr(buffer);
    ASSERT_EQ(ReadDataFileSample(file.c_str(), 4, &length, &buffer, 0), 0);
    EXPECT_EQ(length, 4);
    DisposePtr(buffer);
    ASSERT_EQ(ReadDataFileSample(file.c_str(), 1000, &length, &buffer, 0), 0);
    EXPECT_EQ(length, 22) << "a shorter file";
    DisposePtr(buffer);
    // The pointer still holds the address of the disposed buffer, so it is cleared to let the null
    // check after the failed read mean something.
    buffer = nullptr;
    EXPECT_EQ(ReadDataFileSample((own / "none.txt").c_str(), -1, &length, &buffer, 0), 205);
    EXPECT_EQ(buffer, nullptr);
    // The last argument is the status so far: a nonzero one comes back unchanged, even though the
    // file exists.
    EXPECT_EQ(ReadDataFileSample(file.c_str(), -1, &length, &buffer, 7), 7);

    struct Case {
        // Samples with NUL bytes need the s suffix. Built from a plain literal, "ab\0cd" would end
        // after "ab" and be classed as 7-bit text.
        std::string sample;
        int32_t cls;
    } cases[] = {
        {"", kDataFile7Bit},         {"plain text\n", kDataFile7Bit}, {"caf\xC3\xA9\n", kDataFileUTF8},
        {"caf\xE9\n", kDataFile8Bit}, {"a\0b\0c\0d\0"s, kDataFile16Bit}, {"ab\0cd"s, kDataFileUnusable},
    };
    for (const Case& c : cases) {
        int32_t cls = 99;
        EXPECT_TRUE(ClassifyDataFileEncoding(Bytes(c.sample), Len(c.sample), &cls));
        EXPECT_EQ(cls, c.cls) << c.sample;
    }
}

}  // namespace
