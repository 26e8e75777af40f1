// The data preview's link value for the current record: field codes, keyword
// and function links, the import-table check and the evaluation's results.
#include <gtest/gtest.h>

#include <string>

#include "engine/state/records/PreviewLinkValue.h"
#include "engine/state/VNCVMergeState.h"
#include "records/tests/LinkDataSupport.h"

namespace {

using recordtest::Set;

const char* const kRows =
    "k1,Paris,75\r\n"
    "k2,,20\r\n"
    "k3,Rome,00\r\n";

std::string Text(const PStr255 text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

class PreviewLinkValue : public linktest::LinkData {
protected:
    PreviewLinkValue() {
        ResetMergeState();
        UseData(kRows);
        MissingTexts();
        ExtractionRecord function{};
        function.type = 0;
        Set(function.dataFunctionName, "_Date");
        EXPECT_EQ(PutExtractionRecordIn(Loaded(), Current(), recordtest::P("Today"), &function, 0), 0);
        DataSource* source = nullptr;
        int16_t sourceStatus = 0;
        EXPECT_EQ(GetRecord(Current(), 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataPath.c_str()), 0);
        MergeState.outputDefinition = Current();
        MergeState.outputDataSource = source;
    }
    ~PreviewLinkValue() override { ResetMergeState(); }

    int32_t IndexOf(const std::string& link) {
        RecordDefinition* d = Current();
        for (int32_t i = 0; i < kMaxExtractionRecords && d->extractionRecords[i]; ++i)
            if (recordtest::Str(d->extractionRecords[i]->name) == link) return i;
        ADD_FAILURE() << "no link " << link;
        return -1;
    }
    ExtractionRecord* Entry(const std::string& link) { return Current()->extractionRecords[IndexOf(link)]; }

    struct Shown {
        int16_t result = -99;
        int32_t index = 0;
        std::string name, code, value;
        int32_t flags = 0;
    };
    Shown Show(int32_t index, int16_t checkTables = 0, int16_t status = 0) {
        Shown out;
        out.index = index;
        PStr255 name = {1, 'x'};
        PStr255 code = {1, 'x'};
        PMString value("stale", PMString::kNoTranslate);
        out.result = GetLinkValueForCurrentRecord(&out.index, name, code, &value, status, &out.flags, checkTables);
        out.name = Text(name);
        out.code = Text(code);
        out.value = value.GetUTF8String();
        return out;
    }
};

TEST_F(PreviewLinkValue, FieldLinksShowTheCurrentRecordsValueAndAPaddedFieldNumber) {
    MergeState.currentRecord = 1;
    MergeState.recordIndexBase = 1;  // record 2 of the file
    Shown city = Show(IndexOf("City"));
    EXPECT_EQ(city.result, 0);
    EXPECT_EQ(city.name, "City");
    EXPECT_EQ(city.code, "002");
    EXPECT_EQ(city.value, "Rome");

    MergeState.currentRecord = 0;
    MergeState.recordIndexBase = 0;
    EXPECT_EQ(Show(IndexOf("Zip")).value, "75");

    // Two- and three-digit field numbers.
    const struct {
        int16_t number;
        const char* code;
    } numbers[] = {{9, "009"}, {10, "010"}, {99, "099"}, {100, "100"}, {321, "321"}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.code);
        std::memcpy(&Current()->fieldName[1].number, &n.number, sizeof n.number);
        EXPECT_EQ(Show(IndexOf("City")).code, n.code);
    }
}

TEST_F(PreviewLinkValue, AnEmptyFieldShowsNoValueNotTheMissingDataText) {
    MergeState.currentRecord = 1;  // "k2,,20"
    const Shown city = Show(IndexOf("City"));
    EXPECT_EQ(city.result, 0);
    EXPECT_EQ(city.value, "");
    EXPECT_EQ(city.flags, 0);
}

TEST_F(PreviewLinkValue, FunctionAndKeywordLinksShowTheirTextWithoutEvaluation) {
    const Shown today = Show(IndexOf("Today"));
    EXPECT_EQ(today.result, 0);
    EXPECT_EQ(today.code, "FNC");
    EXPECT_EQ(today.value, "_Date");

    // A link named after a keyword, not of type 0: "KWD" and its name.
    const std::string keyword =
        PMString("0x1B9D00kVNCVKeywordLinksDateKeywordStringKey", PMString::kTranslateDuringCall).GetUTF8String();
    ExtractionRecord named{};
    named.type = 1;
    ASSERT_EQ(PutExtractionRecordIn(Loaded(), Current(), recordtest::P(keyword), &named, 0), 0);
    MergeState.outputDefinition = Current();
    const Shown date = Show(IndexOf(keyword));
    EXPECT_EQ(date.result, 0);
    EXPECT_EQ(date.code, "KWD");
    EXPECT_EQ(date.value, keyword);

    // A function link whose field is in the table keeps the field number.
    Set(Entry("Today")->field, "zip");
    EXPECT_EQ(Show(IndexOf("Today")).code, "003");
    EXPECT_EQ(Show(IndexOf("Today")).value, "_Date");
}

TEST_F(PreviewLinkValue, IndexesStatusAndImportTable) {
    // A status coming in goes back, the outs untouched.
    Shown passed = Show(IndexOf("City"), 0, 7);
    EXPECT_EQ(passed.result, 7);
    EXPECT_EQ(passed.name, "x");
    EXPECT_EQ(passed.value, "stale");
    // A negative index clears the outs and answers 0.
    Shown negative = Show(-1);
    EXPECT_EQ(negative.result, 0);
    EXPECT_EQ(negative.name, "");
    EXPECT_EQ(negative.code, "");
    EXPECT_EQ(negative.value, "");
    // An index past the links, or beyond the table, becomes -1.
    for (int32_t index : {IndexOf("Today") + 5, kMaxExtractionRecords, 40000}) {
        SCOPED_TRACE(index);
        const Shown none = Show(index);
        EXPECT_EQ(none.result, 0);
        EXPECT_EQ(none.index, -1);
    }
    // Without an output definition every link is missing.
    MergeState.outputDefinition = nullptr;
    EXPECT_EQ(Show(0).index, -1);
    MergeState.outputDefinition = Current();

    // An import table that cannot be loaded stops a checked lookup only.
    Current()->importTransTableOn = 1;
    Set(Current()->importTransTable, "Missing table.txt");
    EXPECT_EQ(Show(IndexOf("Zip"), 1).result, 262);
    EXPECT_EQ(Show(IndexOf("Zip"), 0).value, "75");
    EXPECT_EQ(Show(IndexOf("Today"), 1).result, 0) << "function links need no table";
}

}  // namespace
