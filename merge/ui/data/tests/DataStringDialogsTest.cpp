// The data-string editor that a client opens over the bus, with the
// record-reference question it asks for a field reference, and the checks
// of the data placeholders it keeps.
#include <string>
#include <vector>

#include "DataDialogsTestSupport.h"
#include "PMString.h"
#include "engine/bus/in/queries/inline/DialogRequests.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "ui/links/DataPlaceholderCheck.h"
#include "ui/links/EditDataStringDialog.h"

namespace {

using namespace uidatatest;

// Drives the data-string editor through scripted user actions and calls its placeholder check and
// its em-dash masking directly. The fixture adds the links "Last" and "No" to the definition in
// use, so a row that names another link such as "Nope" stands for a bad one. Prompt sends a
// request through ShowPromptDialog, and the edited text comes back in the same PMString that was
// passed in. A dialog test loads its script before calling Prompt, then looks for unexpected
// events and compares the text.
class DataStrings : public DataDialogTest {
protected:
    // The base SetUp must run first: it creates the loaded set and the definition "Orders" that
    // the two links are stored in.
    void SetUp() override {
        DataDialogTest::SetUp();
        for (const char* name : {"Last", "No"}) {
            ExtractionRecord record{};
            SetP(record.name, name);
            ASSERT_EQ(PutExtractionRecordIn(LoadedRecordDefinitionSets, Def(), P(name).data(), &record, 0), 0);
        }
    }
    // 1239 on `text` (and the title when given); its status.
    static int16_t Prompt(PMString* text, const PMString* title = nullptr) {
        // param[0] is both input and output, since the dialog writes the confirmed text back into
        // it. param[1] may stay null, and the dialog then uses its own title.
        ModuleArgsRecord args{};
        args.param[0] = text;
        args.param[1] = const_cast<PMString*>(title);
        ModuleReplyRecord reply{};
        return ShowPromptDialog(MergeBusCall{1239, &reply, &args});
    }
    // kNoTranslate marks the text as literal, so that it is not treated as a key to be translated.
    static PMString Text(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }
};

// The check returns 0 when the placeholders it looked at name links of the definition, and -1
// otherwise. It also reports how many it counted, and a bad one is counted too: "[$Nope]" gives
// count 1 and status -1.
TEST_F(DataStrings, PlaceholdersAreCheckedAgainstTheDefinitionsLinks) {
    struct Row {
        const char* text;
        int32_t count;
        int16_t status;
        const char* why;
    };
    // The third and fourth rows belong together. In "<$Last> [$Nope]" the angle style is present,
    // so the square placeholder is neither counted nor refused; alone, the same square text is
    // checked and fails.
    const Row rows[] = {
        {"Name: <$Last>", 1, 0, "a link of the definition"},
        {"<$last>", 1, -1, "names compare case-sensitively"},
        {"<$Last> [$Nope]", 1, 0, "one style a call: the angle style"},
        {"[$Nope]", 1, -1, "the square style alone"},
        {"\\<$Nope\\>", 1, 0, "literal"},
        {"C:\\dir <$Nope>", 1, -1, "an earlier backslash makes nothing literal"},
        {"<$>", 1, 0, "empty, counted"},
        {"<$No++> and <$No-->", 2, 0, "record suffixes are not part of the name"},
        {"<$a<$Last>", 1, 0, "the innermost placeholder"},
        {"no placeholder", 0, 0, "nothing to check"},
    };
    for (const Row& row : rows) {
        // Starts at a value no row expects, so the row with count 0 passes only if the call really
        // writes the zero.
        int32_t count = -7;
        EXPECT_EQ(CheckDataPlaceholders(Text(row.text), &count), row.status) << row.why;
        EXPECT_EQ(count, row.count) << row.why;
    }
    // With neither a name nor a pointer for a current definition, even the link "Last" that passed
    // above is refused. This call also passes null for the count, which a caller may do when it
    // needs only the status.
    std::memset(CurrentRecordDefinitionName, 0, sizeof CurrentRecordDefinitionName);
    CurrentRecordDefinition = nullptr;
    EXPECT_EQ(CheckDataPlaceholders(Text("<$Last>"), nullptr), -1) << "no definition in use";
}

TEST_F(DataStrings, AnEmDashEndingAPlaceholderBecomesTheCounterSuffix) {
    struct Row {
        const char* text;
        const char* masked;
    };
    const Row rows[] = {
        {"<$No\u2014> and <$Last\u2014>", "<$No--> and <$Last-->"},
        {"\\<$No\u2014\\>", "\\<$No\u2014\\>"},
        {"dash\u2014 outside <$No>", "dash\u2014 outside <$No>"},
    };
    for (const Row& row : rows) {
        PMString text = Text(row.text);
        MaskDataPlaceholders(text);
        EXPECT_EQ(text.GetUTF8String(), row.masked) << row.text;
    }
}

// Each row starts from "Zip: " and ends with what the caller gets back. Choosing a link opens
// dialog 310 for the record reference, and its item 2 gives the suffix "++". Cancelling that
// question inserts nothing but leaves the editor open.
TEST_F(DataStrings, TheEditedStringComesBackOnlyWhenConfirmed) {
    struct Row {
        const char* what;
        std::string steps;
        const char* result;
    };
    const Row rows[] = {
        {"a field for the next record",
         R"([ { "dialog": 305, "do": [ { "check": "0x1B9E85", "selectText": "Insert Variable Link" },
                                        { "set": "0x1B9E85", "selectText": "No" },
                                        { "check": "0x1B9E85", "select": 0 },
                                        { "press": "kOKButtonWidgetID" } ] },
              { "dialog": 310, "do": [ { "check": "0x1B9C8B", "select": 1 }, { "set": "0x1B9C8B", "select": 2 },
                                       { "press": "kOKButtonWidgetID" } ] } ])",
         "Zip: <$No++>"},
        {"the question cancelled",
         R"([ { "dialog": 305, "do": [ { "set": "0x1B9E85", "selectText": "Last" },
                                        { "check": "0x1B9E87", "text": "Zip: " },
                                        { "press": "kOKButtonWidgetID" } ] },
              { "dialog": 310, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])",
         "Zip: "},
        {"a template replaces the text",
         R"([ { "dialog": 305, "do": [ { "set": "0x1B9E86", "select": 6 }, { "check": "0x1B9E86", "select": 0 },
                                        { "check": "0x1B9E87", "text": "http://<$URL>" },
                                        { "set": "0x1B9E87", "text": "http://<$Last\u2014>" },
                                        { "press": "kOKButtonWidgetID" } ] } ])",
         "http://<$Last-->"},
        {"a file name is appended",
         R"([ { "dialog": 305, "do": [ { "press": "0x1B9E88" }, { "press": "kOKButtonWidgetID" } ] },
              { "choose": "open", "file": "/pictures/logo.png" } ])",
         "Zip: logo.png"},
        {"cancelled",
         R"([ { "dialog": 305, "do": [ { "set": "0x1B9E87", "text": "other" }, { "press": "kCancelButtonWidgetID" } ] } ])",
         "Zip: "},
        {"a bad link kept after the question",
         R"([ { "dialog": 305, "do": [ { "set": "0x1B9E87", "text": "<$Nope>" }, { "press": "kOKButtonWidgetID" } ] },
              { "alert": { "contains": "does not have" }, "press": 1 } ])",
         "<$Nope>"},
    };
    for (const Row& row : rows) {
        PMString text = Text("Zip: ");
        Script(row.steps);
        // The status is 0 for the cancelled row as well, so a client cannot tell OK from Cancel by
        // it; only the text shows the difference.
        EXPECT_EQ(Prompt(&text), 0) << row.what;
        EXPECT_EQ(Unexpected(), "") << row.what;
        EXPECT_EQ(text.GetUTF8String(), row.result) << row.what;
        // Drops the recorded events so that the next row starts with an empty record.
        ClearEvents();
    }
}

// Button 2 of the alert returns to the editor with the bad text still in place, whereas button 1
// in the test above accepts it. The second OK passes because "No" is a link of the definition, and
// the alert is scripted only once.
TEST_F(DataStrings, ABadLinkKeepsTheDialogOpenWhenTheUserSaysCancel) {
    PMString text = Text("start");
    Script(R"([ { "dialog": 305, "do": [ { "set": "0x1B9E87", "text": "<$Nope>" }, { "press": "kOKButtonWidgetID" },
                                         { "check": "0x1B9E87", "text": "<$Nope>" },
                                         { "set": "0x1B9E87", "text": "<$No>" }, { "press": "kOKButtonWidgetID" } ] },
                { "alert": { "contains": "does not have" }, "press": 2 } ])");
    EXPECT_EQ(Prompt(&text), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(text.GetUTF8String(), "<$No>");
}

TEST_F(DataStrings, TheTitleIsTheClientsAndARequestWithoutTextDoesNothing) {
    PMString text = Text("x");
    const PMString title = Text("Bar code of the label");
    Script(R"([ { "dialog": 305, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Prompt(&text, &title), 0);
    // A copy of the events, so it stays valid when ClearEvents empties the driver's list further
    // down.
    const auto dialogs = Events(host::ui::UIEvent::Kind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front().text, "Bar code of the label");

    ClearEvents();
    Script(R"([ { "dialog": 305, "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(Prompt(&text), 0);
    // Guards the front() call in the next line, which is undefined on an empty vector.
    ASSERT_FALSE(Events(host::ui::UIEvent::Kind::Dialog).empty());
    EXPECT_EQ(Events(host::ui::UIEvent::Kind::Dialog).front().text, "Edit Data String");

    ClearEvents();
    // No script is loaded for this call because none is needed: a null text returns 0 before any
    // dialog opens.
    EXPECT_EQ(Prompt(nullptr), 0);
    EXPECT_TRUE(Events(host::ui::UIEvent::Kind::Dialog).empty());
}

}  // namespace
