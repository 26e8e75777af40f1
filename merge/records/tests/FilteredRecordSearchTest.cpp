// The filtered record search: matches as range text, the skip flag, the
// index built only when missing, the verify step, and its failures.
#include <gtest/gtest.h>

#include "LinkDataSupport.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/sources/FilteredRecordSearch.h"

namespace {

using linktest::LinkData;
namespace fs = std::filesystem;
using recordtest::Set;

// Records 3, 4, 5, 7, 8 and 10 (indexes 2, 3, 4, 6, 7, 9) have a city.
const char* const kRows =
    "k1,,0\r\n"
    "k2,,1\r\n"
    "k3,Paris,2\r\n"
    "k4,Rome,3\r\n"
    "k5,Oslo,4\r\n"
    "k6,,5\r\n"
    "k7,Bergen,6\r\n"
    "k8,PARISH,7\r\n"
    "k9,,8\r\n"
    "k10,Lyon,9\r\n";

// ScriptedVerify is a free function that gets no context from the test, so its call count and its
// answer live at file level. The fixture resets both before each test.
int verifyCalls = 0;
VerifyDataFileAnswer verifyAnswer = kVerifyContinue;
VerifyDataFileAnswer ScriptedVerify(const char*, int32_t) {
    ++verifyCalls;
    return verifyAnswer;
}

// Installs a scripted verify step next to the real list formatter, and keeps the outputs of the
// latest search in members for the tests to check.
class FilteredSearch : public LinkData {
protected:
    FilteredSearch() {
        verifyCalls = 0;
        verifyAnswer = kVerifyContinue;
        AppPrefs().reindexAttachedData = 0;
        // The search is handed the address of a member, so the services must be withdrawn before
        // the fixture goes.
        SetFilteredSearchServices(&services);
    }
    ~FilteredSearch() override {
        // The destructor body runs before the members are destroyed, so no pointer to the services
        // is left behind. The preference is reset too, because it is shared beyond this fixture.
        SetFilteredSearchServices(nullptr);
        AppPrefs().reindexAttachedData = 0;
    }
    int32_t Search(const char* link, int16_t type, const char* text = "", int16_t skip = 0) {
        // Both outputs start with values no search gives, so a search that fails to set them shows
        // up in the checks.
        cancelled = -1;
        range = PMString("old", PMString::kNoTranslate);
        return ReindexAttachedDataIfNeeded(link, type, PMString(text, PMString::kNoTranslate), skip, range,
                                           &cancelled, &fieldStatus);
    }
    std::string Range() const { return range.GetUTF8String(); }

    FilteredSearchServices services{ScriptedVerify, FormatRecordNumberList};
    PMString range;
    int16_t cancelled = -1;
    int16_t fieldStatus = 0;
};

TEST_F(FilteredSearch, MatchingRecordsBecomeRangeText) {
    UseData(kRows);
    // No index yet: it is built before the walk.
    EXPECT_EQ(Search("City", kSearchHasData), 6) << ::testing::PrintToString(datatest::AlertTexts("error alert"));
    // Three or more numbers in a row are joined by a dash, while the pair 7 and 8 keeps its comma.
    EXPECT_EQ(Range(), "3-5,7,8,10");
    EXPECT_TRUE(fs::exists(Current()->databasePath)) << "the index was not built";
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(Search("City", kSearchNoData), 4);
    EXPECT_EQ(Range(), "1,2,6,9");

    // With the skip flag the first record is not examined, and the next one is number 1.
    EXPECT_EQ(Search("City", kSearchNoData, "", 1), 3);
    EXPECT_EQ(Range(), "1,5,8");
    EXPECT_EQ(Search("City", kSearchHasData, "", 1), 6);
    EXPECT_EQ(Range(), "2-4,6,7,9");
    // Containing a text, ignoring case.
    EXPECT_EQ(Search("City", kSearchContains, "pAr"), 2);
    EXPECT_EQ(Range(), "3,8");
    EXPECT_TRUE(datatest::AlertTexts("error alert").empty());
}

TEST_F(FilteredSearch, TheListFormatterJoinsRuns) {
    PMString text;
    FormatRecordNumberList({3, 4, 5, 7, 8, 10}, text);
    EXPECT_EQ(text.GetUTF8String(), "3-5,7,8,10");
    // The text still holds the list from before, so an empty list must clear it.
    FormatRecordNumberList({}, text);
    EXPECT_EQ(text.GetUTF8String(), "");
    // The last number is the largest a signed 32-bit integer holds; adding 1 to it to look for a
    // run would overflow.
    FormatRecordNumberList({1, 2, 3, 4, 2147483647}, text);
    EXPECT_EQ(text.GetUTF8String(), "1-4,2147483647");
}

TEST_F(FilteredSearch, TheVerifyStepAsksOnlyWithAnIndexAndCanCancel) {
    UseData(kRows);
    // ASSERT, because the steps below need the index file this search leaves.
    ASSERT_EQ(Search("City", kSearchHasData), 6);  // builds the index
    EXPECT_EQ(verifyCalls, 0);                      // the option is off
    AppPrefs().reindexAttachedData = 1;

    const auto built = fs::last_write_time(Current()->databasePath);
    verifyAnswer = kVerifyCancel;
    // Cancelling gives a count of 0 and also empties the range, which Search had set to "old".
    EXPECT_EQ(Search("City", kSearchHasData), 0);
    EXPECT_EQ(verifyCalls, 1);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(Range(), "");

    // Continue: the index is used as it is.
    verifyAnswer = kVerifyContinue;
    EXPECT_EQ(Search("City", kSearchHasData), 6);
    // An unchanged file time shows that the index was not written again.
    EXPECT_EQ(fs::last_write_time(Current()->databasePath), built);
    // Re-index: the index is built again.
    verifyAnswer = kVerifyReindex;
    // The file time is set back an hour, so a rebuild shows even if the clock has not visibly
    // moved since the first one.
    std::filesystem::last_write_time(Current()->databasePath, built - std::chrono::hours(1));
    EXPECT_EQ(Search("City", kSearchHasData), 6);
    EXPECT_NE(fs::last_write_time(Current()->databasePath), built - std::chrono::hours(1));
    // One call each for cancel, continue and re-index.
    EXPECT_EQ(verifyCalls, 3);
}

TEST_F(FilteredSearch, FailuresShowOneAlertAndGiveNothing) {
    const struct {
        const char* link;
        const char* message;
    } cases[] = {
        {"", "The variable link name is empty."},
        {"Phone", "The specified variable link name was not found."},
    };
    UseData(kRows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Clears the alerts of the case before; the comparison below then demands exactly one
        // alert.
        datatest::ClearShown();
        EXPECT_EQ(Search(c.link, kSearchHasData), 0);
        EXPECT_EQ(Range(), "");
        EXPECT_EQ(datatest::AlertTexts("error alert"), (std::vector<std::string>{c.message}));
    }
    // No current definition.
    std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
    Set(CurrentRecordDefinitionName, "Nowhere");
    // Must follow the change of name, so that the search meets a name without a definition. "City"
    // is a valid link, so the alert is about the definition alone.
    RefreshCurrentRecordDefinition();
    datatest::ClearShown();
    EXPECT_EQ(Search("City", kSearchHasData), 0);
    EXPECT_EQ(datatest::AlertTexts("error alert"), (std::vector<std::string>{"The DDF was not found."}));
}

}  // namespace
