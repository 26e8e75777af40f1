// Link values: the fallbacks that need no engine, the field value, the
// rule step that may empty a value, and the collection that stops at the
// first code other than a value or no data.
#include <gtest/gtest.h>

#include "LinkDataSupport.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordRange.h"

namespace {

using linktest::LinkData;
using recordtest::Set;

// The tests resolve links over this three-record file and compare the text and code that come
// back. Field stops at the value or its fallback, while Resolve goes through ResolveVarLinkValue,
// where a rule hook can still change the outcome; both gather what they get in a Resolved. Record
// numbers count from zero, so record 1 is the one with an empty city and stands for no data.
// Preferences, hooks, record order and record range are shared state that a test may change, so
// each must be put back afterwards.
const char* const kRows =
    "k1,Paris,75\r\n"
    "k2,,20\r\n"
    "k3,Rome,00\r\n";

// The -99 values match no expected result, so an output that a call never wrote shows up. `none`
// tells a null text from an empty one, which `text` alone cannot.
struct Resolved {
    int16_t status = -99;
    int16_t code = -99;
    std::string text;
    bool none = true;
};

// The rules stand-in: rule "Empty" empties the value, "Bad" is a bad tag,
// "Fill" gives a text, anything else leaves the value.
int16_t FakeRules(const void*, const uint8_t* rule, uint8_t** value, int32_t* length, int32_t, const ExtractionRecord*,
                  const uint8_t*, const uint8_t*, const uint8_t*) {
    const std::string name = recordtest::Str(rule);
    // Returns before touching the value, which is why the "Bad" case still expects "Paris" next to
    // code -1.
    if (name == "Bad") return -1014;
    if (name == "Empty" || name == "Fill") {
        // The hook takes over the old buffer: it must release it before replacing the pointer, and
        // pointer and length have to change together.
        if (*value) DisposePtr(*value);
        *value = nullptr;
        *length = 0;
        if (name == "Fill") {
            *value = static_cast<uint8_t*>(NewPtr(4));
            // Four bytes without a terminating NUL; the length alone marks the end of the text.
            std::memcpy(*value, "fill", 4);
            *length = 4;
        }
    }
    return 0;
}

class LinkValues : public LinkData {
protected:
    // UseData comes first, because the "Own" link names one of its fields and the index is built
    // from its file. "Own" reads the same field as "City", so the two differ only in what they
    // give for no data.
    LinkValues() {
        UseData(kRows);
        MissingTexts();
        AddLink("Own", "city", 3, "(own)");
        AddStyle("Bold");
        // The index is built once; later opens find it.
        DataSource* source = nullptr;
        int16_t sourceStatus = 0;
        EXPECT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
        EXPECT_NE(source, nullptr);
    }
    // Hooks outlast the fixture object, so they are removed here even when a test has failed
    // halfway.
    ~LinkValues() override { SetLinkValueHooks(nullptr); }

    // Starts from a zeroed record, so a style or rule left out is an empty name.
    static dbLinkRec Link(const std::string& extraction, const std::string& style = "",
                          const std::string& rule = "") {
        dbLinkRec link{};
        Set(link.extractionRecord, extraction);
        Set(link.styleRecord, style);
        Set(link.rule, rule);
        return link;
    }
    // GetFieldValueForLink against the current definition's source.
    Resolved Field(const dbLinkRec& link, int32_t record) {
        DataSource* source = nullptr;
        int16_t sourceStatus = 0;
        EXPECT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
        Resolved out;
        uint8_t* text = nullptr;
        int32_t length = 0;
        out.code = 0;
        out.status = GetFieldValueForLink(Current(), source, &link, 0, kLinkKindText, nullptr, &text, &length,
                                          &out.code, nullptr, nullptr, nullptr, &record, nullptr, 0);
        Take(text, length, &out);
        return out;
    }
    // Takes the link by value because resolving writes the code into its creatorWord, which must
    // agree with the code returned separately.
    Resolved Resolve(dbLinkRec link, int32_t record) {
        Resolved out;
        uint8_t* text = nullptr;
        int32_t length = 0;
        out.status = ResolveVarLinkValue(&link, &record, &length, &text, nullptr, &out.code, nullptr, nullptr);
        EXPECT_EQ(link.creatorWord, out.code);
        Take(text, length, &out);
        return out;
    }
    // Takes ownership of `text`: copies `length` bytes, since no terminator is relied on, and then
    // disposes of the buffer.
    static void Take(uint8_t* text, int32_t length, Resolved* out) {
        out->none = text == nullptr;
        if (text) out->text.assign(reinterpret_cast<const char*>(text), length);
        DisposePtr(text);
    }
};

TEST_F(LinkValues, FallbacksAndFieldValues) {
    const struct {
        const char* what;
        dbLinkRec link;
        int32_t record;
        int16_t code;
        const char* text;
    } cases[] = {
        {"a value", Link("City"), 0, 0, "Paris"},
        {"a value with its style", Link("City", "Bold"), 2, 0, "Rome"},
        {"no data", Link("City"), 1, -3, "no data"},
        {"a style record the definition lacks", Link("City", "Italic"), 0, -1, "bad tag"},
        {"an extraction record it lacks", Link("Phone"), 0, -1, "bad tag"},
        {"a stack filler", Link("City"), -2, 0, "pad"},
    };
    // A fallback is reported through the code and never through the status, which stays 0: -3 is
    // no data, -1 a bad tag. The stack filler, record -2, counts as a value with code 0 although
    // its text comes from the preferences.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Resolved got = Field(c.link, c.record);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.text, c.text);
    }
    // The stack-pad text is handed out even when switched off; the bad tag is not.
    EnginePrefs().missingData[0][kMissingStackPad].on = 0;
    EnginePrefs().missingData[0][kMissingBadTag].on = 0;
    EXPECT_EQ(Field(Link("City"), -2).text, "pad");
    // The code stays -1 with the text switched off, and the text is null rather than empty.
    const Resolved bad = Field(Link("City", "Italic"), 0);
    EXPECT_EQ(bad.code, -1);
    EXPECT_TRUE(bad.none);
    // An order in force maps the record; an excluded one is a filler.
    SetRecordOrder({2, -2});
    // Position 0 maps to record 2, hence "Rome"; position 1 maps to -2, the filler.
    EXPECT_EQ(Field(Link("City"), 0).text, "Rome");
    EXPECT_EQ(Field(Link("City"), 1).text, "pad");
}

TEST_F(LinkValues, RulesCanEmptyFillOrRefuseAValue) {
    // Replaces only the rule step and keeps the keyword hook already in place.
    const LinkValueHooks hooks{GetLinkValueHooks().evaluateKeywordInText, FakeRules};
    SetLinkValueHooks(&hooks);
    const struct {
        const char* what;
        dbLinkRec link;
        int32_t record;
        int16_t code;
        const char* text;  // null: no text
    } cases[] = {
        {"no rule", Link("City"), 0, 0, "Paris"},
        {"a rule that keeps the value", Link("City", "", "Keep"), 0, 0, "Paris"},
        {"emptied: the link's own no-data text", Link("Own", "", "Empty"), 0, -3, "(own)"},
        {"emptied: the preferences' no-data text", Link("City", "", "Empty"), 0, -3, "no data"},
        {"no data filled by the rule", Link("City", "", "Fill"), 1, 0, "fill"},
        {"a bad tag from the rules", Link("City", "", "Bad"), 0, -1, "Paris"},
        {"a bad tag is not handed to the rules", Link("Phone", "", "Fill"), 0, -1, "bad tag"},
    };
    // For "Fill" on record 1 the empty city first gives no data, then FakeRules supplies "fill"
    // and the code turns from -3 into 0. "Phone" with the same rule keeps "bad tag", which shows
    // that the rule was not applied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Resolved got = Resolve(c.link, c.record);
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.code, c.code);
        if (c.text) EXPECT_EQ(got.text, c.text);
        else EXPECT_TRUE(got.none);
    }
    // Emptied with the no-data text off: no data, no text.
    EnginePrefs().missingData[0][kMissingNoData].on = 0;
    const Resolved emptied = Resolve(Link("City", "", "Empty"), 0);
    EXPECT_EQ(emptied.code, -3);
    EXPECT_TRUE(emptied.none);
    // Rules switched off leave the value alone.
    LinkValuePrefs().evaluateRules = 0;
    EXPECT_EQ(Resolve(Link("City", "", "Empty"), 0).text, "Paris");
    // LinkData's destructor resets EnginePrefs but not these preferences, so the test restores
    // them itself.
    LinkValuePrefs().evaluateRules = 1;
}

TEST_F(LinkValues, CollectingStopsAtTheFirstOtherCode) {
    std::vector<CollectedLinkText> texts;
    int16_t stop = -99;
    // One entry of two links: their values are joined into one text per record, so record 0 gives
    // "Paris" and "75" as "Paris75".
    const std::vector<std::vector<LinkNamePair>> entries = {{{"City", ""}, {"Zip", ""}}};
    ASSERT_EQ(CollectLinkFieldValues(entries, 0, 3, &texts, &stop, 0), 0);
    EXPECT_EQ(stop, 0);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Paris75");
    EXPECT_EQ(texts[1].text, "no data20");  // no data goes on
    EXPECT_EQ(texts[2].recordNumber, 2);

    texts.clear();
    // Two entries of one link each. Record 0 yields "Paris" from the first, then "Phone" gives -1
    // and ends the whole collection, so records 1 and 2 are not reached. The call itself still
    // returns 0; the code arrives in `stop`.
    const std::vector<std::vector<LinkNamePair>> broken = {{{"City", ""}}, {{"Phone", ""}}};
    ASSERT_EQ(CollectLinkFieldValues(broken, 0, 3, &texts, &stop, 0), 0);
    EXPECT_EQ(stop, -1);
    ASSERT_EQ(texts.size(), 1u);  // record 0's first entry only
    EXPECT_EQ(texts[0].text, "Paris");

    // No current definition.
    Set(CurrentRecordDefinitionName, "Nowhere");
    // The refresh has to follow the change of name, as it is what makes the lookup fail. This time
    // the error is the return value.
    RefreshCurrentRecordDefinition();
    EXPECT_EQ(CollectLinkFieldValues(entries, 0, 3, &texts, &stop, 0), -6002);
}

}  // namespace

namespace {

TEST_F(LinkValues, BusQueriesOfTheCurrentDefinition) {
    int32_t count = -1;
    int16_t result = -99;
    uint8_t opened = 0;
    ASSERT_EQ(GetDataSourceRecordCount(0, &count, &result, &opened), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(opened, 1);

    char* path = nullptr;
    // Starts at 9, so the 1 expected below must have been written by the call.
    uint8_t current = 9;
    ASSERT_EQ(GetDataFilePathUtf8(Current(), &path, nullptr, nullptr, &current, 0), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), dataPath);
    EXPECT_EQ(current, 1);
    // The returned path is a buffer the caller has to release, as is the folder below.
    DisposePtr(path);

    Current()->pictureSearch.enable = 1;
    Current()->pictureSearch.subDirs = 1;
    std::snprintf(Current()->pictureSearch.searchPath, sizeof Current()->pictureSearch.searchPath, "/pictures");
    char* folder = nullptr;
    uint8_t sub = 0, enable = 0;
    ASSERT_EQ(GetPictureSearchOfDefinition(Current(), &folder, &sub, &enable, 0), 0);
    EXPECT_EQ(std::string(folder), "/pictures");
    EXPECT_EQ(sub, 1);
    EXPECT_EQ(enable, 1);
    DisposePtr(folder);
    // An error passed in as the last argument comes straight back, here 7.
    EXPECT_EQ(GetPictureSearchOfDefinition(Current(), &folder, &sub, &enable, 7), 7);
}

}  // namespace


namespace {

TEST_F(LinkValues, TheRangeCountsTheSourceOrItsList) {
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    ASSERT_EQ(GetRecord(Current(), 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, nullptr), 0);
    ASSERT_NE(source, nullptr);
    // An empty list makes the count come from the source: 3 records less 1 skipped gives 2 for
    // both results.
    CurrentRecordRange() = CurrentRecordRangeState{};
    int32_t merge = -1, data = -1;
    ASSERT_EQ(GetRecordCountForRange(source, 1, &merge, &data, 0), 0);
    EXPECT_EQ(data, 2);  // three records, the first skipped
    EXPECT_EQ(merge, 2);
    // With a list, the merge count is the list's length, 2, while the data count remains the
    // source's 3.
    CurrentRecordRange().list = {0, 2};
    ASSERT_EQ(GetRecordCountForRange(source, 0, &merge, &data, 0), 0);
    EXPECT_EQ(data, 3);
    EXPECT_EQ(merge, 2);
    // LinkData's destructor does not reset the range, so the list is cleared here for later tests.
    CurrentRecordRange() = CurrentRecordRangeState{};
}

}  // namespace
