// The merge's shared helpers: string edits and the change-keys rules, text
// and path helpers, the number-range list, and against a current definition
// the data-file facts, numbers read from fields and a link's prefix and
// suffix around its keyword value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LinkDataSupport.h"
#include "TestHost.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/MergeStateView.h"
#include "links/keywords/KeywordLinks.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordRange.h"
#include "records/utilities/ChangeKeys.h"
#include "records/utilities/DataFileInfo.h"
#include "records/utilities/LinkValueUtilities.h"
#include "records/utilities/MergeTextUtilities.h"
#include "records/utilities/PStrEdits.h"

namespace {

using recordtest::P;
using recordtest::Set;
using recordtest::Str;

// The memory calls need a host session.
class WithHost : public ::testing::Test {
protected:
    // As a member of the base fixture the host is up before a derived constructor runs and goes
    // down after the derived destructor. Fixtures that save and restore preferences do so within
    // that span.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {}), false};
};
class PStrEdits : public WithHost {};
class PStrLists : public WithHost {};
class MergeTextHelpers : public WithHost {};

// EditPStrByRule changes its last argument in place, so the target is loaded into `value` first
// and the result is read from it afterwards.
std::string Edit(int16_t operation, const std::string& operand, const std::string& target) {
    PStr255 value;
    Set(value, target);
    EditPStrByRule(operation, P(operand), value);
    return Str(value);
}

TEST_F(PStrEdits, EachOperationEditsAsNumbered) {
    // By the rows, 2 puts the operand in front, 3 strips it from the front, 4 appends it, 5 strips
    // it from the end, 6 removes each character found in it, 7 and 8 change the case and ignore
    // it. 1 replaces the whole target, and so does the unknown number 99.
    struct Case {
        int row;
        int16_t operation;
        const char* operand;
        const char* target;
        const char* expected;
    } const cases[] = {
        {1, 2, "AB", "C", "ABC"},
        {2, 3, "AB", "ABC", "C"},
        {3, 3, "AB", "XABC", "XABC"},  // not at the start: unchanged
        {4, 3, "ab", "ABC", "ABC"},    // case-sensitive
        {5, 4, "D", "ABC", "ABCD"},
        {6, 5, "C", "ABC", "AB"},
        {7, 5, "B", "ABC", "ABC"},
        {8, 6, "aeiou", "education", "dctn"},
        {9, 7, "", "MiXeD 42", "mixed 42"},
        {10, 8, "", "MiXeD 42", "MIXED 42"},
        {11, 1, "new", "old", "new"},
        {12, 99, "new", "old", "new"},
    };
    for (const Case& c : cases) EXPECT_EQ(Edit(c.operation, c.operand, c.target), c.expected) << "row " << c.row;
    EXPECT_EQ(Edit(4, std::string(100, 'b'), std::string(200, 'a')).size(), 255u);  // clamped
    // Both edits would make 300 characters, and a Pascal string holds 255. The end is cut each
    // time, so a prefix stays whole and the target loses its last 45 characters.
    EXPECT_EQ(Edit(2, std::string(100, 'b'), std::string(200, 'a')), std::string(100, 'b') + std::string(155, 'a'));
}

// The change-keys settings written into the preferences block at their bytes.
class ChangeKeysRules : public WithHost {
protected:
    // The preferences are shared by all tests in the process, so the whole block is copied here
    // and put back by the destructor, also when a test ends early.
    ChangeKeysRules() : saved(AppPrefs()) {}
    ~ChangeKeysRules() override { AppPrefs() = saved; }
    // Writes a length byte and then the text, without a bound of its own, so the text must fit the
    // slot. The first rule's replacement slot runs from 20605 to 20636, 32 bytes, which leaves
    // room for 31 characters.
    static void SetSlot(uint8_t* slot, const std::string& text) {
        slot[0] = static_cast<uint8_t>(text.size());
        std::memcpy(slot + 1, text.data(), text.size());
    }
    // Offsets count bytes from the start of the preferences block, so the numbers in these tests
    // depend on its exact layout.
    static uint8_t* At(int32_t offset) { return reinterpret_cast<uint8_t*>(&AppPrefs()) + offset; }
    // Switches one rule on and fills its slots. An operation offset of 0 means that the rule has
    // no operation field; `op` is then ignored.
    static void Rule(int32_t on, int32_t pattern, int32_t operation, int32_t text, const std::string& patternText,
                     int16_t op, const std::string& replacement) {
        *At(on) = 1;
        SetSlot(At(pattern), patternText);
        // Copied as two bytes in native order, so the block is not accessed through an int16_t
        // pointer.
        if (operation) std::memcpy(At(operation), &op, 2);
        SetSlot(At(text), replacement);
    }
    // A fresh link with one value for each of the four names the rules can change; the rest is
    // zero, including auxKey.
    static dbLinkRec Link() {
        dbLinkRec link{};
        Set(link.key, "key-one");
        Set(link.extractionRecord, "Street");
        Set(link.styleRecord, "Plain");
        Set(link.searchCriteria, "ByZip");
        return link;
    }
    VNCVAppPrefsRec saved;
};

TEST_F(ChangeKeysRules, AStarPatternWithOperationEightUpperCasesEveryKey) {
    // Clears bytes 20568 to 20900, which hold all five rules and the case switch at 20705, so a
    // test starts with every rule off.
    std::memset(At(20568), 0, 333);
    *At(20705) = 1;
    Rule(20568, 20569, 20602, 20605, "*", 8, "");
    // The auxiliary keys have a rule of their own, separate from the one for the main key set just
    // above.
    Rule(20637, 20638, 20670, 20673, "*", 8, "");
    dbLinkRec link = Link();
    // The list starts as an empty handle and both entries are appended. The link record does not
    // free it, so the test disposes of it at the end.
    link.auxKey = NewHandle(0);
    ReplacePStrListEntry(link.auxKey, 0, P("aux-a"));
    ReplacePStrListEntry(link.auxKey, 1, P("aux-b"));
    // Despite its name this call applies the change-keys rules to the whole link, changing its
    // fields in place.
    MatchSearchCriteria(&link);
    EXPECT_EQ(Str(link.key), "KEY-ONE");
    PStr255 entry;
    ASSERT_TRUE(GetPStrListEntry(link.auxKey, 0, entry));
    EXPECT_EQ(Str(entry), "AUX-A");
    ASSERT_TRUE(GetPStrListEntry(link.auxKey, 1, entry));
    EXPECT_EQ(Str(entry), "AUX-B");
    EXPECT_EQ(Str(link.extractionRecord), "Street");  // its rule is off
    DisposeHandle(link.auxKey);
}

TEST_F(ChangeKeysRules, NameRulesReplaceAMatchingNameAndTheCaseSwitchDecidesTheMatch) {
    std::memset(At(20568), 0, 333);
    // A name rule has no operation: on a match the whole name is replaced by the text. With the
    // case switch at 0 the pattern "STREET" matches "Street".
    Rule(20706, 20707, 0, 20739, "STREET", 0, "Road");
    Rule(20771, 20772, 0, 20804, "*", 0, "Bold");
    Rule(20836, 20837, 0, 20869, "ByCity", 0, "ByTown");
    // A key rule first matches the whole key and then edits it: operation 2 puts "new-" in front
    // and gives "new-key-one".
    Rule(20568, 20569, 20602, 20605, "key-one", 2, "new-");
    *At(20705) = 0;  // ignoring case
    dbLinkRec link = Link();
    MatchSearchCriteria(&link);
    EXPECT_EQ(Str(link.extractionRecord), "Road");
    EXPECT_EQ(Str(link.styleRecord), "Bold");
    EXPECT_EQ(Str(link.searchCriteria), "ByZip");  // no match
    EXPECT_EQ(Str(link.key), "new-key-one");

    *At(20705) = 1;  // case-sensitive: "STREET" no longer matches
    // A fresh link is needed, since the first call has already turned the record name into "Road".
    // The rules themselves stay set.
    link = Link();
    MatchSearchCriteria(&link);
    EXPECT_EQ(Str(link.extractionRecord), "Street");

    // A rule whose pattern equals its text changes nothing.
    Rule(20771, 20772, 0, 20804, "Plain", 0, "Plain");
    link = Link();
    MatchSearchCriteria(&link);
    EXPECT_EQ(Str(link.styleRecord), "Plain");
}

TEST_F(ChangeKeysRules, AKeyIsClampedToItsField) {
    std::memset(At(20568), 0, 333);
    *At(20705) = 1;
    // Operation 4 appends 31 letters to a key of 60. Of the 91 only 64 fit the key field, so just
    // four x's arrive. The 31 letters also fill the replacement slot exactly.
    Rule(20568, 20569, 20602, 20605, "*", 4, std::string(31, 'x'));
    dbLinkRec link = Link();
    Set(link.key, std::string(60, 'k'));
    MatchSearchCriteria(&link);
    EXPECT_EQ(link.key[0], 64);
    EXPECT_EQ(Str(link.key), std::string(60, 'k') + "xxxx");
}

TEST_F(PStrLists, ReplacingAnEntryPastTheEndAppendsIt) {
    MemHandle list = NewHandle(0);
    EXPECT_EQ(ReplacePStrListEntry(list, 0, P("one")), 1);
    // Position 5 is far past the end of a list of one, yet no gap is made: the entry becomes the
    // second. In these calls the answer is the number of entries afterwards, and -1 for a null
    // list.
    EXPECT_EQ(ReplacePStrListEntry(list, 5, P("two")), 2);
    EXPECT_EQ(ReplacePStrListEntry(list, 0, P("uno")), 2);
    EXPECT_EQ(CountPStrListEntries(list), 2);
    PStr255 entry;
    ASSERT_TRUE(GetPStrListEntry(list, 0, entry));
    EXPECT_EQ(Str(entry), "uno");
    EXPECT_EQ(ReplacePStrListEntry(nullptr, 0, P("x")), -1);
    DisposeHandle(list);
}

TEST_F(MergeTextHelpers, TrimCountsTheWhiteSpaceRemoved) {
    PStr255 text;
    Set(text, "  two words  ");
    int32_t removed = -1;
    TrimPStringWhiteSpace(text, &removed);
    EXPECT_EQ(Str(text), "two words");
    // Two blanks in front and two behind are counted together; the blank between the words stays.
    EXPECT_EQ(removed, 4);
    Set(text, " \t \r");
    // Text of nothing but white space ends up empty, with all four characters counted: blank, tab,
    // blank, return.
    TrimPStringWhiteSpace(text, &removed);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(removed, 4);
}

TEST_F(MergeTextHelpers, NumberRangesAppendOnlyPastTheListsEnd) {
    K2Vector<int32_t> list;
    EXPECT_EQ(AppendNumberRange(list, 3, 5), 0);
    EXPECT_EQ(list, (K2Vector<int32_t>{3, 4, 5}));
    // The list ends with 5, so ranges starting at 5 or 4 are refused as a whole, even though 6 to
    // 8 would be new. The answer is then not 0, and the list keeps its three numbers.
    EXPECT_EQ(AppendNumberRange(list, 5, 8), 6);
    EXPECT_EQ(AppendNumberRange(list, 4, 8), 4);
    EXPECT_EQ(list.size(), 3u);
    // A gap is allowed: 7 follows 5 directly, and only the numbers of the range are added.
    EXPECT_EQ(AppendNumberRange(list, 7, 8), 0);
    EXPECT_EQ(list, (K2Vector<int32_t>{3, 4, 5, 7, 8}));
    ResetListCount(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(MergeTextHelpers, UrlsNamesAndOrders) {
    EXPECT_TRUE(IsHttpUrl(PMString("HTTPS://example.org", PMString::kNoTranslate), false));
    // The colon is what counts, not the slashes: "http:x" passes here, while plain "http" fails
    // below. The scheme is matched in any case, as the capitals above show.
    EXPECT_TRUE(IsHttpUrl(PMString("http:x", PMString::kNoTranslate), true));
    EXPECT_FALSE(IsHttpUrl(PMString("ftp://x", PMString::kNoTranslate), true));
    EXPECT_FALSE(IsHttpUrl(PMString("http", PMString::kNoTranslate), false));
    // This comparison is case-sensitive, unlike CompareNamesNoCase below, so "Name" and "name"
    // count as different.
    EXPECT_TRUE(IsNameDifferent(P("Name"), P("name")));
    EXPECT_FALSE(IsNameDifferent(P("Name"), P("Name")));
    EXPECT_LT(CompareNamesNoCase("abc", "ABD"), 0);
    EXPECT_LT(CompareNamesNoCase("ab", "ABC"), 0);  // a prefix sorts first
    EXPECT_EQ(CompareNamesNoCase("Script", "sCRIPT"), 0);
    // The extension is matched in any case. For a .pdf the second argument decides: 0 gives 0, and
    // 1 gives the separate answer 3.
    EXPECT_EQ(IsDocumentPath("/a/Letter.INDD", 0), 1);
    EXPECT_EQ(IsDocumentPath("/a/Letter.ty", 0), 1);
    EXPECT_EQ(IsDocumentPath("/a/Letter.pdf", 0), 0);
    EXPECT_EQ(IsDocumentPath("/a/Letter.pdf", 1), 3);
}

TEST_F(MergeTextHelpers, PathsSplitAtTheirLastSeparator) {
    std::string folder, name;
    SplitPathAtLastSeparator("/data/jobs/list.csv", &folder, &name, 0);
    EXPECT_EQ(folder, "/data/jobs");
    EXPECT_EQ(name, "list.csv");
    // Without a separator the whole text is the name, and the folder from the call before is
    // cleared.
    SplitPathAtLastSeparator("list.csv", &folder, &name, 0);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(name, "list.csv");
    PStr255 pfolder, pname;
    // Unlike SplitPathAtLastSeparator, this one keeps the separator at the end of the folder, so
    // folder and name joined give the full path again.
    FindLastPathSeparator(P("/data/list.csv"), pfolder, pname);
    EXPECT_EQ(Str(pfolder), "/data/");
    EXPECT_EQ(Str(pname), "list.csv");
    std::string text = "a\\<b\\>c\\<";
    // Each backslash before one of the two given characters is removed. The answer is the number
    // removed, 3, by which the nine characters shrink to six; a caller that holds offsets into the
    // text has to adjust them.
    EXPECT_EQ(RemoveEscapesInRange(&text, '\\', '<', '>', 0, static_cast<int32_t>(text.size())), 3);
    EXPECT_EQ(text, "a<b>c<");
}

TEST_F(MergeTextHelpers, Utf8BecomesPlatformTextWithoutCharactersAbove255) {
    const std::string utf8 = "Caf\xC3\xA9 \xE2\x82\xAC!";  // "Café €!"
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(utf8.size())));
    std::memcpy(block, utf8.data(), utf8.size());
    int32_t length = static_cast<int32_t>(utf8.size());
    // Both converters take the addresses of the block and its length, so after each call only the
    // values they hold then may be used, and that block is the one to dispose of.
    ConvertUtf8ToLatin1Buffer(&block, &length);
    PMString expected;
    expected.SetUTF8String("Caf\xC3\xA9 !");
    // Compared with the host's own platform string, so the test does not fix which byte stands for
    // é. The euro sign, U+20AC, is dropped without a replacement, and both blanks around it are
    // not merged because only one exists.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(length)),
              expected.GetPlatformString());
    // The way back restores é as two bytes, but the dropped euro sign is lost for good.
    ConvertPlatformBufferToUtf8(&block, &length);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(length)), "Caf\xC3\xA9 !");
    DisposePtr(block);
}

TEST_F(MergeTextHelpers, RecordCountsHaveThousandsSeparators) {
    EXPECT_EQ(FormatRecordCount(1234567).GetUTF8String(), "1,234,567");
    EXPECT_EQ(FormatRecordCount(12344).GetUTF8String(), "12,344");
    EXPECT_EQ(FormatRecordCount(999).GetUTF8String(), "999");
    // Zero gives an empty text, not "0".
    EXPECT_TRUE(FormatRecordCount(0).IsEmpty());
}

// Against the current definition -------------------------------------------

std::string ManyRows(int32_t count) {
    std::string rows;
    // Sixteen bytes are enough for the longest row used here: "k12345,C,12345" with its line end
    // takes exactly 16.
    rows.reserve(static_cast<std::size_t>(count) * 16);
    for (int32_t i = 1; i <= count; ++i) rows += "k" + std::to_string(i) + ",C," + std::to_string(i) + "\r\n";
    return rows;
}

class MergeDataUtilities : public linktest::LinkData {
protected:
    // Saves the preferences and starts with a default record range. The destructor also resets the
    // record range, the merge state and the link hooks, because tests change these process-wide
    // values freely.
    MergeDataUtilities() : savedPrefs(AppPrefs()) { RecordRangePrefs() = RecordRangePreferences{}; }
    ~MergeDataUtilities() override {
        AppPrefs() = savedPrefs;
        RecordRangePrefs() = RecordRangePreferences{};
        CurrentRecordRange() = CurrentRecordRangeState{};
        MergeStateView() = MergeStateValues{};
        SetLinkValueHooks(nullptr);
    }
    // Builds the current source's index, as opening a merge does.
    void Open() {
        DataSource* source = nullptr;
        int16_t sourceStatus = 0;
        // Asking for record 0 is what builds the index. An ASSERT in a helper only leaves the
        // helper, so the calling test would go on after a failure here.
        ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
        ASSERT_NE(source, nullptr);
    }
    std::string Keyword(const std::string& name) {
        ExtractionRecord record{};
        Set(record.name, name);
        Value value;
        int16_t linkStatus = 0;
        // Block and length are filled by the call, and `value` then owns the block. The text is
        // copied out before its destructor disposes of it.
        EXPECT_EQ(EvaluateKeywordLinkValue(&record, &value.block, &value.length, 0, UIDRef::gNull, UIDRef::gNull,
                                           &linkStatus, 0),
                  0);
        return value.Text();
    }
    struct Value {
        uint8_t* block = nullptr;
        int32_t length = 0;
        ~Value() {
            if (block) DisposePtr(block);
        }
        std::string Text() const {
            return block ? std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(length)) : "";
        }
    };
    VNCVAppPrefsRec savedPrefs;
};

TEST_F(MergeDataUtilities, TheDataFileKeywordsNameTheCurrentDataFile) {
    // The name has two dots on purpose: the base name loses only the last extension and stays
    // "mailing.list".
    UseData(ManyRows(12345), "mailing.list.csv");
    Open();
    // The skipped first record is not counted, so 12345 rows give 12,344. Once the flag is cleared
    // below, the count is 12,345.
    RecordRangePrefs().skipFirstRecord = 1;
    EXPECT_EQ(Keyword("_DataFileName"), "mailing.list.csv");
    EXPECT_EQ(Keyword("_DataFilePath"), dataPath);
    EXPECT_EQ(Keyword("_DataFileBaseName"), "mailing.list");
    EXPECT_EQ(Keyword("_DataFileRecordCount"), "12,344");
    PMString text;
    FormatRecordCountDisplay(&text, false);
    EXPECT_EQ(text.GetUTF8String(), "12,344");
    RecordRangePrefs().skipFirstRecord = 0;
    FormatRecordCountDisplay(&text, true);
    // The expected text is built from the translated message by putting the number in place of
    // "^1". If the message lacked that mark, find would give npos and replace would throw, failing
    // the test.
    PMString message("0x1DB400kVNCVRecordCountDisplayStringKey", PMString::kTranslateDuringCall);
    message.Translate();
    std::string expected = message.GetUTF8String();
    expected.replace(expected.find("^1"), 2, "12,345");
    EXPECT_EQ(text.GetUTF8String(), expected);

    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
    int16_t encoding = -1;
    EXPECT_EQ(GetDataSourceTextEncoding(Current(), source, &encoding), 0);
    EXPECT_EQ(encoding, 0);
    // For a data file the source is required, and null answers 362. With dataType 2 further down,
    // null is accepted and the encoding comes out as 1.
    EXPECT_EQ(GetDataSourceTextEncoding(Current(), nullptr, &encoding), 362);
    IDFile folder;
    EXPECT_TRUE(EnsureIndexFilesFolder(&folder).IsFolder());
    EXPECT_EQ(folder.GetName(), "Index Files");

    // A module source names its data-source name, and has no path.
    Current()->dataAccessMode = 1;
    Set(Current()->odbcDataSourceName, "Customers DSN");
    EXPECT_EQ(Keyword("_DataFileName"), "Customers DSN");
    EXPECT_EQ(Keyword("_DataFilePath"), "");
    Current()->dataType = 2;
    EXPECT_EQ(GetDataSourceTextEncoding(Current(), nullptr, &encoding), 0);
    EXPECT_EQ(encoding, 1);
}

TEST_F(MergeDataUtilities, NumbersReadFromAFieldAreOneOrMore) {
    UseData("k1,A,3 \r\nk2,B,0\r\nk3,C,x\r\nk4,D,12\r\nk5,E,\r\n");
    struct Case {
        int row;
        int32_t record;
        int16_t answer;
        int32_t number;  // -1: not stored
    } const cases[] = {
        {1, 0, 0, 3},   // "3 ": trailing blank stripped
        {2, 1, 1, 0},   // 0 is below 1
        {3, 2, 1, -1},  // a letter
        {4, 3, 0, 12},
        {5, 4, 1, -1},  // no data
    };
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    ASSERT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
    // Records count from 0 here. Row 2 shows that a refused number may still be stored: 0 is
    // written although the answer is 1. Rows marked -1 check only the answer.
    for (const Case& c : cases) {
        int32_t number = -1;
        int16_t fieldStatus = -99;
        EXPECT_EQ(GetNumericFieldValue(Current(), source, PMString("Zip", PMString::kNoTranslate), c.record, false,
                                       &number, &fieldStatus),
                  c.answer)
            << "row " << c.row;
        if (c.number >= 0) {
            EXPECT_EQ(number, c.number) << "row " << c.row;
        }
    }
    int32_t number = -1;
    // An empty field name is refused with 1, and the status pointer may be null.
    EXPECT_EQ(GetNumericFieldValue(Current(), source, PMString(), 0, false, &number, nullptr), 1);
    // The list flag counts from 1.
    EXPECT_EQ(GetNumericFieldValue(Current(), source, PMString("Zip", PMString::kNoTranslate), 2, true, &number,
                                   nullptr),
              0);
    EXPECT_EQ(number, 12);
    // A range with a record list picks its entry.
    CurrentRecordRange().list = {3, 0};
    // Record 1 is looked up in the list {3, 0}, whose entry 1 is 0, so the number comes from the
    // first row: 3.
    EXPECT_EQ(GetNumericFieldValue(Current(), source, PMString("Zip", PMString::kNoTranslate), 1, false, &number,
                                   nullptr),
              0);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(GetNumericFieldValue(Current(), source, PMString("Nothing", PMString::kNoTranslate), 0, false,
                                   &number, nullptr),
              1);
}

ExtractionRecord WithAffixes(const std::string& name) {
    ExtractionRecord record{};
    Set(record.name, name);
    record.prefixOn = 1;
    Set(record.prefix, "<");
    record.suffixOn = 1;
    Set(record.suffix, ">");
    // This number comes back as the format word of an evaluated value, which the tests below check
    // as 4.
    record.importFilter = 4;
    return record;
}

std::string InText(const ExtractionRecord* record, const std::string& value, int16_t fieldStatus,
                   const void* context = nullptr, uint8_t utf8 = 0, int16_t* formatWord = nullptr) {
    // At least one byte is asked for, so an empty value still gets a block of its own.
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(value.size() ? value.size() : 1)));
    std::memcpy(block, value.data(), value.size());
    int32_t length = static_cast<int32_t>(value.size());
    int16_t format = -1;
    // Block, length and status go in and out: the call may change them to fit prefix and suffix.
    // The status is this function's own copy, so the caller does not see what becomes of it.
    EXPECT_EQ(EvaluateKeywordInText(record, context, utf8, &fieldStatus, &block, &length, nullptr, nullptr, &format, 0),
              0);
    if (formatWord) *formatWord = format;
    std::string text = block ? std::string(reinterpret_cast<char*>(block), static_cast<std::size_t>(length)) : "";
    if (block) DisposePtr(block);
    return text;
}

TEST_F(MergeDataUtilities, PrefixAndSuffixFrameAValueButNotAMissingOne) {
    const ExtractionRecord record = WithAffixes("City");
    int16_t format = 0;
    EXPECT_EQ(InText(&record, "Paris", 0, nullptr, 0, &format), "<Paris>");
    EXPECT_EQ(format, 4);
    // The status -3 marks missing data. Without this exception an empty field would print as "<>".
    EXPECT_EQ(InText(&record, "", -3), "");
    EXPECT_EQ(InText(nullptr, "Paris", 0), "Paris");
    // The content of the variable plays no part in the expectation; its address merely gives the
    // call a context that is not null.
    int context = 0;
    AppPrefs().keywordPrefixSuffixOption = 0;
    EXPECT_EQ(InText(&record, "Paris", 0, &context), "Paris");  // in a story only with the preference
    AppPrefs().keywordPrefixSuffixOption = 1;
    EXPECT_EQ(InText(&record, "Paris", 0, &context), "<Paris>");

    // A keyword's value gets them too, and the missing-data status goes.
    MergeStateView().currentRecord = 5;
    const ExtractionRecord keyword = WithAffixes("_RecordNumber");
    EXPECT_EQ(InText(&keyword, "", -3), "<5>");

    ExtractionRecord accented = WithAffixes("City");
    Set(accented.prefix, "\xE9");  // "é" in the platform encoding (Windows-1252)
    // The last argument asks for UTF-8, so the prefix is converted from its one platform byte to
    // two, to match the value it is joined to.
    EXPECT_EQ(InText(&accented, "x", 0, nullptr, 1), "\xC3\xA9x>");
}

TEST_F(MergeDataUtilities, TheResolutionOfALinkEvaluatesKeywordsWithPrefixAndSuffix) {
    UseData("k1,Paris,75\r\n");
    Open();
    // The name is left empty here; the record is stored under "Framed", and the link finds it by
    // that name.
    ExtractionRecord record = WithAffixes("");
    Set(record.field, "city");
    ASSERT_EQ(PutExtractionRecordIn(Loaded(), Current(), P("Framed"), &record, 0), 0);
    dbLinkRec link{};
    Set(link.extractionRecord, "Framed");
    auto resolve = [&] {
        int32_t number = 0, length = 0;
        uint8_t* text = nullptr;
        int16_t code = -99;
        ResolveVarLinkValue(&link, &number, &length, &text, nullptr, &code, nullptr, nullptr);
        std::string value = text ? std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(length)) : "";
        DisposePtr(text);
        return value;
    };
    EXPECT_EQ(resolve(), "<Paris>");
    // Replaces only the first hook, with one that returns its status and leaves the value alone;
    // the frame rules keep the hook in use. That "<Paris>" becomes "Paris" proves that the prefix
    // and suffix are added by the first hook.
    const LinkValueHooks passThrough{
        [](const ExtractionRecord*, const StyleRecord*, uint8_t, int16_t*, uint8_t**, int32_t*, const void*,
           const void*, int16_t status) { return status; },
        GetLinkValueHooks().evaluateFrameRules};
    SetLinkValueHooks(&passThrough);
    EXPECT_EQ(resolve(), "Paris");
    // Null brings the default hooks back, as the next check shows, and does so before
    // `passThrough` goes out of scope.
    SetLinkValueHooks(nullptr);
    EXPECT_EQ(resolve(), "<Paris>");
}

TEST_F(MergeDataUtilities, KeywordLinkNamesAreTheMissingDataTexts) {
    // Both texts are preferences, so the names recognised change with them. Despite its name the
    // function matches these missing-data texts, and an ordinary field name like "City" is not
    // one.
    Set(AppPrefs().textNoDataString, "<none>");
    Set(AppPrefs().textStackPadString, "<pad>");
    EXPECT_TRUE(IsKeywordLinkName(PMString("<pad>", PMString::kNoTranslate)));
    EXPECT_TRUE(IsKeywordLinkName(PMString("<none>", PMString::kNoTranslate)));
    EXPECT_FALSE(IsKeywordLinkName(PMString("City", PMString::kNoTranslate)));
}

TEST_F(MergeDataUtilities, StackPaddingTrimsSpacesOnlyWhenOn) {
    auto trim = [](const std::string& value) {
        auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(value.size())));
        std::memcpy(block, value.data(), value.size());
        int32_t length = static_cast<int32_t>(value.size());
        // Block and length are passed by address, so the text is built from the values the call
        // leaves, and that block is disposed of.
        ApplyStackPadding(&block, &length);
        std::string text(reinterpret_cast<char*>(block), static_cast<std::size_t>(length));
        DisposePtr(block);
        return text;
    };
    AppPrefs().stackPaddingOn = 0;
    EXPECT_EQ(trim("  a b  "), "  a b  ");
    AppPrefs().stackPaddingOn = 1;
    // Only the blanks at the ends go; the one between the letters stays.
    EXPECT_EQ(trim("  a b  "), "a b");
}

TEST_F(MergeDataUtilities, TranslationTablePathsRefuseNamesThatAreNoPlainFileName) {
    const std::string tooLong(300, 'a');
    // Names that climb out of the folder, name another folder, are empty or are too long at 300
    // characters are all refused.
    for (const char* name : {"../escape.txt", "/etc/passwd", "sub/table.txt", "..", "", tooLong.c_str()}) {
        // Starts as a pointer to no real memory, so the call has to replace it. A refused name
        // still answers 0 and gives an allocated empty string, which the caller must dispose of
        // like a full path.
        char* path = reinterpret_cast<char*>(1);
        ASSERT_EQ(GetTransTableFilePath(name, &path, 0), 0) << name;
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path, "") << name;
        DisposePtr(path);
    }
    char* path = nullptr;
    ASSERT_EQ(GetTransTableFilePath("Standard.txt", &path, 0), 0);
    const std::string resolved(path);
    DisposePtr(path);
    EXPECT_NE(resolved.find("/TransTable/Standard.txt"), std::string::npos) << resolved;
    // An error passed in as the last argument comes straight back as the answer, even for a name
    // that is accepted otherwise.
    EXPECT_EQ(GetTransTableFilePath("Standard.txt", &path, 9), 9);
}

}  // namespace

#include "records/utilities/TessaryLinkData.h"

namespace {

class TessaryLinkData : public WithHost {};

std::vector<std::string> Strings(PStrList list) {
    std::vector<std::string> out;
    PStr255 entry;
    // The list is read until the first position without an entry, so no count is needed
    // beforehand.
    for (int32_t i = 0; GetPStrListEntry(list, i, entry); ++i) out.push_back(Str(entry));
    return out;
}

TEST_F(TessaryLinkData, EntriesGoInSecondThenFirstAndACutBlockStopsCleanly) {
    std::string block;
    // Two 16-bit words in native byte order come first, then the strings, each with a length byte
    // in front. The first word is the kind, which the last part of the test changes.
    const int16_t header[2] = {1, 2};
    block.append(reinterpret_cast<const char*>(header), 4);
    for (const char* text : {"key1", "value1", "key2", "value2"}) {
        block.push_back(static_cast<char>(std::strlen(text)));
        block += text;
    }
    PStrList list = nullptr;
    AppendTessaryLinkEntries(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int32_t>(block.size()), &list);
    ASSERT_NE(list, nullptr);
    // The strings are taken in pairs, and each pair is added in reverse order: "key1", "value1"
    // becomes "value1", "key1".
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"value1", "key1", "value2", "key2"}));
    DisposeHandle(list);

    // Cut inside the second entry: the first one only.
    list = nullptr;
    // Of the 28 bytes 25 are left, which ends the block after three of the six letters of
    // "value2". "key2" is still whole, but a pair is added only when both of its strings are
    // complete.
    AppendTessaryLinkEntries(reinterpret_cast<const uint8_t*>(block.data()), static_cast<int32_t>(block.size()) - 3,
                             &list);
    EXPECT_EQ(Strings(list), (std::vector<std::string>{"value1", "key1"}));
    DisposeHandle(list);

    // Another kind, or a length byte reaching past the end: nothing.
    std::string other = block;
    other[0] = 2;
    list = nullptr;
    AppendTessaryLinkEntries(reinterpret_cast<const uint8_t*>(other.data()), static_cast<int32_t>(other.size()), &list);
    EXPECT_EQ(list, nullptr);
    std::string bad(reinterpret_cast<const char*>(header), 4);
    // Read as an unsigned byte this announces 200 characters where only five follow. The list
    // stays null, so no handle is created until there is something to add.
    bad.push_back(static_cast<char>(200));
    bad += "short";
    AppendTessaryLinkEntries(reinterpret_cast<const uint8_t*>(bad.data()), static_cast<int32_t>(bad.size()), &list);
    EXPECT_EQ(list, nullptr);
}

TEST_F(TessaryLinkData, WithoutTheModuleNothingIsAppended) {
    PStrList list = nullptr;
    // Without the module the answer is -1018, and the list pointer is left null, so there is
    // nothing to dispose of.
    EXPECT_EQ(GetTessaryLinkData(UIDRef::gNull, &list), -1018);
    EXPECT_EQ(list, nullptr);
}

}  // namespace
