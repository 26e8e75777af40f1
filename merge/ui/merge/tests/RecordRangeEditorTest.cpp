// The record range editor: the filter over a variable link, the import of a
// record list from a text file (line ends, the size limit), the enabling of
// the filter widgets, and OK and Cancel.
#include <string>

#include "MergeDialogsTestSupport.h"
#include "PMString.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "ui/merge/MergeDialogIDs.h"
#include "ui/merge/RecordRangeEditorDialog.h"
#include "ui/merge/RecordRangeImport.h"

namespace {

using namespace uimergetest;

// A run of line ends becomes one comma, and none is added at the start or end of the text or
// beside a comma already there. So "5\r\r\n\n8" holds four line-end characters and still gives
// "5,8", while "1-3 \n 9" keeps both of its spaces around the new comma.
TEST(RecordRangeLines, LineEndsJoinAsCommasUnlessACommaIsNextToThem) {
    struct Row {
        int n;
        const char* text;
        const char* joined;
    } const rows[] = {
        {1, "5,\n8-10,\n12", "5,8-10,12"},
        {2, "5\n8", "5,8"},          // each line a record: not "58"
        {3, "5\r\n8\r\n", "5,8"},    // CR LF, and a last line end
        {4, "5\r\r\n\n8", "5,8"},    // several line ends in a row
        {5, "5\n,8", "5,8"},         // the comma on the next line
        {6, "\n\n5-7", "5-7"},       // leading empty lines
        {7, "1-3 \n 9", "1-3 , 9"},  // spaces stay for the parser
        {8, "", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(JoinRecordRangeLines(row.text), row.joined) << "row " << row.n;
}

// Tests that run the filter call UseData first, because the filter needs records and a link to
// work on. The others open the editor through Edit alone.
class RangeEditor : public MergeDialogTest {
protected:
    // Runs the editor on `range` with the dialog actions given; the
    // editor's answer and the range text it hands back.
    bool Edit(const std::string& actions, std::string range = "", const std::string& extraSteps = "") {
        // The actions land inside the "do" list of dialog 313, while extraSteps follows the closed
        // step object. Extra steps must therefore bring their own leading comma, or the script is
        // no valid list.
        Script(R"([ { "dialog": 313, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        PMString text(range.c_str(), PMString::kNoTranslate);
        const bool taken = OpenRecordRangeEditor(&text, false);
        // The text is read back whatever the answer was, so a test can also see what Cancel left
        // in it.
        edited = text.GetUTF8String();
        return taken;
    }
    // The current definition reads the rows (key, city) of a comma file;
    // the link "City" names the city field.
    void UseData(const std::string& rows) {
        const std::string path = WriteFile("people.csv", rows);
        RecordDefinition* d = Def();
        d->fileType = 1;
        d->osType = 1;
        d->dataType = 0;
        // The whole name table is cleared first, so that nothing left over beyond the two entries
        // set below can pass for a further field.
        std::memset(d->fieldName, 0, sizeof d->fieldName);
        const char* names[] = {"key", "city"};
        for (int16_t i = 0; i < 2; ++i) {
            const int16_t number = static_cast<int16_t>(i + 1);
            // Field numbers count from 1: key is 1 and city is 2. Copying the bytes works at any
            // alignment of the number within the definition.
            std::memcpy(&d->fieldName[i].number, &number, sizeof number);
            SetP(d->fieldName[i].name, names[i]);
        }
        SetP(d->keyField, "key");
        d->databasePath[0] = 0;
        std::snprintf(d->databaseFullPath, sizeof d->databaseFullPath, "%s", path.c_str());
        for (const char* link : {"Key", "City"}) {
            ExtractionRecord record{};
            // Wrapping "Key" in a std::string compares the characters. Comparing the two char
            // pointers directly would compare addresses.
            SetP(record.field, link == std::string("Key") ? "key" : "city");
            // A failed ASSERT leaves only this helper. The test that called it runs on and then
            // fails at its own checks.
            ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, Def(), P(link).data(), &record, 0), 0);
        }
    }
    std::string edited;
};

// Rows 1, 2, 3 and 7 have a city, so condition item 1 finds four records, and the three neighbours
// shrink to "1-3". The press of 0x1DB426 brings up dialog 311 and then the alert, so both are
// answered before the next action of the editor checks the range text.
TEST_F(RangeEditor, AFilterPutsTheFoundRecordsAsCompactRangeTextAndReportsTheirCount) {
    UseData("k1,Paris\r\nk2,Rome\r\nk3,Oslo\r\nk4,\r\nk5,\r\nk6,\r\nk7,Lyon\r\nk8,\r\n");
    EXPECT_TRUE(Edit(R"({ "check": "0x1DB424", "select": 0 }, { "set": "0x1DB424", "selectText": "City" },
                        { "set": "0x1DB425", "select": 1 }, { "press": "0x1DB426" },
                        { "check": "0x1DB427", "text": "1-3,7" }, { "press": "kOKButtonWidgetID" })",
                     "", R"(, { "dialog": 311, "do": [ { "press": "kOKButtonWidgetID" } ] },
                            { "alert": { "kind": "information" }, "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(edited, "1-3,7");
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << AlertTexts();
    EXPECT_EQ(alerts[0].text, "4 records were found.");
}

// Condition item 0 looks for an empty city, and both rows have one. The "5" given at the start
// must be gone after the warning, and the "2" typed afterwards shows that the editor still takes a
// range.
TEST_F(RangeEditor, AFilterThatFindsNothingWarnsAndEmptiesTheRange) {
    UseData("k1,Paris\r\nk2,Rome\r\n");
    EXPECT_TRUE(Edit(R"({ "set": "0x1DB424", "selectText": "City" }, { "set": "0x1DB425", "select": 0 },
                        { "press": "0x1DB426" }, { "check": "0x1DB427", "text": "" },
                        { "set": "0x1DB427", "text": "2" }, { "press": "kOKButtonWidgetID" })",
                     "5", R"(, { "dialog": 311, "do": [ { "press": "kOKButtonWidgetID" } ] },
                             { "alert": { "kind": "warning" }, "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(edited, "2");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text, "No records were found.");
}

// The filter button is never pressed, so no data is set up. Item 2 disables the button until "par"
// is typed, and going back to item 0 clears that text again. The range "4-9" must come through all
// of this unchanged.
TEST_F(RangeEditor, TheFilterTextServesOnlyTheContainsConditionAndTheButtonNeedsIt) {
    EXPECT_TRUE(Edit(R"({ "check": "0x1DB427", "text": "4-9" }, { "check": "0x1DB425", "select": 0 },
                        { "check": "0x1DB429", "enabled": false }, { "check": "0x1DB426", "enabled": true },
                        { "set": "0x1DB425", "select": 2 }, { "check": "0x1DB429", "enabled": true },
                        { "check": "0x1DB426", "enabled": false },
                        { "set": "0x1DB429", "text": "par" }, { "check": "0x1DB426", "enabled": true },
                        { "set": "0x1DB425", "select": 0 }, { "check": "0x1DB429", "text": "" },
                        { "check": "0x1DB429", "enabled": false }, { "press": "kOKButtonWidgetID" })",
                     "4-9"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(edited, "4-9");
}

// The two "choose" steps answer the two presses in order. The second import must leave "5,8" alone
// in the field, which shows that a list is not appended to the one before it.
TEST_F(RangeEditor, AnImportedListReplacesTheRangeText) {
    const std::string lists = WriteFile("lists.txt", "5,\n8-10,\n12\n");
    const std::string lines = WriteFile("lines.txt", "5\r\n8\r\n");
    EXPECT_TRUE(Edit(R"({ "press": "0x1DB428" }, { "check": "0x1DB427", "text": "5,8-10,12" },
                        { "press": "0x1DB428" }, { "check": "0x1DB427", "text": "5,8" },
                        { "press": "kOKButtonWidgetID" })",
                     "1", R"(, { "choose": "open", "file": ")" + lists + R"(" },
                              { "choose": "open", "file": ")" + lines + R"(" })"));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(edited, "5,8");
    const auto choosers = Events(host::ui::UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].text, "Import Record Range");
    EXPECT_EQ(choosers[0].filters.size(), 2u);
    EXPECT_TRUE(Alerts().empty()) << AlertTexts();
}

TEST_F(RangeEditor, AListOfMoreThan1024CharactersIsRefusedAndTheRangeKept) {
    std::string list;
    while (list.size() < 1020) list += "1000,";
    // The loop stops at 1,020 characters, which is 204 times "1000,", and resize adds five more
    // digits. The list is thus one character over the limit.
    list.resize(1025, '1');  // 1,025 characters once the line end is gone
    const std::string tooLong = WriteFile("long.txt", list + "\r\n");
    std::string fits = list.substr(0, 1024);
    if (fits.back() == ',') fits.back() = '2';
    const std::string limit = WriteFile("limit.txt", fits + "\n");
    // These 65,536 line ends and the "7" would join to a single character. The refusal expected
    // below shows that the size of the raw file counts as well, not just the length of the joined
    // text.
    const std::string huge = WriteFile("huge.txt", std::string(64 * 1024, '\n') + "7");
    EXPECT_TRUE(Edit(R"({ "press": "0x1DB428" }, { "check": "0x1DB427", "text": "3" },
                        { "press": "0x1DB428" }, { "check": "0x1DB427", "text": "3" },
                        { "press": "kOKButtonWidgetID" })",
                     "3", R"(, { "choose": "open", "file": ")" + tooLong + R"(" },
                              { "alert": { "kind": "error" }, "press": 1 },
                              { "choose": "open", "file": ")" + huge + R"(" },
                              { "alert": { "kind": "error" }, "press": 1 })"));
    EXPECT_EQ(Unexpected(), "");
    ASSERT_EQ(Alerts().size(), 2u) << AlertTexts();
    for (const auto& alert : Alerts())
        EXPECT_EQ(alert.text, "The file is too large: a record list may be at most 1024 characters long.");
    // Without this the loop at the end would still find the two "too large" alerts from above.
    ClearEvents();
    // 1,024 characters are taken (the parser decides about the list itself).
    Edit(R"({ "press": "0x1DB428" }, { "press": "kCancelButtonWidgetID" })", "3",
         R"(, { "choose": "open", "file": ")" + limit + R"(" })");
    for (const auto& alert : Alerts()) EXPECT_EQ(alert.text.find("too large"), std::string::npos) << alert.text;
}

// After the alert the dialog stays open with the focus in the range field, so the same script can
// correct "9-3" to "3-9" and press OK again. In the second run the typed "4" is dropped, and the
// text passed in stays "1".
TEST_F(RangeEditor, AnInvalidRangeKeepsTheDialogOpenAndCancelKeepsTheOpenersText) {
    EXPECT_TRUE(Edit(R"({ "set": "0x1DB427", "text": "9-3" }, { "press": "kOKButtonWidgetID" },
                        { "expectFocus": "0x1DB427" },
                        { "set": "0x1DB427", "text": "3-9" }, { "press": "kOKButtonWidgetID" })",
                     "1", R"(, { "alert": { "kind": "error" }, "press": 1 })")
);
    EXPECT_EQ(edited, "3-9");
    ClearEvents();
    EXPECT_FALSE(Edit(R"({ "set": "0x1DB427", "text": "4" }, { "press": "kCancelButtonWidgetID" })", "1"));
    EXPECT_EQ(edited, "1");
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace
