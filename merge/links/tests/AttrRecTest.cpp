// The action-frame and variable-table records: their JSON text byte for
// byte, what reading makes of damaged or unexpected text, and their storage
// on page items and tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTagSupport.h"
#include "ITableModel.h"
#include "ITableUtils.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "links/actions/AttrRecJson.h"
#include "links/actions/VarTableAttrRec.h"

namespace {

using namespace datatagtest;

// The text is read as UTF-8 and marked as not to be translated, so an argument such as "Sold" is
// kept literally. The context is 0, which the expected JSON texts below repeat.
AttrRecItem AttrItem(int32_t kind, const char* arg = "") {
    return {kind, PMString::FromUTF8(arg, nullptr, PMString::kNoTranslate), 0};
}

// The block holds no terminating zero, so the string is built from the byte range and not from a
// character pointer.
std::string TextOf(void* block) {
    const std::vector<uint8_t> bytes = Take(block);
    return std::string(bytes.begin(), bytes.end());
}

void* TextBlock(const std::string& text) { return Block(std::vector<uint8_t>(text.begin(), text.end())); }

// Puts a whole record into one comparable line: the status, then criteria marked c and actions
// marked a, as item, argument and context. One criterion 2 with "Sold" and one action 1 without
// text give "0: c2/Sold/0 a1//0".
std::string Summary(const AttrRecLists& record) {
    std::string out = std::to_string(record.status) + ":";
    for (const AttrRecItem& c : record.criteria)
        out += " c" + std::to_string(c.item) + "/" + c.arg.GetUTF8String() + "/" + std::to_string(c.context);
    for (const AttrRecItem& a : record.actions)
        out += " a" + std::to_string(a.item) + "/" + a.arg.GetUTF8String() + "/" + std::to_string(a.context);
    return out;
}

class AttrRecTest : public DataTagTest {};

TEST_F(AttrRecTest, RecordsAreWrittenByteForByteAndReadBack) {
    struct Case {
        // The row's own source line goes into the trace, so a failure points at the case and not
        // just at the loop.
        int line;
        bool table;
        std::vector<AttrRecItem> criteria, actions;
        std::string json;
    } cases[] = {
        {__LINE__, false, {AttrItem(2, "Sold")}, {AttrItem(1)},
         R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"Sold","context":0}],)"
         R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]}})"},
        {__LINE__, false, {}, {},
         R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[],"actionFrameActionList":[]}})"},
        {__LINE__, true, {AttrItem(1)}, {AttrItem(4)},
         R"({"version":1,"varTableAttrRec":{"varTableCritList":[{"item":1,"arg":"","context":0}],)"
         R"("varTableActionList":[{"item":4,"arg":"","context":0}]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AttrRecLists record;
        record.criteria = c.criteria;
        record.actions = c.actions;
        void* block = nullptr;
        ASSERT_EQ(EncodeAttrRec(c.table ? kVarTableJsonNames : kActionFrameJsonNames, &record, &block), 0);
        ASSERT_EQ(GetPtrSize(block), static_cast<int32_t>(c.json.size()));  // no terminating zero
        EXPECT_EQ(TextOf(block), c.json);
        // The decoder is given the expected literal text, not the encoder's output, so an error
        // made alike on both sides would still be found.
        AttrRecLists read;
        if (c.table) {
            ASSERT_EQ(DecodeVarTableAttrRec(TextBlock(c.json), true, static_cast<VarTableAttrRec*>(&read)), 0);
        } else {
            ASSERT_EQ(DecodeActionFrameAttrRec(TextBlock(c.json), true, static_cast<ActionFrameAttrRec*>(&read)), 0);
        }
        // The decoded record has status 0, so the source record is set to the same value and the
        // summaries then differ in nothing but the lists.
        record.status = 0;
        EXPECT_EQ(Summary(read), Summary(record));
    }
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(AttrRecTest, QuotesBackslashesAndNonAsciiTextComeBackUnchanged) {
    ActionFrameAttrRec record;
    // The backslash at the end would escape the closing quote if it were written unescaped, and
    // the last text has characters of two and three UTF-8 bytes.
    record.criteria = {AttrItem(2, "say \"hi\""), AttrItem(2, R"(C:\dir\)"), AttrItem(2, "Grüße – 東京")};
    void* block = nullptr;
    ASSERT_EQ(EncodeActionFrameAttrRec(&record, &block), 0);
    ActionFrameAttrRec read;
    ASSERT_EQ(DecodeActionFrameAttrRec(block, true, &read), 0);
    ASSERT_EQ(read.criteria.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(read.criteria[i].arg, record.criteria[i].arg) << i;
    EXPECT_EQ(read.status, 0);
}

TEST_F(AttrRecTest, MissingMembersAlertWithTheirTextAndLeaveTheRecordInvalid) {
    // The result and the record's status say different things. Text that does not parse gives 1,
    // but a missing member gives 0 with an alert, so just the status of -1 marks the record as
    // invalid. Criteria read before the actions turn out to be missing stay in the record, as in
    // "-1: c1/x/3". A number beyond 32 bits, such as 4294967296, reads as 0.
    struct Case {
        int line;
        bool table;
        std::string json;
        int16_t result;
        std::string alert;  // empty: none
        std::string summary;
    } cases[] = {
        {__LINE__, false, R"({"version":1})", 0,
         "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameAttrRec'.", "-1:"},
        {__LINE__, false, R"({"actionFrameAttrRec":{"actionFrameActionList":[]}})", 0,
         "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameCritList'.", "-1:"},
        {__LINE__, false, R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":1,"arg":"x","context":3}]}})", 0,
         "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameActionList'.", "-1: c1/x/3"},
        {__LINE__, false, R"({"version":1,"actionFrameAttrRec":)", 1,
         "DecodeActionFrameAttrRec(): Cannot parse actionFrameAttrRec JSON buffer.", "-1:"},
        {__LINE__, true, R"({"version":1})", 0,
         "DecodeVarTableAttrRec(): JSON object missing member 'varTableAttrRec'.", "-1:"},
        {__LINE__, true, R"({"varTableAttrRec":{}})", 0,
         "DecodeVarTableAttrRec(): JSON object missing member 'varTableCritList'.", "-1:"},
        {__LINE__, true, R"({"varTableAttrRec":{"varTableCritList":[{"item":4,"arg":"N/A"}]}})", 0,
         "DecodeVarTableAttrRec(): JSON object missing member 'varTableActionList'.", "-1: c4/N/A/0"},
        {__LINE__, true, "not json", 1, "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer.", "-1:"},
        {__LINE__, true, R"({"a":1} trailing)", 1, "DecodeVarTableAttrRec(): Cannot parse VarTableAttrRec JSON buffer.",
         "-1:"},
        // Members of unexpected types read as 0, empty texts and empty lists.
        {__LINE__, false,
         R"({"actionFrameAttrRec":{"actionFrameCritList":{"item":1},"actionFrameActionList":[{"item":"1","arg":{"x":1},"context":2.5},7]}})",
         0, "", "0: a0//0 a0//0"},
        {__LINE__, false, R"([1,2])", 0, "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameAttrRec'.",
         "-1:"},
        {__LINE__, false, R"({"actionFrameAttrRec":"text"})", 0,
         "DecodeActionFrameAttrRec(): JSON object missing member 'actionFrameCritList'.", "-1:"},
        {__LINE__, false, R"({"actionFrameAttrRec":{"actionFrameCritList":[{"item":4294967296}],"actionFrameActionList":[]}})",
         0, "", "0: c0//0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared for each row, so the comparison below sees the alerts of this decode alone.
        host::ui::Driver()->ClearEvents();
        AttrRecLists read;
        // The leftover item would show up in the summary as c9/old/0 if the lists were not
        // emptied.
        read.criteria = {AttrItem(9, "old")};  // every decode starts from empty lists
        const int16_t result =
            c.table ? DecodeVarTableAttrRec(TextBlock(c.json), true, static_cast<VarTableAttrRec*>(&read))
                    : DecodeActionFrameAttrRec(TextBlock(c.json), true, static_cast<ActionFrameAttrRec*>(&read));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(AlertTexts(), c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
        EXPECT_EQ(Summary(read), c.summary);
    }
    // A null block, an empty one, and a parse without a record.
    EXPECT_EQ(DecodeActionFrameAttrRec(nullptr, true, nullptr), 1);
    ActionFrameAttrRec read;
    EXPECT_EQ(DecodeActionFrameAttrRec(NewPtr(0), true, &read), 0);
    EXPECT_EQ(read.status, -1);
    // Without a record to fill, the missing member in this text does not change the result: the
    // text parses, so the answer is 0.
    EXPECT_EQ(DecodeActionFrameAttrRec(TextBlock(R"({"x":1})"), true, nullptr), 0);
}

TEST_F(AttrRecTest, ADamagedRecordKeepsAtMostTheCapOfItemsPerList) {
    std::string json = R"({"actionFrameAttrRec":{"actionFrameCritList":[)";
    // The comma is put before each item but the first, so the text stays valid JSON. The list is
    // 500 items longer than the cap.
    for (int i = 0; i < kAttrRecMaxItems + 500; ++i) json += std::string(i ? "," : "") + R"({"item":2,"arg":"x"})";
    json += R"(],"actionFrameActionList":[{"item":1}]}})";
    ActionFrameAttrRec read;
    ASSERT_EQ(DecodeActionFrameAttrRec(TextBlock(json), true, &read), 0);
    EXPECT_EQ(read.criteria.size(), static_cast<std::size_t>(kAttrRecMaxItems));
    // The action list comes after the overlong one and is still read, so the surplus criteria are
    // skipped and do not end the decoding. The status of 0 shows that the shortened record counts
    // as valid.
    EXPECT_EQ(read.actions.size(), 1u);
    EXPECT_EQ(read.status, 0);
    // Deep nesting is refused without running out of stack.
    const std::string deep(100000, '[');
    EXPECT_EQ(DecodeActionFrameAttrRec(TextBlock(deep), true, &read), 1);
}

TEST_F(AttrRecTest, AnActionFrameRecordIsStoredReadAndClearedOnItsItem) {
    const UIDRef item = doc.AddItem();
    ActionFrameAttrRec record;
    record.criteria = {AttrItem(2, "Sold")};
    record.actions = {AttrItem(1)};
    ActionFrameAttrRec read;
    // An item without a record is not an error. The answer is 0 and the status -1, the same as
    // after the clear further down.
    EXPECT_EQ(GetActionFrameAttrRec(item, &read), 0);  // none yet
    EXPECT_EQ(read.status, -1);
    ASSERT_EQ(SetActionFrameAttrRec(item, &record), 0);
    EXPECT_EQ(record.status, 0);
    // The block under 'zvqP' is the record's JSON text.
    void* block = nullptr;
    // Reads the raw block through the manager, past the decoder, so the stored text itself is
    // compared.
    Manager()->GetActionFrameData(item, &block);
    EXPECT_EQ(TextOf(block),
              R"({"version":1,"actionFrameAttrRec":{"actionFrameCritList":[{"item":2,"arg":"Sold","context":0}],)"
              R"("actionFrameActionList":[{"item":1,"arg":"","context":0}]}})");
    ASSERT_EQ(GetActionFrameAttrRec(item, &read), 0);
    EXPECT_EQ(Summary(read), "0: c2/Sold/0 a1//0");
    EXPECT_EQ(ClearActionFrameAttrRec(item), 0);
    EXPECT_EQ(GetActionFrameAttrRec(item, &read), 0);
    EXPECT_EQ(read.status, -1);
    // Text that does not parse answers 1.
    ASSERT_EQ(Manager()->SetActionFrameData(item, TextBlock("{")), 0);
    EXPECT_EQ(GetActionFrameAttrRec(item, &read), 1);
    // No item.
    EXPECT_EQ(GetActionFrameAttrRec(UIDRef::gNull, &read), 1);
    EXPECT_EQ(SetActionFrameAttrRec(UIDRef::gNull, &record), 1);
    EXPECT_EQ(ClearActionFrameAttrRec(UIDRef::gNull), 1);
}

TEST_F(AttrRecTest, AVariableTableRecordLivesInTheTablesAttributeUnderTheCorvaneWord) {
    InterfacePtr<ICommand> cmd(Session<ITableUtils>()->BuildNewTableCmd(story, 0, 2, 2, {}));
    ASSERT_TRUE(cmd);
    // The command must have been processed before its item list is read, since the new table's
    // reference is taken from there.
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    InterfacePtr<ITableModel> table(InstantiateAs<ITableModel>(cmd->GetItemList().GetRef(0)));
    ASSERT_TRUE(table);
    VarTableAttrRec record;
    record.criteria = {AttrItem(4, "N/A")};
    record.actions = {AttrItem(4)};
    VarTableAttrRec read;
    // A new table has no record yet: the answer is 0 and just the status of -1 tells it.
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &read), 0);
    EXPECT_EQ(read.status, -1);
    ASSERT_EQ(SetVarTableAttrRec(table.get(), &record), 0);
    EXPECT_EQ(record.status, 0);
    PMString keys[4];
    void* data = nullptr;
    // The attribute holds four key words besides the data. The first one names the owner, and the
    // test reads them raw to check what was written along with the JSON.
    ASSERT_EQ(Manager()->GetTableDataTag(table.get(), keys, &data), 0);
    EXPECT_EQ(keys[0].GetUTF8String() + keys[1].GetUTF8String() + keys[2].GetUTF8String() + keys[3].GetUTF8String(),
              "CorvaneHighlightGreenSpare");
    EXPECT_EQ(TextOf(data),
              R"({"version":1,"varTableAttrRec":{"varTableCritList":[{"item":4,"arg":"N/A","context":0}],)"
              R"("varTableActionList":[{"item":4,"arg":"","context":0}]}})");
    ASSERT_EQ(GetVarTableAttrRec(table.get(), &read), 0);
    EXPECT_EQ(Summary(read), "0: c4/N/A/0 a4//0");
    // Cleared: no record any more.
    EXPECT_EQ(ClearVarTableAttrRec(table.get()), 0);
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &read), 0);
    EXPECT_EQ(read.status, -1);
    // Another owner word is not read, even with a valid text.
    PMString vendora[4];
    // Mode 1 fills in the key words of the other owner. The text applied with them is a valid
    // record, so the key words are the one reason why it is not read.
    FillTagDataKeyNames(vendora, 1);
    void* json = nullptr;
    ASSERT_EQ(EncodeVarTableAttrRec(&record, &json), 0);
    ASSERT_EQ(Manager()->ApplyTableDataTag(table.get(), vendora, json), 0);
    EXPECT_EQ(GetVarTableAttrRec(table.get(), &read), 0);
    EXPECT_EQ(read.status, -1);
    // The criteria from the earlier successful read are gone as well, so a caller reusing a record
    // does not see old items.
    EXPECT_TRUE(read.criteria.empty());
    // No table.
    EXPECT_EQ(GetVarTableAttrRec(nullptr, &read), 1);
    EXPECT_EQ(SetVarTableAttrRec(nullptr, &record), 1);
    EXPECT_EQ(ClearVarTableAttrRec(nullptr), 1);
    EXPECT_TRUE(AlertTexts().empty());
}

}  // namespace
