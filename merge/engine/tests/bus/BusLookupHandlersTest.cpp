// The record value lookups as the dispatcher hands them their arguments:
// each argument taken from its place in the argument record, both modes of
// each lookup, and the answer in the reply.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "TestHost.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/bus/in/BusLinkValues.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// What the fake lookup received, copied out as strings because the link record belongs to the
// caller. The initial -99 matches no index a lookup passes.
struct Seen {
    int32_t record = -99;
    std::string key, secondKey, freeText;
};
Seen seen;
// Used for their addresses: the name lookup returns one of them and the field reader compares
// against it.
ExtractionRecord price{};
ExtractionRecord city{};
// The two "Bern" rows are not adjacent, so a search has to step over record 2 and still number the
// second match 3.
const std::vector<std::pair<std::string, std::string>> kRows = {{"Bern", "10"}, {"Basel", "20"}, {"Bern", "30"}};

std::string Str(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
// Copies one byte more than the length, which takes in the string's own terminating zero. The test
// frees the block with DisposePtr.
uint8_t* NewText(const std::string& text) {
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<int32_t>(text.size()) + 1));
    std::memcpy(block, text.data(), text.size() + 1);
    return block;
}
// Fills a whole 256-byte block, the largest size a one-byte length allows, so code that copies the
// full fixed size stays within the buffer.
std::vector<uint8_t> PStr(const std::string& text) {
    std::vector<uint8_t> bytes(256, 0);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

// Entries go by position. The definition is merely a non-null pointer that the fake never reads
// through. The last entry, the file resolver, is null, so these tests must leave the resolve flag
// at 0.
constexpr BusLookupEngine kEngine{
    [](int32_t* count) -> int16_t {
        *count = static_cast<int32_t>(kRows.size());
        return 0;
    },
    []() { return reinterpret_cast<RecordDefinition*>(&seen); },
    [](RecordDefinition*, const uint8_t* name) { return Str(name) == "Price" ? &price : Str(name) == "City" ? &city : nullptr; },
    [](RecordDefinition*) -> int16_t { return 0; },
    [](dbLinkRec* link, int32_t* record, uint8_t** text, int32_t* length, int16_t* status) -> int16_t {
        seen.record = *record;
        seen.key = Str(link->key);
        seen.secondKey = Str(link->searchCriteria);
        seen.freeText = Str(link->styleRecord);
        // Index 1 gives "value2". A lookup by key passes -1 and gives "value0", which is six
        // characters long.
        const std::string value = "value" + std::to_string(*record + 1);
        *text = NewText(value);
        *length = static_cast<int32_t>(value.size());
        *status = 0;
        return 0;
    },
    [](RecordDefinition*, int32_t* count) -> int16_t {
        *count = static_cast<int32_t>(kRows.size());
        return 0;
    },
    [](RecordDefinition*, const ExtractionRecord* field, int32_t record, uint8_t** text, int32_t* length,
       int16_t* encoding) -> int16_t {
        const std::string& value = field == &city ? kRows[record].first : kRows[record].second;
        *text = NewText(value);
        *length = static_cast<int32_t>(value.size());
        *encoding = 1;
        return 0;
    },
    nullptr,
};

// The engine, the job flags and the module mode are globals that outlive a test, so they are set
// up before and put back after each one.
class BusLookupHandlers : public ::testing::Test {
protected:
    hosttest::TestHost host_{hosttest::Only(hosttest::PlugInFolder(), {})};
    BusLookupHandlers() {
        ResetMergeState();
        seen = Seen{};
        SetBusLookupEngine(&kEngine);
        // Dispatching a command changes this global; starting from 0 makes a later 1 attributable
        // to the selector that was sent.
        MergeModuleMode = 0;
    }
    ~BusLookupHandlers() override {
        SetBusLookupEngine(nullptr);
        BusJobFlags = BusJobFlagBytes{};
        MergeModuleMode = 0;
    }
    // Sends one command through the dispatcher and returns the status from the reply. Two results
    // are kept apart: the block's result says whether the command was dispatched and must be 0
    // even when the lookup fails, while the reply carries the lookup's own code, such as -6042.
    static int16_t Send(int32_t selector, ModuleArgsRecord& args) {
        ModuleReplyRecord reply{};
        ModuleCallBlock block{-1018, selector, &reply, &args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        return reply.status;
    }
};

TEST_F(BusLookupHandlers, ByRecordNumberInBothModes) {
    for (int32_t selector : {1208, 1238}) {
        int32_t number = 2;
        const auto name = PStr("Price");
        const auto freeText = PStr("note");
        uint8_t resolve = 0;
        uint8_t* value = nullptr;
        int32_t length = 0;
        // A non-null dummy: the null check after the call then proves that the handler wrote the
        // path and did not just leave it alone. It must not be dereferenced or disposed of.
        char* path = reinterpret_cast<char*>(1);
        ModuleArgsRecord args{};
        // The order is the handler's argument order. Numbers, flags and outputs go in by address,
        // while the length-prefixed texts are pointers already.
        void* params[] = {&number, (void*)name.data(), &resolve, &value, &length, &path, (void*)freeText.data(), nullptr};
        // Copies just the slots in use; the rest of the record stays zero from its initialization.
        std::memcpy(args.param, params, sizeof params);
        EXPECT_EQ(Send(selector, args), 0) << selector;
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(value), length), "value2");
        EXPECT_EQ(path, nullptr);
        // Number 2 reaches the engine as index 1, so the conversion happens once on the way from
        // the dispatcher.
        EXPECT_EQ(seen.record, 1);
        EXPECT_EQ(seen.freeText, "note");
        DisposePtr(value);
        // The argument record holds the address of this variable, so changing it is enough to send
        // a different number with the same record.
        number = 4;  // beyond the data
        EXPECT_EQ(Send(selector, args), -6042);
    }
    EXPECT_EQ(MergeModuleMode, 1);  // 1238, the Vendora twin, came last
}

TEST_F(BusLookupHandlers, ByKeyTexts) {
    const auto key = PStr("K-7");
    const auto name = PStr("Price");
    const auto freeText = PStr("note");
    const auto secondKey = PStr("Crit");
    uint8_t resolve = 0;
    uint8_t* value = nullptr;
    int32_t length = 0;
    char* path = nullptr;
    ModuleArgsRecord args{};
    // Here the free text comes before the second key. All four texts have different contents, so
    // two swapped slots would show up in the checks below.
    void* params[] = {(void*)key.data(), (void*)name.data(), (void*)freeText.data(), (void*)secondKey.data(),
                      &resolve, &value, &length, &path, nullptr};
    std::memcpy(args.param, params, sizeof params);
    EXPECT_EQ(Send(1242, args), 0);
    EXPECT_EQ(MergeModuleMode, 1);
    EXPECT_EQ(seen.key, "K-7");
    EXPECT_EQ(seen.secondKey, "Crit");
    EXPECT_EQ(seen.freeText, "note");
    ASSERT_NE(value, nullptr);
    // The length of "value0", the text the fake makes for a lookup without a record number.
    EXPECT_EQ(length, 6);
    DisposePtr(value);
}

TEST_F(BusLookupHandlers, SearchInBothModes) {
    for (int32_t selector : {1254, 1258}) {
        const auto filterName = PStr("City");
        const PMString filter("Bern", PMString::kNoTranslate);
        const auto resultName = PStr("Price");
        uint8_t caseSensitive = 1, skipFirst = 0, unique = 0;
        std::vector<std::pair<PMString, int32_t>> results;
        ModuleArgsRecord args{};
        // The filter and the result list are passed as addresses of C++ objects, unlike the field
        // names, which are length-prefixed bytes. The three flags are single bytes passed by
        // address.
        void* params[] = {(void*)filterName.data(), (void*)&filter, (void*)resultName.data(), &caseSensitive,
                          &skipFirst, &unique, &results};
        std::memcpy(args.param, params, sizeof params);
        EXPECT_EQ(Send(selector, args), 0) << selector;
        // Has to stop the test on a mismatch, because the lines below index both entries.
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].first.GetUTF8String(), "10");
        EXPECT_EQ(results[0].second, 1);
        EXPECT_EQ(results[1].first.GetUTF8String(), "30");
        EXPECT_EQ(results[1].second, 3);
        // The first pass leaves the mode at 1, so the 0 expected after 1258 shows that this
        // selector sets the mode back and does not merely leave it.
        EXPECT_EQ(MergeModuleMode, selector == 1254 ? 1 : 0);

        // With all slots null the handler must cope with a missing name pointer; it answers with
        // the code that an empty filter name gets, and the dispatch itself still succeeds.
        ModuleArgsRecord none{};
        EXPECT_EQ(Send(selector, none), -6072);  // no filter field named
    }
}

}  // namespace
