// Data placeholders in texts and value blocks, against the record engine
// over the "Shop" data: the edge cases of the scan, the record suffixes,
// the missing-data actions, the block replacement, the bus request that
// expands a text, and a merged link value that holds a placeholder.
#include <cstring>
#include <string>

#include "IMemoryAllocator.h"
#include "MergeRunSupport.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleReplyRecord.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "engine/text/PullSeams.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/placeholders/DataPlaceholders.h"
#include "ui/links/DataPlaceholderCheck.h"

namespace {

using runtest::MergeRunTest;

// Records 0..4 of key, city, zip, pic; record 1 has no zip, record 3's
// city holds a placeholder and its zip a backslash.
constexpr char kShopRows[] =
    "k0,Paris,75001,\r\n"
    "k1,Rome,,\r\n"
    "k2,Oslo,0150,\r\n"
    "k3,<$City>,x\\y,\r\n"
    "k4,Lyon,69,\r\n";

// Sets fieldValueOption back to 0 because AppPrefs() is shared state that the first test writes
// to. The tests name records by their index in kShopRows, so reordering its rows or filling its
// empty cells changes the expected texts.
class DataPlaceholders : public MergeRunTest {
protected:
    DataPlaceholders() {
        UseData(kShopRows);
        AppPrefs().fieldValueOption = 0;
    }
    static PMString Text(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }
    // The lookup goes through CurrentRecordDefinition, so data must be loaded first. The name is
    // length-prefixed: 3, then the letters. zip starts as null so that the caller can assert on
    // it.
    static ExtractionRecord* Zip() {
        ExtractionRecord* zip = nullptr;
        const uint8_t name[] = {3, 'Z', 'i', 'p'};
        FindExtractionRecordByName(CurrentRecordDefinition, name, &zip, 0);
        return zip;
    }
};

// The text is edited in place. The count covers what the scan recognised, not what was replaced:
// "<$Nothing> <$City>" gives 2 though the first one stays. "++" and "--" read the neighbouring
// record, so "<$City++>" at record 0 gives record 1, Rome. "--" stops at record 0, or at 1 when
// fieldValueOption is 1, so record 0 with that option also gives Rome.
TEST_F(DataPlaceholders, TextsExpandAsTheScanFindsThem) {
    struct Case {
        int line;
        const char* text;
        int32_t record;
        uint8_t skipFirst;
        const char* expanded;
        int32_t count;
        int16_t status;
    } cases[] = {
        {__LINE__, "Name: <$City>", 0, 0, "Name: Paris", 1, 0},
        {__LINE__, "<$City> [$City]", 0, 0, "Paris [$City]", 1, 0},  // one style a call
        {__LINE__, "[$City]", 0, 0, "Paris", 1, 0},
        {__LINE__, "\\<$City\\>", 0, 0, "<$City>", 1, 0},                  // literal
        {__LINE__, "C:\\dir <$City>", 0, 0, "C:\\dir Paris", 1, 0},         // an earlier backslash
        {__LINE__, "\\<$City\\> <$Zip>", 0, 0, "<$City> 75001", 2, 0},
        {__LINE__, "<$>", 0, 0, "<$>", 1, 0},
        {__LINE__, "<$> <$City>", 2, 0, "<$> Oslo", 2, 0},
        {__LINE__, "<$a<$City>", 0, 0, "<$aParis", 1, 0},                   // the innermost
        // No ">" after "<$": the square style is the call's.
        {__LINE__, "<$City [$City]", 4, 0, "<$City Lyon", 1, 0},
        {__LINE__, "<$City", 0, 0, "<$City", 0, 0},
        {__LINE__, "<$City++>", 0, 0, "Rome", 1, 0},
        {__LINE__, "<$City-->", 2, 0, "Rome", 1, 0},
        {__LINE__, "<$City-->", 0, 0, "Paris", 1, 0},  // never before the first record
        {__LINE__, "<$City-->", 0, 1, "Rome", 1, 0},   // the first record skipped: 1
        {__LINE__, "<$City-->", 1, 1, "Rome", 1, 0},
        {__LINE__, "<$city>", 0, 0, "Paris", 1, 0},    // links are looked up without case
        {__LINE__, "<$City>", 3, 0, "<$City>", 1, 0},  // a value is never scanned again
        {__LINE__, "<$Zip>|<$City>", 3, 0, "x\\y|<$City>", 2, 0},
        {__LINE__, "<$Nothing> <$City>", 0, 0, "<$Nothing> Paris", 2, -1},  // later ones still expand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AppPrefs().fieldValueOption = c.skipFirst;
        PMString text = Text(c.text);
        // Starts at -1 so that an expected 0, as for the unfinished "<$City", shows that the call
        // wrote the count.
        int32_t count = -1;
        EXPECT_EQ(ExpandDataPlaceholders(text, c.record, 1, &count, nullptr), c.status);
        EXPECT_EQ(text.GetUTF8String(), c.expanded);
        EXPECT_EQ(count, c.count);
    }
}

// Record 1 has the city Rome and an empty zip, so "<$Zip>" meets the action while "<$City>" behind
// it shows that the scan went on. Of the four actions, 1 alone gives a status other than 0.
TEST_F(DataPlaceholders, ALinkWithoutDataFollowsItsMissingDataAction) {
    ExtractionRecord* zip = Zip();
    ASSERT_TRUE(zip);
    const char missing[] = "n/a";
    // The length byte comes first, then the letters without a terminator; action 3 inserts this
    // text.
    zip->nodatastring[0] = 3;
    std::memcpy(zip->nodatastring + 1, missing, 3);
    struct Case {
        int16_t action;
        const char* expanded;
        int16_t status;
    } cases[] = {
        {0, "a|<No Data>|b Rome", 0},  // the preferences' missing-data text
        {1, "a|<$Zip>|b Rome", -3},  // kept, and the later one still expands
        {2, "a||b Rome", 0},
        {3, "a|n/a|b Rome", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Zip() gave a pointer into the definition in use, so the action set here governs the next
        // expansion.
        zip->nodata = c.action;
        PMString text = Text("a|<$Zip>|b <$City>");
        EXPECT_EQ(ExpandDataPlaceholders(text, 1, 1, nullptr, nullptr), c.status);
        EXPECT_EQ(text.GetUTF8String(), c.expanded);
    }
}

// A 0 as the third argument selects checking. "<$city>" fails here although expansion accepts it.
// The suffix is not part of the compared name, so "<$Zip++>" passes. An unknown name does not end
// the scan: "<$Nothing--> <$City>" still counts 2.
TEST_F(DataPlaceholders, CheckModeComparesNamesWithCaseAndChangesNothing) {
    struct Case {
        const char* text;
        int16_t status;
        int32_t count;
    } cases[] = {
        {"<$City> and <$Zip++>", 0, 2},
        {"<$city>", -1, 1},
        {"<$Nothing--> <$City>", -1, 2},
        {"[$Pic]", 0, 1},
        {"plain", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PMString text = Text(c.text);
        int32_t count = -1;
        EXPECT_EQ(ExpandDataPlaceholders(text, 0, 0, &count, nullptr), c.status);
        EXPECT_EQ(text.GetUTF8String(), c.text);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(CheckDataPlaceholders(Text(c.text), nullptr), c.status) << "the dialogs' check is the same";
    }
    // The bytes E2 80 94 are one em dash, which masking turns into the "--" that the scan reads as
    // a suffix. The escaped placeholder is literal text and keeps its dash.
    PMString dashed = Text("<$City\xE2\x80\x94> \\<$Zip\xE2\x80\x94\\>");
    MaskDataPlaceholders(dashed);
    EXPECT_EQ(dashed.GetUTF8String(), "<$City--> \\<$Zip\xE2\x80\x94\\>");
}

// A block is NewPtr memory with a separate byte length. Since a call may put another block behind
// the pointer, the caller must read and dispose of the pointer it holds afterwards, using the
// length it holds afterwards.
TEST_F(DataPlaceholders, ABlockIsReplacedOnlyWhenAPlaceholderWasExpanded) {
    auto block = [](const std::string& text) {
        auto* p = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(text.size())));
        std::memcpy(p, text.data(), text.size());
        return p;
    };
    int32_t length = 0;
    uint8_t* none = nullptr;
    EXPECT_EQ(ExpandPlaceholdersInBuffer(nullptr, &length, 0, nullptr), 0);
    EXPECT_EQ(ExpandPlaceholdersInBuffer(&none, &length, 0, nullptr), 0);

    uint8_t* value = block("at <$City>");
    uint8_t* const original = value;
    // The block does hold a placeholder, so the unchanged pointer shows that the zero length, and
    // later the null length pointer, prevented the replacement.
    length = 0;
    EXPECT_EQ(ExpandPlaceholdersInBuffer(&value, &length, 0, nullptr), 0);
    EXPECT_EQ(value, original) << "length 0 does nothing";
    EXPECT_EQ(ExpandPlaceholdersInBuffer(&value, nullptr, 0, nullptr), 0);
    EXPECT_EQ(value, original);
    DisposePtr(value);

    value = block("no placeholder");
    length = 14;
    uint8_t* const kept = value;
    EXPECT_EQ(ExpandPlaceholdersInBuffer(&value, &length, 0, nullptr), 0);
    EXPECT_EQ(value, kept);
    EXPECT_EQ(length, 14);
    DisposePtr(value);

    value = block("at <$City>!");
    // Record 2 is Oslo: 3 bytes of "at ", 4 of the value and 1 of "!" make the new length 8.
    length = 11;
    EXPECT_EQ(ExpandPlaceholdersInBuffer(&value, &length, 2, nullptr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value), length), "at Oslo!");
    EXPECT_EQ(GetPtrSize(value), 8) << "exactly the text, no terminator";
    DisposePtr(value);

    // A literal placeholder needs no value, so only the new block can fail.
    value = block("\\<$City\\>");
    length = 9;
    uint8_t* const old = value;
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    ASSERT_TRUE(memory);
    // Allocation must fail during the one call only, so the switch goes back before the checks.
    // After the failure the caller still owns the old block, unchanged, and disposes of it as
    // usual.
    memory->SetFailing(true);
    EXPECT_EQ(ExpandPlaceholdersInBuffer(&value, &length, 0, nullptr), 113);
    memory->SetFailing(false);
    EXPECT_EQ(value, old);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value), length), "\\<$City\\>");
    DisposePtr(value);
}

// Values keep their letters whatever the data file's encoding, and a block
// keeps the encoding it came in.
TEST_F(DataPlaceholders, ValuesAndBlocksKeepTheirEncoding) {
    // The rows pair both file encodings with both block encodings. In the third, the file's two
    // bytes C3 BC become the single FC of the block, so the length goes from 9 to 8.
    struct Case {
        int line;
        int16_t dataType;  // 1: the data file is UTF-8
        const char* city;  // as the data file holds it
        int16_t blockUtf8;
        const char* block;  // in the block's encoding
        const char* expanded;
    } cases[] = {
        {__LINE__, 1, "Z\xC3\xBCrich", 1, "\xC3\xA9 <$City>", "\xC3\xA9 Z\xC3\xBCrich"},
        {__LINE__, 0, "Z\xFCrich", 0, "\xE9 <$City>", "\xE9 Z\xFCrich"},
        {__LINE__, 1, "Z\xC3\xBCrich", 0, "\xE9 <$City>", "\xE9 Z\xFCrich"},
        {__LINE__, 0, "Z\xFCrich", 1, "\xE2\x82\xAC <$City>", "\xE2\x82\xAC Z\xC3\xBCrich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        UseData(std::string("k0,") + c.city + ",75001,\r\n");
        CurrentRecordDefinition->dataType = c.dataType;
        PMString text = Text("at <$City>");
        EXPECT_EQ(ExpandDataPlaceholders(text, 0, 1, nullptr, nullptr), 0);
        EXPECT_EQ(text.GetUTF8String(), "at Z\xC3\xBCrich");

        const std::string bytes = c.block;
        auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(bytes.size())));
        std::memcpy(block, bytes.data(), bytes.size());
        int32_t length = static_cast<int32_t>(bytes.size());
        // The last argument names the block's encoding, which the bytes alone do not tell.
        EXPECT_EQ(PullSeams().expandPlaceholders(&block, &length, 0, UIDRef(), c.blockUtf8), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), length), c.expanded);
        DisposePtr(block);
        ShutdownDataSources(0);
    }
}

// Request 1275 takes pointers to the text and the record index and edits the text in place, so
// both locals must live through the dispatch. Expanded directly, the second text gives -1; here
// the placeholder left in the text is the sign of it.
TEST_F(DataPlaceholders, TheBusRequestExpandsThroughTheInstalledWorkAndAnswersZero) {
    struct Case {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"to <$City>", "to Oslo"},
        {"<$Nothing> <$City>", "<$Nothing> Oslo"},  // a failure still answers 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PMString text = Text(c.text);
        int32_t record = 2;
        ModuleReplyRecord reply{};
        ModuleArgsRecord args{};
        args.param[0] = &text;
        args.param[1] = &record;
        ModuleCallBlock block{-1, 1275, &reply, &args};
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        EXPECT_EQ(text.GetUTF8String(), c.expanded);
    }
}

TEST_F(DataPlaceholders, TheTextPullExpandsAMergedValue) {
    const char value[] = "near <$City++>";
    // sizeof counts the terminator, so 1 comes off and 14 bytes go in. "++" moves from record 1 to
    // record 2, hence Oslo.
    auto* block = static_cast<uint8_t*>(NewPtr(sizeof value - 1));
    std::memcpy(block, value, sizeof value - 1);
    int32_t length = sizeof value - 1;
    EXPECT_EQ(PullSeams().expandPlaceholders(&block, &length, 1, UIDRef(), 0), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), length), "near Oslo");
    DisposePtr(block);
}

}  // namespace
