// Record ranges: the parser's table of results, the bound on lists that
// come from outside text, the recent-range table and its descriptions, and
// the current range as text and as a count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFolderSupport.h"
#include "EngineTestSupport.h"
#include "engine/bus/out/BusJobFlags.h"
#include "records/sources/RecordRange.h"

namespace {

// One row of the parser's table. The fields after the result matter only for kRangeParsed; rows
// that fail leave them at their defaults.
struct ParseCase {
    const char* text;
    int16_t result;
    int32_t first = 0;
    int32_t last = 0;
    std::vector<int32_t> list = {};
    // Nonzero passes a pointer to this value; 0 passes a null pointer, not a pointer to 0.
    int16_t force = 0;
};

class RecordRangeTest : public ::testing::Test {
protected:
    // Job flags, range preferences and the current range are shared by the tests of a process, so
    // each test starts from default values.
    RecordRangeTest() {
        datatest::ClearShown();
        BusJobFlags = BusJobFlagBytes{};
        RecordRangePrefs() = RecordRangePreferences{};
        CurrentRecordRange() = CurrentRecordRangeState{};
    }
    // Puts the flags back so that a test that sets automation does not silence alerts in later
    // tests.
    ~RecordRangeTest() override { BusJobFlags = BusJobFlagBytes{}; }
    static std::string Text(const PMString& text) { return text.GetUTF8String(); }
    // kNoTranslate keeps the text as typed instead of treating it as a key into the string tables.
    static PMString P(const char* utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

    hosttest::TestHost host_{enginetest::EngineHostOptions()};
};

TEST_F(RecordRangeTest, ParsesTheTableOfCases) {
    // A lone number or range yields first and last as typed and an empty list. A comma, or a force
    // value, yields zero-based record indexes instead, with first 1 and last the number of
    // entries: "3,7,12-15" gives 2, 6, 11 to 14 and last 6. Even "4," counts as a list, with the
    // single index 3. A piece that starts at the previous end is a duplicate ("1-5,5-9"); one that
    // starts below it is out of order ("1-5,3-8").
    const std::vector<ParseCase> cases = {
        {"", kRangeEmpty},
        {"   ", kRangeNoRecordNumbers},
        {"a", kRangeInvalidCharacters},
        {"1.5", kRangeInvalidCharacters},
        {"-", kRangeNoRecordNumbers},
        {",,", kRangeNoRecordNumbers},
        {"7", kRangeParsed, 7, 7},
        {"0", kRangeRecordZero},
        {"3-1", kRangeOrder},
        {"0-5", kRangeRecordZero},
        {"5-0", kRangeOrder},
        {"-5", kRangeIncompleteSequence},
        {"5-", kRangeIncompleteSequence},
        {"1-2-3", kRangeIncompleteSequence},
        {"3,7,12-15", kRangeParsed, 1, 6, {2, 6, 11, 12, 13, 14}},
        {"5,3", kRangeOrder},
        {"5,5", kRangeDuplicateRecords},
        {"1-5,5", kRangeDuplicateRecords},
        {"1-5,3-8", kRangeOrder},
        {"1-5,5-9", kRangeDuplicateRecords},
        {" 1-3 ", kRangeParsed, 1, 3},
        {"4,", kRangeParsed, 1, 1, {3}},
        {",4", kRangeParsed, 1, 1, {3}},
        {"2-4", kRangeParsed, 1, 3, {1, 2, 3}, 1},
        {"1-2147483647", kRangeParsed, 1, 2147483647},
        {"\xC3\xA9", kRangeInvalidCharacters},
        {"99999999999", kRangeInvalidNumber},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t first = -9, last = -9;
        // The 42 shows that a successful parse clears the list: "7" must leave it empty.
        std::vector<int32_t> list = {42};
        const int16_t force = c.force;
        ASSERT_EQ(ParseRecordRangeText(P(c.text), &first, &last, &list, c.force ? &force : nullptr), c.result);
        if (c.result == kRangeParsed) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
            EXPECT_EQ(list, c.list);
        } else {
            EXPECT_EQ(first, -9);  // outputs left alone
            EXPECT_EQ(last, -9);
        }
    }
    // Null outputs are allowed.
    EXPECT_EQ(ParseRecordRangeText(P("2,4"), nullptr, nullptr, nullptr, nullptr), kRangeParsed);
}

TEST_F(RecordRangeTest, EveryFailureShowsItsMessage) {
    EXPECT_EQ(ParseRecordRangeText(P("5,3"), nullptr, nullptr, nullptr, nullptr), kRangeOrder);
    EXPECT_EQ(ParseRecordRangeText(P(""), nullptr, nullptr, nullptr, nullptr), kRangeEmpty);
    EXPECT_EQ(ParseRecordRangeText(P("7"), nullptr, nullptr, nullptr, nullptr), kRangeParsed);
    // Two alerts for three calls, in call order: the successful "7" adds none, and null outputs do
    // not keep a failure from being shown.
    EXPECT_EQ(datatest::AlertTexts("error alert"),
              (std::vector<std::string>{"The record numbers of a range must be in ascending order.",
                                        "Please enter a record range."}));
}

TEST_F(RecordRangeTest, HugeListsAreRefusedBeforeAllocating) {
    std::vector<int32_t> list;
    int32_t first = -9, last = -9;
    // The trailing comma turns the range into a list, which would need over two thousand million
    // entries of four bytes each.
    EXPECT_EQ(ParseRecordRangeText(P("1-2147483647,"), &first, &last, &list, nullptr), kRangeInvalidNumber);
    // Checks capacity rather than size, since a list that was filled and then cleared would also
    // have size 0.
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(first, -9);
    // Pieces add up against the bound, and a caller's record count bounds it closer.
    EXPECT_EQ(ParseRecordRangeText(P("1-10,20-25"), &first, &last, &list, nullptr, 15), kRangeInvalidNumber);
    // The pieces hold 10 and 6 records, 16 against a bound of 15, so the text is refused and the
    // list never grows past the bound.
    EXPECT_LT(list.size(), 16u);
    // 10 and 5 records meet the bound of 15 exactly and pass. The last value is then 15, the
    // number of entries, not record 24.
    EXPECT_EQ(ParseRecordRangeText(P("1-10,20-24"), &first, &last, &list, nullptr, 15), kRangeParsed);
    EXPECT_EQ(last, 15);
    // Not a list: first..last, nothing listed at all.
    std::vector<int32_t> untouched;
    EXPECT_EQ(ParseRecordRangeText(P("1-2147483647"), &first, &last, &untouched, nullptr, 15), kRangeParsed);
    EXPECT_EQ(untouched.capacity(), 0u);
    EXPECT_EQ(last, 2147483647);
}

TEST_F(RecordRangeTest, ErrorsOfAnAutomatedJobGoToTheLogNotTheScreen) {
    BusJobFlags.automation = 1;
    EXPECT_EQ(ParseRecordRangeText(P("1-2147483647,"), nullptr, nullptr, nullptr, nullptr), kRangeInvalidNumber);
    EXPECT_TRUE(datatest::AlertTexts("error alert").empty());
    // With automation still on, this flag brings alerts back to the screen.
    BusJobFlags.showAlerts = 1;
    EXPECT_EQ(ParseRecordRangeText(P("0"), nullptr, nullptr, nullptr, nullptr), kRangeRecordZero);
    // Just the second failure is counted; the first one, made before showAlerts was set, left no
    // alert.
    EXPECT_EQ(datatest::AlertTexts("error alert").size(), 1u);
}

TEST_F(RecordRangeTest, RecentRangesMoveToTheFront) {
    RecordRangePreferences& prefs = RecordRangePrefs();
    // Each new range goes to the front, so adding 10 down to 1 leaves the table reading 1 to 10.
    // That fills its ten entries, so the next new range must push one out.
    for (int32_t n = 10; n >= 1; --n) AddRecentRecordRange(n, n + 1, 1, 0, 1, prefs);
    auto firsts = [&] {
        std::vector<int32_t> values;
        for (const RecentRecordRange& r : prefs.recent) values.push_back(r.first);
        return values;
    };
    ASSERT_EQ(firsts(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // An equal entry (in-use word not compared) moves up from entry 3.
    ValidateRecordRangeList(RecentRecordRange{0, 4, 5, 1, 0, 1}, prefs);
    // Only the entries ahead of the match shift: 1, 2 and 3 move down one place, while 5 to 10
    // stay where they were.
    EXPECT_EQ(firsts(), (std::vector<int32_t>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
    // The range was passed with an in-use word of 0, yet the entry at the front is marked as in
    // use.
    EXPECT_EQ(prefs.recent[0].inUse, 1);
    // The one at the front changes nothing.
    ValidateRecordRangeList(RecentRecordRange{1, 4, 5, 1, 0, 1}, prefs);
    EXPECT_EQ(firsts(), (std::vector<int32_t>{4, 1, 2, 3, 5, 6, 7, 8, 9, 10}));
    // A new one drops entry 9; a different mode makes it new.
    AddRecentRecordRange(4, 5, 1, 0, 3, prefs);
    // Range 4 to 5 now stands twice, once for each mode, and 10 has fallen off the end.
    EXPECT_EQ(firsts(), (std::vector<int32_t>{4, 4, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_EQ(prefs.recent[0].mode, 3);
}

TEST_F(RecordRangeTest, DescriptionsAndModeTexts) {
    RecordRangePreferences& prefs = RecordRangePrefs();
    PMString text;
    // The fields are in-use, first, last, step, skip first record and mode. First and last both 0
    // mean all records.
    DescribeRecordRange(RecentRecordRange{1, 0, 0, 1, 1, 3}, text);
    EXPECT_EQ(Text(text), "All records, cut and stack, skip first record");
    DescribeRecordRange(RecentRecordRange{1, 5, 20, 3, 0, 1}, text);
    EXPECT_EQ(Text(text), "Records 5 to 20, step by 3, include first record");
    // Differs from the previous range only in its mode, 2 instead of 1, and the step of 3 is no
    // longer mentioned.
    DescribeRecordRange(RecentRecordRange{1, 5, 20, 3, 0, 2}, text);
    EXPECT_EQ(Text(text), "Records 5 to 20, include first record");

    // The old text shows that a failed lookup empties the output instead of leaving it alone.
    text = P("old");
    // The table has entries 0 to 9, so 10 is the first index past its end.
    EXPECT_FALSE(GetRecordRangeModeText(10, text, prefs));
    EXPECT_TRUE(text.IsEmpty());
    text = P("old");
    EXPECT_FALSE(GetRecordRangeModeText(0, text, prefs));  // not in use
    EXPECT_TRUE(text.IsEmpty());
    AddRecentRecordRange(0, 0, 1, 0, 6, prefs);
    EXPECT_TRUE(GetRecordRangeModeText(0, text, prefs));
    EXPECT_EQ(Text(text), "All records, label sort, include first record");
}

TEST_F(RecordRangeTest, FormatsTheCurrentRange) {
    CurrentRecordRange().first = 1;
    CurrentRecordRange().last = 250;
    PMString text = P("old");
    FormatRecordRangeText(text);
    EXPECT_EQ(Text(text), "1-250");
    // The saved text now wins over first and last, which still hold 1 and 250.
    RecordRangePrefs().savedRange = 1;
    std::snprintf(RecordRangePrefs().savedRangeText, sizeof RecordRangePrefs().savedRangeText, "3,7,12-15");
    FormatRecordRangeText(text);
    EXPECT_EQ(Text(text), "3,7,12-15");
}

TEST_F(RecordRangeTest, RecordCountPassesStatusAndNullsThrough) {
    int32_t merge = -1, data = -1;
    // A nonzero status passed in comes straight back, and neither count is written.
    EXPECT_EQ(GetRecordCountForRange(nullptr, 0, &merge, &data, 77), 77);
    // With status 0 but no place for the merge count, the call returns 0 and leaves the data count
    // at -1 too.
    EXPECT_EQ(GetRecordCountForRange(nullptr, 0, nullptr, &data, 0), 0);
    EXPECT_EQ(merge, -1);
    EXPECT_EQ(data, -1);
}

}  // namespace
