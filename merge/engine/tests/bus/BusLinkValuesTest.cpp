// One link's value for a record over the bus, against a fake record engine:
// the error codes, the record-count bounds, the automation flag, bounded
// bus texts, and values resolved as files only when short enough.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "TestHost.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/in/BusLinkValues.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"

namespace {

// Builds the length-prefixed text the bus calls take: one length byte, then the characters, with
// no terminator. "Price" becomes six bytes, 5 first. The length has to fit one byte; the longest
// text built here is 65 characters.
std::vector<uint8_t> PStr(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

// The fake engine: three records, one extraction record "Price".
struct Fake {
    int32_t count = 3;
    bool hasDefinition = true;
    int16_t translation = 0;
    int16_t linkStatus = 0;
    std::string value = "v";
    int resolves = 0;
    int fileResolves = 0;
    // Starts at a value the tests never expect from a lookup, which gives an index from 0 or -1
    // for a key, so 99 means no lookup has run since the last reset.
    int32_t lastRecord = 99;
    std::string lastKey, lastSecondKey, lastFreeText;
    uint8_t automationSeen = 0;
};
// The lambdas in kFake capture nothing, so they take their settings from these globals and leave
// their observations in them. The fixture has to reset them, or one test's settings would reach
// the next.
Fake fake;
// Their addresses alone matter: the name lookup hands one out and the field reader compares
// against it to pick the column.
ExtractionRecord price{};
ExtractionRecord city{};
// The search's data: (city, price) per record.
std::vector<std::pair<std::string, std::string>> rows;
// What the search's record-count call returns; anything but 0 makes the search fail at its start.
int16_t openResult = 0;
// Zero-based index of the record whose field read fails; -1 matches no record.
int32_t failingRead = -1;

// The block comes from NewPtr because the test disposes of returned values and paths with
// DisposePtr. The closing zero lets a path be read as a C string and is not part of the reported
// length.
uint8_t* NewText(const std::string& text) {
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<int32_t>(text.size()) + 1));
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = 0;
    return block;
}
std::string Str(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The entries are matched to the engine's members by position, so their order must follow the
// struct's declaration.
constexpr BusLookupEngine kFake{
    [](int32_t* count) -> int16_t {
        *count = fake.count;
        return 0;
    },
    []() { return fake.hasDefinition ? reinterpret_cast<RecordDefinition*>(&fake) : nullptr; },
    [](RecordDefinition*, const uint8_t* name) {
        // Names are matched exactly, case included. Null stands for an unknown field, which the
        // callers turn into -6006 for a link value and -6073 or -6074 for a search.
        return Str(name) == "Price" ? &price : Str(name) == "City" ? &city : nullptr;
    },
    [](RecordDefinition*) { return fake.translation; },
    [](dbLinkRec* link, int32_t* record, uint8_t** text, int32_t* length, int16_t* status) -> int16_t {
        ++fake.resolves;
        // The flag has to be sampled here, during the call, because it is back at its old value
        // once the caller returns.
        fake.automationSeen = BusJobFlags.automation;
        // The index counts from 0 while the text made below counts from 1: index 2 yields "v3". A
        // lookup by key arrives with -1 and so yields "v0".
        fake.lastRecord = *record;
        fake.lastKey = Str(link->key);
        fake.lastSecondKey = Str(link->searchCriteria);
        fake.lastFreeText = Str(link->styleRecord);
        *text = NewText(fake.value + std::to_string(*record + 1));
        *length = static_cast<int32_t>(fake.value.size() + std::to_string(*record + 1).size());
        *status = fake.linkStatus;
        // The call itself succeeds in each case; the link's outcome travels in the status. A text
        // is therefore handed over even with a failing status, and the tests check that it does
        // not reach the caller.
        return 0;
    },
    [](RecordDefinition*, int32_t* count) -> int16_t {
        *count = static_cast<int32_t>(rows.size());
        // The count is filled in even when this reports a failure, so the caller has to go by the
        // result and not by the count.
        return openResult;
    },
    [](RecordDefinition*, const ExtractionRecord* field, int32_t record, uint8_t** text, int32_t* length,
       int16_t* encoding) -> int16_t {
        // Fails before a block is allocated, so a failed read leaves nothing to dispose of.
        if (record == failingRead) return 1;
        // The index is not checked, so the search must stay between 0 and the count reported
        // above. Any field other than city reads the price column.
        const std::string& value = field == &city ? rows[record].first : rows[record].second;
        *text = NewText(value);
        *length = static_cast<int32_t>(value.size());
        *encoding = 1;
        return 0;
    },
    [](const uint8_t*, int32_t, const UIDRef*, const RecordDefinition*, bool, char** path) -> int16_t {
        // Counting the calls lets a test tell a value that was never tried as a file from one that
        // was tried without success.
        ++fake.fileResolves;
        *path = reinterpret_cast<char*>(NewText("/roots/a.tif"));
        return 0;
    },
};

// Installs the fake engine around each test and holds the outputs of the last lookup. The
// destructor does not free those outputs, so a test that fetched a value ends with Release().
class BusLinkValues : public ::testing::Test {
protected:
    // The host member is initialized before this body runs, so it already exists when the merge
    // state is reset.
    BusLinkValues() {
        ResetMergeState();
        fake = Fake{};
        // Records 1 and 3 are equal, for the unique option, and record 4 differs from them in
        // case, for the case option.
        rows = {{"Bern", "10"}, {"Basel", "20"}, {"Bern", "10"}, {"bern", "30"}};
        openResult = 0;
        failingRead = -1;
        SetBusLookupEngine(&kFake);
        BusJobFlags = BusJobFlagBytes{};
    }
    ~BusLinkValues() override {
        SetBusLookupEngine(nullptr);
        BusJobFlags = BusJobFlagBytes{};
    }
    // Frees the previous outputs first, so a value or path kept from an earlier call is invalid
    // afterwards. Since both pointers are null going in, a null value after a failure shows that
    // the call stored none.
    int16_t Get(int32_t record, const std::string& name = "Price", uint8_t file = 0) {
        Release();
        const auto n = PStr(name);
        const auto freeText = PStr("free");
        return GetLinkValueForRecord(record, n.data(), file, &value, &length, &path, freeText.data(), nullptr);
    }
    // Nulling the pointers allows repeated calls, as happens when Get() follows an explicit
    // release. The length keeps its old number.
    void Release() {
        if (value) DisposePtr(value);
        if (path) DisposePtr(path);
        value = nullptr;
        path = nullptr;
    }
    // Goes by the length and not by a terminator. The marker text keeps a missing block apart from
    // an empty value.
    std::string Value() const { return value ? std::string(reinterpret_cast<char*>(value), length) : "<null>"; }
    hosttest::TestHost host_{hosttest::Only(hosttest::PlugInFolder(), {})};
    uint8_t* value = nullptr;
    int32_t length = 0;
    char* path = nullptr;
};

TEST_F(BusLinkValues, RecordNumbersCountFromOneUpToTheRecordCount) {
    EXPECT_EQ(Get(3), 0);
    EXPECT_EQ(Value(), "v3");
    EXPECT_EQ(fake.lastRecord, 2);
    EXPECT_EQ(fake.lastKey, "2");  // the record reference: the index as text
    EXPECT_EQ(fake.lastFreeText, "free");
    // With three records, 4 is the first number past the end, and 0 and -1 lie below the first.
    for (int32_t outside : {4, 0, -1}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(Get(outside), -6042);
        EXPECT_EQ(value, nullptr);
    }
    Release();
}

TEST_F(BusLinkValues, EveryFailureHasItsCode) {
    struct Case {
        const char* what;
        std::function<void()> set;
        int16_t code;
    } cases[] = {
        {"no definition", [] { fake.hasDefinition = false; }, -6002},
        {"translation table", [] { fake.translation = 5; }, -6015},
        {"lookup failed", [] { fake.linkStatus = -1; }, -6029},
        {"other link status", [] { fake.linkStatus = -2; }, -6042},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from a fresh fake leaves one fault per case, so the code can come from that
        // fault alone.
        fake = Fake{};
        c.set();
        EXPECT_EQ(Get(1), c.code);
        EXPECT_EQ(value, nullptr);
    }
    // Clears the -2 left by the last case; the unknown name is then the sole cause of -6006.
    fake = Fake{};
    EXPECT_EQ(Get(1, "Missing"), -6006);
    fake.linkStatus = -3;  // no data: an empty value
    // The fake still produces "v1" here, so the zero length shows that the status decides and the
    // text is dropped.
    EXPECT_EQ(Get(1), 0);
    EXPECT_EQ(length, 0);
    Release();
}

TEST_F(BusLinkValues, TheAutomationFlagIsSetForTheHandlerAndRestored) {
    EXPECT_EQ(Get(1), 0);
    EXPECT_EQ(fake.automationSeen, 1);
    EXPECT_EQ(BusJobFlags.automation, 0);
    // Starting from 1 tells restoring apart from clearing: a caller that merely reset the flag to
    // 0 would pass the checks above and fail here.
    BusJobFlags.automation = 1;
    EXPECT_EQ(Get(1), 0);
    EXPECT_EQ(BusJobFlags.automation, 1);
    Release();
}

TEST_F(BusLinkValues, OnlyShortValuesAreResolvedAsFiles) {
    EXPECT_EQ(Get(1, "Price", 1), 0);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "/roots/a.tif");
    // The fake appends the record number, so 1,023 characters plus "1" make 1,024.
    fake.value = std::string(1023, 'x');
    EXPECT_EQ(Get(1, "Price", 1), 0);
    EXPECT_EQ(length, 1024);
    EXPECT_EQ(path, nullptr);  // 1,024 bytes: no path
    // Still 1 from the first lookup: the long value was not even passed to the file resolver.
    EXPECT_EQ(fake.fileResolves, 1);
    fake.value = std::string(1022, 'x');  // 1,023 bytes with the record number
    EXPECT_EQ(Get(1, "Price", 1), 0);
    EXPECT_NE(path, nullptr);
    Release();
}

TEST_F(BusLinkValues, KeyLookupsCarryTheirTextsAndRefuseTooLongOnes) {
    const auto key = PStr("K-77");
    const auto name = PStr("Price");
    const auto freeText = PStr("f");
    const auto second = PStr("S2");
    EXPECT_EQ(GetLinkValueForRecordEx(key.data(), name.data(), freeText.data(), second.data(), 0, &value, &length,
                                      &path, nullptr),
              0);
    EXPECT_EQ(fake.lastRecord, -1);  // by key
    EXPECT_EQ(fake.lastKey, "K-77");
    EXPECT_EQ(fake.lastSecondKey, "S2");
    // The direct calls do not go through Get(), so the block must be freed here before the next
    // call can overwrite the pointer.
    Release();
    const auto longKey = PStr(std::string(65, 'k'));
    const auto longName = PStr(std::string(32, 'n'));
    EXPECT_EQ(GetLinkValueForRecordEx(longKey.data(), name.data(), nullptr, nullptr, 0, &value, &length, &path,
                                      nullptr),
              -6006);
    // The long text is passed as the second key here, not as the field name; the name's own limit
    // is tested through Get() below.
    EXPECT_EQ(GetLinkValueForRecordEx(key.data(), name.data(), nullptr, longName.data(), 0, &value, &length, &path,
                                      nullptr),
              -6006);
    EXPECT_EQ(Get(1, std::string(32, 'P')), -6006);
    // The one lookup is the successful call at the top; the three refusals came before the engine
    // was asked to resolve anything.
    EXPECT_EQ(fake.resolves, 1);
    Release();
}

// Turns the results into plain strings and numbers that the test can compare with a literal list.
// The order is kept, so the comparisons also check the order of the records.
std::vector<std::pair<std::string, int32_t>> Listed(const std::vector<std::pair<PMString, int32_t>>& results) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const auto& [text, record] : results) out.emplace_back(text.GetUTF8String(), record);
    return out;
}

using Listing = std::vector<std::pair<std::string, int32_t>>;

TEST_F(BusLinkValues, SearchListsTheResultFieldOfTheMatchingRecords) {
    const auto cityName = PStr("City");
    const auto priceName = PStr("Price");
    std::vector<std::pair<PMString, int32_t>> results;
    // An empty filter lists every record; unique lists equal texts once.
    EXPECT_EQ(SearchDataSource(cityName.data(), PMString(), priceName.data(), 0, 0, 0, &results), 0);
    EXPECT_EQ(Listed(results), (Listing{{"10", 1}, {"20", 2}, {"10", 3}, {"30", 4}}));
    results.clear();
    // Record 3 repeats the "10" of record 1 and is dropped; the first occurrence keeps its number,
    // and record 4 stays number 4.
    EXPECT_EQ(SearchDataSource(cityName.data(), PMString(), priceName.data(), 0, 0, 1, &results), 0);
    EXPECT_EQ(Listed(results), (Listing{{"10", 1}, {"20", 2}, {"30", 4}}));
    // A filter, with and without the case option; skipping the first record.
    results.clear();
    EXPECT_EQ(SearchDataSource(cityName.data(), PMString("Bern", PMString::kNoTranslate), cityName.data(), 1, 0, 0,
                               &results),
              0);
    EXPECT_EQ(Listed(results), (Listing{{"Bern", 1}, {"Bern", 3}}));
    results.clear();
    // Ignoring case, rows 1, 3 and 4 match, but row 1 is skipped. The numbers then count from the
    // row after it, so rows 3 and 4 are listed as 2 and 3.
    EXPECT_EQ(SearchDataSource(cityName.data(), PMString("Bern", PMString::kNoTranslate), priceName.data(), 0, 1, 0,
                               &results),
              0);
    EXPECT_EQ(Listed(results), (Listing{{"10", 2}, {"30", 3}}));
    // Without a result field nothing is listed.
    results.clear();
    EXPECT_EQ(SearchDataSource(cityName.data(), PMString(), nullptr, 0, 0, 0, &results), 0);
    EXPECT_TRUE(results.empty());
}

TEST_F(BusLinkValues, SearchFailuresHaveTheirCodes) {
    const auto cityName = PStr("City");
    const auto missing = PStr("Nope");
    const PMString bern("Bern", PMString::kNoTranslate);
    std::vector<std::pair<PMString, int32_t>> results;
    // An empty field name has its own code, distinct from the unknown name on the next line. The
    // temporary text lives until the call has returned.
    EXPECT_EQ(SearchDataSource(PStr("").data(), bern, cityName.data(), 0, 0, 0, &results), -6072);
    EXPECT_EQ(SearchDataSource(missing.data(), bern, cityName.data(), 0, 0, 0, &results), -6073);
    EXPECT_EQ(SearchDataSource(cityName.data(), bern, missing.data(), 0, 0, 0, &results), -6074);
    // Failures from opening the data come back unchanged, unlike failed reads, where the fake's 1
    // is replaced by a search code.
    for (int16_t open : {-6018, -6003, -6017}) {
        openResult = open;
        EXPECT_EQ(SearchDataSource(cityName.data(), bern, cityName.data(), 0, 0, 0, &results), open);
    }
    openResult = 0;
    // Index 2 is the third row, so two rows are read successfully before the failure.
    failingRead = 2;
    EXPECT_EQ(SearchDataSource(cityName.data(), bern, cityName.data(), 0, 0, 0, &results), -6075);
    results.clear();
    // The same record still fails, but with an empty filter the failure is reported as -6076
    // instead of -6075.
    EXPECT_EQ(SearchDataSource(cityName.data(), PMString(), cityName.data(), 0, 0, 0, &results), -6076);
    // The failing read is still set, so -6002 also shows that the missing definition is noticed
    // before any record is read.
    fake.hasDefinition = false;
    EXPECT_EQ(SearchDataSource(cityName.data(), bern, cityName.data(), 0, 0, 0, &results), -6002);
}

}  // namespace
