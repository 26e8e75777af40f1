// The tool dialogs driven through the host's headless driver: label sort
// (with the bus request that binds its values), record duplication (with
// its bus request), the two numbering dialogs, the tagged-text preview, the
// record reference, the record list, and the sequencing dialogs with the
// sequencing they set up.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "core/actions/ActionDispatch.h"
#include "StandInControl.h"
#include "bus/ModuleCodes.h"
#include "dialogs/NamedItemList.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "links/AttachedData.h"
#include "links/VarLinkRec.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"
#include "ui/tools/OversetReportDialog.h"
#include "MergeDialogsTestSupport.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "ISelectionUtils.h"
#include "docops/documents/BNXLayoutHelper.h"
#include "docops/documents/NumberingUtilityFile.h"
#include "docops/documents/SequencePageItems.h"
#include "docops/import/RangeImport.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/prepare/PreparationHooks.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/job/BusJobState.h"
#include "engine/tests/bus/QueryCallSupport.h"
#include "links/scan/TagScanList.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/sources/RecordEngine.h"
#include "system/SystemServices.h"
#include "ui/data/RecordReferenceDialog.h"
#include "ui/tools/LabelSortDialog.h"
#include "ui/tools/NumberingDialogs.h"
#include "ui/tools/RecordDuplicationDialog.h"
#include "ui/tools/RecordListDialog.h"
#include "ui/tools/SequencePageItemsDialogs.h"
#include "ui/tools/TagsPreviewDialog.h"
#include "ui/tools/ToolDialogHooks.h"

namespace {

using namespace uimergetest;

// Shared ground for the tool dialog tests. A test scripts the dialog with Answer, runs it, and
// then compares the stored preferences, the document's block or the returned values. Unexpected()
// must be empty afterwards, except where a refused action is part of the test.
class ToolDialogs : public MergeDialogTest {
protected:
    void SetUp() override {
        MergeDialogTest::SetUp();
        // This count is a global that label sort tests set. With 0 there is no number of records
        // for columns times rows to match, so each test starts without that condition.
        LabelSortRecordsPerPage = 0;
    }
    // The actions go into the "do" list of the given view. Whatever stands in `after` follows the
    // closed step, so it must begin with a comma. It holds the alerts, file choosers and further
    // dialogs that the actions bring up.
    static void Answer(int view, const std::string& actions, const std::string& after = "") {
        Script(R"([ { "dialog": )" + std::to_string(view) + R"(, "do": [ )" + actions + " ] }" + after + " ]");
    }
    // Reads the label sort settings out of the document's notes block. When the block cannot be
    // read the result is all zeros, so a check for a real column count fails rather than comparing
    // stray memory.
    static LabelSortSettings Notes(const UIDRef& document) {
        LabelSortSettings settings{};
        uint8_t notes[kItemNotesSize] = {};
        if (ReadItemNotes(&document, notes) == 0) std::memcpy(&settings, notes, sizeof settings);
        return settings;
    }
    static void PutNotes(const UIDRef& document, int32_t across, int32_t down, int32_t order) {
        LabelSortSettings settings{};
        // The order is stored zero-based here, unlike over the bus, where the same value counts
        // from 1. The last two values of the layout are switches and start as off.
        settings.layout = {across, down, order, 0, 0};
        ASSERT_EQ(WriteItemNotes(&document, reinterpret_cast<const uint8_t*>(&settings)), 0);
    }
    // Puts a data link on the field "copies" into the current definition. With a function name the
    // link becomes a computed one, which the duplication list is expected to leave out.
    static void PutLink(const std::string& name, const std::string& function = "") {
        ExtractionRecordEdit link{};
        SetP(link.name, name);
        // The name is needed twice: the edit says which link it concerns, and the record itself
        // carries its name as well.
        SetP(link.record.name, name);
        SetP(link.record.field, "copies");
        if (!function.empty()) SetP(link.record.dataFunctionName, function);
        link.action = kEditPut;
        ASSERT_EQ(EditCurrentExtractionRecord(&link, 0), 0);
    }
};

// ---- label sort ----------------------------------------------------------

TEST_F(ToolDialogs, LabelSortAcceptsOnlyLayoutsThatGiveTheRecordsPerPage) {
    // The document has to stay open for the whole loop, since the label sort dialog works on the
    // settings of a document.
    hosttest::DocumentFixture doc;
    struct Case {
        // Each case keeps its own source line, and SCOPED_TRACE prints it, so a failure inside the
        // loop points at the row of the table that caused it.
        int line;
        int32_t perPage, columnsItem, rowsItem;
        bool accepted;
    } cases[] = {
        {__LINE__, 6, 2, 1, true},   // 3 x 2
        {__LINE__, 6, 3, 1, false},  // 4 x 2
        {__LINE__, 6, 0, 5, true},   // 1 x 6
        {__LINE__, 0, 7, 9, true},   // nothing counted: any layout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LabelSortRecordsPerPage = c.perPage;
        // The drop-down items count from 0 while the layout counts from 1. Item 2 of the columns
        // and item 1 of the rows mean 3 x 2 = 6 records, which matches a count of 6. Items 3 and 1
        // mean 4 x 2 = 8 and are refused.
        const std::string choose = R"({ "set": "0x1DB42D", "select": )" + std::to_string(c.columnsItem) +
                                   R"( }, { "set": "0x1DB42F", "select": )" + std::to_string(c.rowsItem) +
                                   R"( }, { "press": "kOKButtonWidgetID" })";
        if (c.accepted) {
            Answer(314, choose);
            EXPECT_TRUE(RunLabelSortDialog(nullptr));
            // An accepted layout is stored as numbers of columns and rows, not as item positions,
            // hence the added 1.
            EXPECT_EQ(StoredLabelSortSettings().layout.across, c.columnsItem + 1);
            EXPECT_EQ(StoredLabelSortSettings().layout.down, c.rowsItem + 1);
        } else {
            // After the alert the dialog stays open with the focus on the columns list. The script
            // must therefore still close it with Cancel, and that is why the call answers false.
            Answer(314, choose + R"(, { "expectFocus": "0x1DB42D" }, { "press": "kCancelButtonWidgetID" })",
                   R"(, { "alert": { "contains": "multiply to it" }, "press": 1 })");
            EXPECT_FALSE(RunLabelSortDialog(nullptr));
        }
        EXPECT_EQ(Unexpected(), "");
    }
}

// The columns list has as many items as the largest of ten, the stored columns and the records per
// page. Stored 14 gives last item 13, and 12 records per page give last item 11. A stored 5000 or
// -4 does not lengthen the list, but shows item 0, one column.
TEST_F(ToolDialogs, LabelSortListsHoldTenItemsOrTheStoredCountAndOutsideValuesBecomeOne) {
    hosttest::DocumentFixture doc;
    struct Case {
        int line;
        int32_t storedColumns, perPage;
        int32_t lastItem;        // the last item the columns list holds
        int32_t selectedItem;    // what it shows on opening
    } cases[] = {
        {__LINE__, 2, 0, 9, 1},
        {__LINE__, 14, 0, 13, 13},
        {__LINE__, 3, 12, 11, 2},
        {__LINE__, 5000, 0, 9, 0},  // from a document: taken as 1
        {__LINE__, -4, 0, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LabelSortRecordsPerPage = c.perPage;
        // The block is written before the dialog opens, because the list is built from the stored
        // value at that moment.
        PutNotes(doc.Doc(), c.storedColumns, 1, 0);
        const std::string last = std::to_string(c.lastItem);
        // The script selects the last item and checks that its text carries the matching number,
        // such as "10 Columns" for item 9. It then tries the item after it, which must not exist.
        Answer(314, R"({ "check": "0x1DB42D", "select": )" + std::to_string(c.selectedItem) +
                        R"( }, { "set": "0x1DB42D", "select": )" + last + R"( }, { "check": "0x1DB42D", "selectText": ")" +
                        std::to_string(c.lastItem + 1) + R"( Columns" }, { "set": "0x1DB42D", "select": )" +
                        std::to_string(c.lastItem + 1) + R"( }, { "press": "kCancelButtonWidgetID" })");
        EXPECT_FALSE(RunLabelSortDialog(nullptr));
        // Only the item past the end is refused.
        EXPECT_NE(Unexpected().find("no enabled item " + std::to_string(c.lastItem + 1)), std::string::npos);
        // The refused selection was wanted. It is cleared so that the next case finds only its own
        // message.
        ClearEvents();
    }
}

// Three runs build on each other. OK stores 3 columns in both places, Cancel leaves that 3 alone,
// and the store button followed by Cancel changes only the preferences. The two stores are checked
// separately after each run for this reason.
TEST_F(ToolDialogs, LabelSortOkWritesBlockAndPrefsCancelNeitherButTheStoreButtonSavesAtOnce) {
    hosttest::DocumentFixture doc;
    PutNotes(doc.Doc(), 2, 2, 0);
    LabelSortSettings stored = StoredLabelSortSettings();
    // The dialog does not show these two values. They are set to something recognisable, so that a
    // store which rebuilt the preferences from the dialog alone would be seen to lose them.
    stored.labelSortMode = 1;
    stored.carried[0] = 0x5A;
    StoreLabelSortSettings(stored);

    // Column item 2 gives 3 columns, and order item 1 is stored as order 1. State 2 of the box is
    // its ticked state and is stored as 1. The rows are not touched and must keep the 2 from the
    // block.
    Answer(314, R"({ "set": "0x1DB42D", "select": 2 }, { "set": "0x1DB435", "select": 1 },
                   { "set": "0x1DB430", "state": 2 }, { "press": "kOKButtonWidgetID" })");
    ASSERT_TRUE(RunLabelSortDialog(nullptr));
    EXPECT_EQ(Unexpected(), "");
    const LabelSortSettings written = Notes(doc.Doc());
    EXPECT_EQ(written.layout.across, 3);
    EXPECT_EQ(written.layout.down, 2);
    EXPECT_EQ(written.layout.order, 1);
    EXPECT_EQ(written.layout.fillLastPileFirst, 1);
    EXPECT_EQ(written.layout.reverseSheets, 0);
    const LabelSortSettings prefs = StoredLabelSortSettings();
    // Only the layout part has to agree between the block and the preferences. The values after it
    // belong to the preferences and are checked one by one below.
    EXPECT_EQ(std::memcmp(&prefs.layout, &written.layout, sizeof prefs.layout), 0);
    EXPECT_EQ(prefs.labelSortMode, 1) << "carried unchanged";
    EXPECT_EQ(prefs.carried[0], 0x5A);
    EXPECT_EQ(LabelSortResult().layout.across, 3);

    // Cancel: neither changes...
    Answer(314, R"({ "set": "0x1DB42D", "select": 5 }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_FALSE(RunLabelSortDialog(nullptr));
    EXPECT_EQ(Notes(doc.Doc()).layout.across, 3);
    EXPECT_EQ(StoredLabelSortSettings().layout.across, 3);
    // ...but the store button saved the preferences before it.
    Answer(314, R"({ "set": "0x1DB42D", "select": 5 }, { "press": "0x1DB436" }, { "press": "kCancelButtonWidgetID" })");
    // The store button wrote item 5 as 6 columns at once, and the later Cancel does not take it
    // back. The document's block still has the 3 from the first run.
    EXPECT_FALSE(RunLabelSortDialog(nullptr));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Notes(doc.Doc()).layout.across, 3);
    EXPECT_EQ(StoredLabelSortSettings().layout.across, 6);
    EXPECT_EQ(StoredLabelSortSettings().labelSortMode, 1);
}

// The bus request through the plug-in's dispatcher, as another plug-in sends
// it: with the flag the dialog opens over the bound values; without it the
// values go over the document's block. The outs are the preferences'.
TEST_F(ToolDialogs, EditLabelSortSettingsOverTheBusWithAndWithoutTheDialog) {
    hosttest::DocumentFixture doc;
    const UIDRef document = doc.Doc();
    PutNotes(document, 2, 5, 0);
    // The outs start at -1, a value that none of the answers expected here has, so an out that is
    // never written shows up.
    struct Outs {
        int32_t cancelled = -1, across = -1, down = -1, order = -1;
        int16_t fill = -1, reverse = -1;
    };
    // Sends request 611 with the dialog flag, the five layout values and six outs, in this order.
    // Rows and the two switches are always passed as null pointers, and a null pointer means that
    // the value is not bound and comes from the document's block.
    auto send = [&](int16_t dialog, int32_t* across, int32_t* order, Outs* outs) {
        querytest::ClientCall call;
        return call.Send(611, &document, &dialog, across, static_cast<int32_t*>(nullptr), order,
                         static_cast<int16_t*>(nullptr), static_cast<int16_t*>(nullptr), &outs->cancelled,
                         &outs->across, &outs->down, &outs->order, &outs->fill, &outs->reverse);
    };
    // The block holds 2 columns, 5 rows and order 0. Binding 4 columns and order 2 must show
    // column item 3 and order item 1, while the unbound rows show item 4, the block's 5.
    int32_t four = 4, two = 2;
    Outs outs;
    // The dialog shows the bound 4 columns and order 2 over the block's rows.
    Answer(314, R"({ "check": "0x1DB42D", "select": 3 }, { "check": "0x1DB42F", "select": 4 },
                                  { "check": "0x1DB435", "select": 1 }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_EQ(send(1, &four, &two, &outs), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(outs.cancelled, 1);
    EXPECT_EQ(Notes(document).layout.across, 2) << "Cancel writes nothing";

    // Nothing is changed in the dialog this time, so OK confirms exactly the mix of bound values
    // and block that it opened with.
    Answer(314, R"({ "press": "kOKButtonWidgetID" })");
    EXPECT_EQ(send(1, &four, &two, &outs), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(outs.cancelled, 0);
    EXPECT_EQ(outs.across, 4);
    EXPECT_EQ(outs.down, 5);
    EXPECT_EQ(outs.order, 2) << "1-based";
    EXPECT_EQ(Notes(document).layout.across, 4);

    // Without the flag: the block, the bound columns over it, written to both.
    PutNotes(document, 7, 3, 0);
    int32_t one = 1;
    // The block has 7 columns, 3 rows and order 0. The bound 1 replaces the 7, the rows stay 3,
    // and order 0 is reported as 1 because the bus counts it from 1.
    EXPECT_EQ(send(0, &one, nullptr, &outs), 0);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(outs.cancelled, 0);
    EXPECT_EQ(outs.across, 1);
    EXPECT_EQ(outs.down, 3);
    EXPECT_EQ(outs.order, 1);
    EXPECT_EQ(Notes(document).layout.across, 1);
    EXPECT_EQ(StoredLabelSortSettings().layout.down, 3);

    // A request without any pointers answers without touching anything.
    querytest::ClientCall bare;
    EXPECT_EQ(bare.Send(611), 0);
    EXPECT_EQ(Unexpected(), "");
}

// ---- record duplication --------------------------------------------------

TEST_F(ToolDialogs, DuplicationCopiesMustBeANumberAboveOne) {
    // Item 1 of the drop-down stands for a fixed number of copies, and the number is then taken
    // from the text field. Text that is no number is refused with the same alert as 1, 0 or a
    // negative number.
    struct Case {
        const char* copies;
        bool accepted;
    } cases[] = {{"1", false}, {"0", false}, {"-3", false}, {"two", false}, {"", false}, {"2", true}, {"12", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        const std::string set = std::string(R"({ "set": "0x1DB43B", "select": 1 }, { "set": "0x1DB43C", "text": ")") +
                                c.copies + R"(" }, { "press": "kOKButtonWidgetID" })";
        if (c.accepted) {
            Answer(315, set);
            // With a fixed number the choice carries the copies and no link name. The two ways
            // exclude each other, as the test with links shows from the other side.
            const RecordDuplicationChoice choice = RunRecordDuplicationDialog();
            EXPECT_FALSE(choice.cancelled);
            EXPECT_EQ(choice.copiesPerRecord, std::stoi(c.copies));
            EXPECT_TRUE(choice.linkName.IsEmpty());
            // The position in the drop-down is stored next to the number, so 1 here means the item
            // for fixed copies and not one copy.
            EXPECT_EQ(AppPrefs().duplicationCopiesSource, 1);
            EXPECT_EQ(AppPrefs().duplicationFixedCopies, std::stoi(c.copies));
        } else {
            // The refusal puts the focus back into the copies field and keeps the dialog open, so
            // Cancel is needed to end it.
            Answer(315, set + R"(, { "expectFocus": "0x1DB43C" }, { "press": "kCancelButtonWidgetID" })",
                   R"(, { "alert": { "contains": "greater than 1" }, "press": 1 })");
            EXPECT_TRUE(RunRecordDuplicationDialog().cancelled);
        }
        EXPECT_EQ(Unexpected(), "");
    }
    // The copies field follows the choice.
    Answer(315, R"({ "set": "0x1DB43B", "select": 0 }, { "check": "0x1DB43C", "enabled": false },
                   { "set": "0x1DB43B", "select": 1 }, { "check": "0x1DB43C", "enabled": true, "text": "12" },
                   { "press": "kCancelButtonWidgetID" })");
    // The field shows 12 because that was the last accepted number in the table. A new accepted
    // case at the end of the table would change the text expected here.
    EXPECT_TRUE(RunRecordDuplicationDialog().cancelled);
    EXPECT_EQ(Unexpected(), "");
}

// The list starts with no duplication (0), a fixed number (1) and the divider (2), so links begin
// at item 3. Of the four links made here, "Copies" and "Count" remain as items 3 and 4. The
// keyword link and the one with a data function take no position.
TEST_F(ToolDialogs, DuplicationListsOnlyDataLinksAfterADividerThatCannotBeChosen) {
    PutLink("Copies");
    PutLink("_ConsecutiveNumber");         // a keyword link
    PutLink("Computed", "SomeFunction");   // a data function
    PutLink("Count");
    Answer(315, R"({ "check": "0x1DB43B", "select": 0 }, { "set": "0x1DB43B", "select": 3 },
                   { "check": "0x1DB43B", "selectText": "Copies" }, { "set": "0x1DB43B", "select": 4 },
                   { "check": "0x1DB43B", "selectText": "Count" }, { "press": "kOKButtonWidgetID" })");
    RecordDuplicationChoice choice = RunRecordDuplicationDialog();
    EXPECT_EQ(Unexpected(), "");
    EXPECT_FALSE(choice.cancelled);
    // The copies are 0 because the number is to come from the link. The name and not the position
    // identifies it in the result.
    EXPECT_EQ(choice.copiesPerRecord, 0);
    EXPECT_EQ(choice.linkName.GetUTF8String(), "Count");
    EXPECT_EQ(Str(AppPrefs().recordDuplicationText), "Count");
    EXPECT_EQ(AppPrefs().duplicationCopiesSource, 4);

    // The stored link is found again by name; the divider and anything past
    // the two data links cannot be chosen.
    Answer(315, R"({ "check": "0x1DB43B", "select": 4 }, { "set": "0x1DB43B", "select": 2 },
                   { "set": "0x1DB43B", "select": 5 }, { "press": "kCancelButtonWidgetID" })");
    // The two "set" actions on items 2 and 5 are meant to fail. Their messages are collected
    // first, checked one by one and then cleared, so that the last part can ask for an empty
    // report again.
    EXPECT_TRUE(RunRecordDuplicationDialog().cancelled);
    const std::string refused = Unexpected();
    EXPECT_NE(refused.find("no enabled item 2"), std::string::npos) << refused;
    EXPECT_NE(refused.find("no enabled item 5"), std::string::npos) << refused;
    ClearEvents();

    // A stored name the definition no longer has selects no duplication.
    SetP(AppPrefs().recordDuplicationText, "Gone");
    Answer(315, R"({ "check": "0x1DB43B", "select": 0 }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_TRUE(RunRecordDuplicationDialog().cancelled);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(Str(AppPrefs().recordDuplicationText), "Gone") << "Cancel stores nothing";
}

// The hook is how the preparation of the output asks for the duplication link. Its return value
// says whether to go on, and the text passed in receives the link name. "No duplication" and
// Cancel therefore differ in the answer, true with an empty name against false.
TEST_F(ToolDialogs, UntickingTheDuplicationBoxIsStoredAndTheOutputHookAnswersTheLink) {
    PutLink("Copies");
    AppPrefs().duplicateRecords = 1;
    // The old text makes it visible that the hook replaces the content and does not merely leave
    // it.
    PMString field("old", PMString::kNoTranslate);
    Answer(315, R"({ "set": "0x1DB43B", "select": 3 }, { "set": "0x1DB43D", "state": 0 }, { "press": "kOKButtonWidgetID" })");
    EXPECT_TRUE(PreparationHooks().duplicationField(&field));
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(field.GetUTF8String(), "Copies");
    EXPECT_EQ(AppPrefs().duplicateRecords, 0);
    // No duplication leaves the preparation no link; Cancel stops it.
    Answer(315, R"({ "set": "0x1DB43B", "select": 0 }, { "press": "kOKButtonWidgetID" })");
    // The field still holds "Copies" from the call before, so an empty text proves that choosing
    // item 0 clears it.
    EXPECT_TRUE(PreparationHooks().duplicationField(&field));
    EXPECT_TRUE(field.IsEmpty());
    Answer(315, R"({ "press": "kCancelButtonWidgetID" })");
    EXPECT_FALSE(PreparationHooks().duplicationField(&field));
    EXPECT_EQ(Unexpected(), "");
}

// Request 613 takes the dialog flag, a number of copies and a field name, and answers with a
// cancel flag, the copies and the field. A named field wins over the number: copies 3 with
// "Copies" come back as 0 and "Copies". After Cancel the values sent in are answered again.
TEST_F(ToolDialogs, SetRecordDuplicationOverTheBusAnswersTheJobsValues) {
    PutLink("Copies");
    struct Case {
        int line;
        int16_t dialog;
        int32_t copies;
        const char* field;
        const char* actions;  // null: no dialog
        int32_t cancelled, copiesOut;
        const char* fieldOut;
    } cases[] = {
        // A call that names no field (an empty a3) leaves a6 as it was.
        {__LINE__, 0, 3, "", nullptr, 0, 3, "untouched"},
        {__LINE__, 0, 3, "Copies", nullptr, 0, 0, "Copies"},
        {__LINE__, 1, 3, "", R"({ "set": "0x1DB43B", "select": 3 }, { "press": "kOKButtonWidgetID" })", 0, 0,
         "untouched"},
        {__LINE__, 1, 3, "Copies",
         R"({ "set": "0x1DB43B", "select": 1 }, { "set": "0x1DB43C", "text": "5" }, { "press": "kOKButtonWidgetID" })",
         0, 5, ""},
        {__LINE__, 1, 3, "", R"({ "set": "0x1DB43B", "select": 3 }, { "press": "kCancelButtonWidgetID" })", 1, 3,
         "untouched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without actions no script is set, since the request is then expected to be answered
        // without a dialog.
        if (c.actions) Answer(315, c.actions);
        int16_t dialog = c.dialog;
        int32_t copies = c.copies, cancelled = -1, copiesOut = -1;
        // The marker text tells an out that was left alone from one that was written as empty. In
        // the fourth case a field was named and the dialog changed to 5 fixed copies, so the out
        // must be empty and not "untouched".
        PMString field(c.field, PMString::kNoTranslate), fieldOut("untouched", PMString::kNoTranslate);
        querytest::ClientCall call;
        EXPECT_EQ(call.Send(613, &dialog, &copies, &field, &cancelled, &copiesOut, &fieldOut), 0);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(copiesOut, c.copiesOut);
        EXPECT_EQ(fieldOut.GetUTF8String(), c.fieldOut);
        // The job keeps the same number that the request answers, also after Cancel, where it is
        // the 3 that was sent in.
        EXPECT_EQ(BusJob().duplicationFieldNumber, c.copiesOut);
    }
}

// ---- numbering -----------------------------------------------------------

TEST_F(ToolDialogs, NumberingUtilityChecksItsFieldsInOrder) {
    // A field that must be a number and is not gets the focus back without an alert. A width too
    // small for the numbers is a question: button 1 goes on, button 2 returns to the width. For 1
    // to 1000 with width 3 the last number has four digits, so the question comes up.
    struct Case {
        int line;
        const char *start, *end, *width, *pad;
        const char* focus;  // null: accepted
        const char* alert;  // null: none, else the step that answers it
    } cases[] = {
        {__LINE__, "1", "1000", "3", "0", "0x1B9D30", R"({ "alert": { "contains": "smaller than" }, "press": 2 })"},
        {__LINE__, "1", "1000", "3", "0", nullptr, R"({ "alert": { "contains": "smaller than" }, "press": 1 })"},
        {__LINE__, "1", "20", "5", "", "0x1B9D32", R"({ "alert": { "contains": "pad character" }, "press": 1 })"},
        {__LINE__, "1", "20", "0", "", nullptr, nullptr},
        {__LINE__, "A1", "20", "0", "", "0x1B9D28", nullptr},
        {__LINE__, "", "20", "0", "", "0x1B9D28", nullptr},
        {__LINE__, "1", "", "0", "", "0x1B9D2A", nullptr},
        {__LINE__, "1", "x", "0", "", "0x1B9D2A", nullptr},
        {__LINE__, "1", "20", "", "", "0x1B9D30", nullptr},
        {__LINE__, "10", "8", "4", "xy", nullptr, nullptr},
    };
    // A width of 0 means no padding, so the pad character may then be empty. With width 5 it may
    // not. A range that runs down, from 10 to 8, is accepted like one that runs up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string actions;
        const char* const ids[] = {"0x1B9D28", "0x1B9D2A", "0x1B9D30", "0x1B9D32"};
        const char* const texts[] = {c.start, c.end, c.width, c.pad};
        for (int i = 0; i < 4; ++i)
            actions += std::string(R"({ "set": ")") + ids[i] + R"(", "text": ")" + texts[i] + R"(" }, )";
        actions += R"({ "set": "0x1B9D2C", "text": "No. " }, { "press": "kOKButtonWidgetID" })";
        // A refused case has to close the dialog itself, because it is still open after the focus
        // check.
        if (c.focus) actions += std::string(R"(, { "expectFocus": ")") + c.focus + R"(" }, { "press": "kCancelButtonWidgetID" })";
        Answer(295, actions, c.alert ? std::string(", ") + c.alert : std::string());
        EXPECT_EQ(RunNumberingUtilityDialog(), c.focus == nullptr);
        EXPECT_EQ(Unexpected(), "");
        // The numbers are compared as the typed texts, since the preferences keep them in that
        // form. Refused cases skip these checks, as the values still come from an earlier case.
        if (!c.focus) {
            EXPECT_STREQ(AppPrefs().numberingFirstText, c.start);
            EXPECT_STREQ(AppPrefs().numberingLastText, c.end);
            EXPECT_STREQ(AppPrefs().numberingPrefix, "No. ");
            EXPECT_EQ(AppPrefs().numberingWidth, std::stoi(c.width));
            // For an empty pad text c.pad[0] is the terminating zero, so the same comparison also
            // covers the case without a pad character.
            EXPECT_EQ(AppPrefs().numberingPadChar[0], c.pad[0]) << "the first character only";
        }
    }
}

TEST_F(ToolDialogs, NumberingTextsAreCutAtACharacterAndTheConsecutiveDialogChecksOnlyWidthAndPad) {
    // 62 ASCII bytes and a two-byte character: the character does not fit.
    const std::string long62(62, 'p');
    // The prefix is 62 bytes plus the two bytes of one accented letter. Cutting by bytes could
    // keep half of that letter, so the whole letter has to go and 62 bytes remain.
    Answer(296, std::string(R"({ "set": "0x1B9D3A", "text": ")") + long62 + "\xC3\xA9" + R"(" },
                   { "set": "0x1B9D36", "text": "A1" }, { "set": "0x1B9D3E", "text": "1" },
                   { "set": "0x1B9D40", "text": "" }, { "press": "kOKButtonWidgetID" },
                   { "expectFocus": "0x1B9D40" }, { "set": "0x1B9D40", "text": "*#" }, { "press": "kOKButtonWidgetID" })",
           R"(, { "alert": { "contains": "smaller than" }, "press": 1 }, { "alert": { "contains": "pad character" }, "press": 1 },
              { "alert": { "contains": "smaller than" }, "press": 1 })");
    // The first OK asks about the width and then refuses the empty pad character. The second OK
    // checks again from the start, so the width question comes a second time, which makes three
    // alerts in the order width, pad, width.
    EXPECT_TRUE(RunConsecutiveNumberingDialog());
    EXPECT_EQ(Unexpected(), "");
    EXPECT_EQ(std::string(AppPrefs().numberingPrefix), long62);
    EXPECT_STREQ(AppPrefs().numberingFirstText, "A1") << "no number check here";
    EXPECT_EQ(AppPrefs().numberingPadChar[0], '*');
    // Cancel stores nothing, and the output's hook answers it.
    Answer(296, R"({ "set": "0x1B9D36", "text": "77" }, { "press": "kCancelButtonWidgetID" })");
    // The output calls the same dialog through this hook, and a false answer tells it that the
    // user cancelled.
    EXPECT_FALSE(PreparationHooks().preflight());
    EXPECT_EQ(Unexpected(), "");
    EXPECT_STREQ(AppPrefs().numberingFirstText, "A1");
}

// ---- overset text report -------------------------------------------------

// A frame link of the extraction record "City" keyed `key`.
void LinkFrameOfCity(const UIDRef& item, const std::string& key) {
    dbLinkRec record{};
    SetP(record.key, key);
    SetP(record.extractionRecord, "City");
    // The encoder makes the block and hands it back through the pointer, and its size is read from
    // the block itself. The block therefore has to be one that GetPtrSize knows.
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&record, &block, 0), 0);
    // Attaching data answers 1 on success, while the encoder above answers 0. The two checks must
    // not be made alike.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode), 1);
}

// The first and third frames are 8 points high and cannot show their text, while the second is 200
// points high and fits. The last character of the excerpt is written as a surrogate pair, which
// the raw string passes on to the JSON reader as it stands.
const char* kOversetLayout = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}],
               "items": [{"type": "frame", "content": "text", "bounds": [100, 100, 300, 108],
                          "text": {"paragraphs": [{"runs": [{"text": "Dear customer, this letter is far too long for its frame and runs on pa\ud83d\ude00t the seventy-second character"}]}]}},
                         {"type": "frame", "content": "text", "bounds": [200, 100, 500, 300],
                          "text": {"paragraphs": [{"runs": [{"text": "Fits"}]}]}}]},
              {"pages": [{"size": [612, 792]}],
               "items": [{"type": "frame", "content": "text", "bounds": [100, 100, 300, 108],
                          "text": {"paragraphs": [{"runs": [{"text": "Short"}]}, {"runs": [{"text": "story"}]}]}}]}]})";

// The walk over a document fills the shared list of named items, and the report dialog shows that
// list. The tests read the same list through Rows to check what the walk found.
class OversetReport : public ToolDialogs {
protected:
    void LinkItem(const UIDRef& item) { LinkFrameOfCity(item, "1"); }
    struct Row {
        UIDRef item;
        std::string excerpt;
        int16_t links, copyFit;
        int32_t page;
    };
    // Copies the shared list into plain values, so that the checks do not depend on the list once
    // the dialog has run.
    static std::vector<Row> Rows() {
        std::vector<Row> rows;
        for (int32_t i = 0; i < GetNamedItemCount(); ++i) {
            Row row;
            PMString excerpt;
            GetNamedItem(i, &row.item, &excerpt, &row.links, &row.copyFit, &row.page);
            row.excerpt = excerpt.GetUTF8String();
            rows.push_back(row);
        }
        return rows;
    }
};

TEST_F(OversetReport, ListsTheOversetFramesInWalkOrderWithExcerptLinksCopyFitAndPage) {
    for (const bool copyFit : {false, true}) {
        SCOPED_TRACE(copyFit);
        // The restart comes before the link and the document are made, so that both belong to the
        // host in which the walk runs.
        if (copyFit) RestartHost({true, false});
        PutLink("City");
        hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kOversetLayout}};
        LinkItem(doc.Item(0));
        if (copyFit) {
            standin::ScriptedAnswer yes;
            yes.result = 0;
            // The control answers request 909 with 0, and the rows then report copy fitting as 1.
            // In the round without this answer they report 0.
            ASSERT_TRUE(bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE)->SetAnswer(909, yes));
        }
        ASSERT_EQ(RunOversetWalk(doc.Doc()), 0);
        const std::vector<Row> rows = Rows();
        // The second frame is missing because its text fits. The remaining two come in document
        // order, so row 1 is item 2, on page 2.
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].item, doc.Item(0));
        // 72 characters, the last one outside the 16-bit range kept whole.
        EXPECT_EQ(rows[0].excerpt, "Dear customer, this letter is far too long for its frame and runs on pa\xF0\x9F\x98\x80");
        // The excerpt is 71 plain characters and one that takes four bytes in UTF-8, together 75
        // bytes. The limit thus counts characters, and neither bytes nor 16-bit units, of which
        // there are 73.
        EXPECT_EQ(PMString::FromUTF8(rows[0].excerpt).CharCount(), 72);
        EXPECT_EQ(rows[0].links, 1);
        EXPECT_EQ(rows[0].page, 1);
        EXPECT_EQ(rows[1].item, doc.Item(2));
        // The end of the first paragraph counts as one character of the excerpt and appears as a
        // carriage return.
        EXPECT_EQ(rows[1].excerpt, "Short\rstory") << "a shorter story whole";
        EXPECT_EQ(rows[1].links, 0);
        EXPECT_EQ(rows[1].page, 2);
        for (const Row& row : rows) EXPECT_EQ(row.copyFit, copyFit ? 1 : 0);

        // The dialog over the list: with the undo flag, OK is the undo
        // button and both extra buttons are there; choosing a row lets the
        // frame be selected.
        Answer(309, R"({ "check": "kOKButtonWidgetID", "text": "Undo Changes" }, { "check": "0x1B9D69", "visible": true },
                       { "check": "0x1B9D6A", "visible": true }, { "check": "0x1B9D3C", "enabled": false },
                       { "set": "0x1B9D41", "select": 1 }, { "check": "0x1B9D3C", "enabled": true },
                       { "press": "0x1B9D3C" }, { "press": "kOKButtonWidgetID" })");
        // The flag is cleared before the dialog opens, so the check after it can only see what
        // this run has set.
        OutputRun().outputRunStopped = 0;
        EXPECT_EQ(OpenOversetReportDialog(true), 1);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_NE(OutputRun().outputRunStopped, 0) << "OK asks the run to stop";
    }
}

// The one frame fits its text, so the report opens over an empty list, with the list and the
// select button disabled. The cases then follow the run flag: OK and Cancel stop the run, while
// button 0x1B9D69 closes the report and lets it go on.
TEST_F(OversetReport, ButtonsAndResultsByTheUndoFlagAndAnEmptyList) {
    PutLink("City");
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "text", "bounds": [200, 100, 500, 300],
                              "text": {"paragraphs": [{"runs": [{"text": "Fits"}]}]}}]}]})"}};
    struct Case {
        int line;
        int16_t mode;
        const char* actions;
        int16_t result;
        bool stops;
    } cases[] = {
        {__LINE__, 0, R"({ "check": "kOKButtonWidgetID", "text": "OK" }, { "check": "0x1B9D69", "visible": false },
                         { "check": "0x1B9D6A", "visible": false }, { "check": "0x1B9D41", "enabled": false },
                         { "check": "0x1B9D3C", "enabled": false }, { "press": "kOKButtonWidgetID" })", 1, true},
        {__LINE__, 0, R"({ "press": "kCancelButtonWidgetID" })", 0, true},
        {__LINE__, 1, R"({ "press": "0x1B9D69" })", 0, false},
        {__LINE__, 1, R"({ "press": "0x1B9D6A" }, { "press": "kCancelButtonWidgetID" })", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string after;
        // Button 0x1B9D6A opens dialog 321 on top of the report, so this case alone needs a
        // further step. The report is still open afterwards and is closed with Cancel.
        if (std::string(c.actions).find(R"("press": "0x1B9D6A")") != std::string::npos)
            after = R"(, { "dialog": 321, "do": [ { "press": "kOKButtonWidgetID" } ] })";
        Answer(309, c.actions, after);
        // Each case must start with the flag cleared, or the third one, which leaves the run
        // going, would see the stop of the case before it.
        OutputRun().outputRunStopped = 0;
        EXPECT_EQ(RunOversetReport(c.mode), c.result);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(OutputRun().outputRunStopped != 0, c.stops);
        EXPECT_EQ(GetNamedItemCount(), 0);
    }
    OutputRun().outputRunStopped = 1;
    // The run reaches the walk and the report through these two pointers, so they have to lead to
    // the same functions that the tests call directly.
    EXPECT_EQ(RunHooks().oversetReport, &RunOversetReport);
    EXPECT_EQ(RunHooks().oversetWalk, &RunOversetWalk);
}

// The file starts with the line "Number", and each line including the last ends in CR LF. The
// width covers the number without its prefix, so 8 with width 3 gives "No.008". A minus sign
// counts towards the width: -1 fills width 2 by itself, while 0 becomes "*0".
TEST_F(ToolDialogs, TheNumberingUtilityWritesItsNumbersUpOrDownFromTheMenu) {
    struct Case {
        int line;
        const char *start, *end, *width, *pad, *prefix;
        const char* file;
    } cases[] = {
        {__LINE__, "10", "8", "0", "", "", "Number\r\n10\r\n9\r\n8\r\n"},
        {__LINE__, "8", "10", "3", "0", "No.", "Number\r\nNo.008\r\nNo.009\r\nNo.010\r\n"},
        {__LINE__, "-1", "1", "2", "*", "", "Number\r\n-1\r\n*0\r\n*1\r\n"},
        {__LINE__, "1", "3", "4", "0", "A-", "Number\r\nA-0001\r\nA-0002\r\nA-0003\r\n"},
        // A range that ends at 0 gives no division by zero.
        {__LINE__, "2", "0", "0", "", "", "Number\r\n2\r\n1\r\n0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The source line in the name gives each case its own file, so the content of an earlier
        // case cannot pass for the result of a later one.
        const std::string path = (folder_ / ("numbers-" + std::to_string(c.line) + ".txt")).string();
        std::string actions;
        const char* const ids[] = {"0x1B9D28", "0x1B9D2A", "0x1B9D30", "0x1B9D32", "0x1B9D2C"};
        const char* const texts[] = {c.start, c.end, c.width, c.pad, c.prefix};
        for (int i = 0; i < 5; ++i)
            actions += std::string(R"({ "set": ")") + ids[i] + R"(", "text": ")" + texts[i] + R"(" }, )";
        Answer(295, actions + R"({ "press": "kOKButtonWidgetID" })",
               R"(, { "choose": "save", "file": ")" + path + R"(" })");
        // The menu action runs the whole way: the dialog, then the file chooser, then the writing.
        // The script answers the first two in this order.
        DispatchMenuAction(nullptr, ActionID{0x1B9D1E}, nullptr);
        EXPECT_EQ(Unexpected(), "");
        // Binary mode keeps the carriage returns, which the comparison needs on platforms that
        // would otherwise translate line ends.
        std::ifstream in(path, std::ios::binary);
        const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(written, c.file);
    }
    // Each file was written under the progress window, which closed again.
    std::size_t opened = 0, closed = 0;
    for (const host::ui::UIEvent& event : Events(host::ui::UIEvent::Kind::Dialog)) {
        if (event.subject != "dialog 0x1B9B00/250") continue;
        // rfind with position 0 asks whether the text begins with "opened", so anything after that
        // word does not matter. The comparison result adds 1 or 0 to the counter.
        opened += event.detail.rfind("opened", 0) == 0;
        closed += event.detail == "closed";
    }
    EXPECT_EQ(opened, std::size(cases));
    EXPECT_EQ(closed, opened);
    // A file that cannot be written is told in words, and nothing stands
    // in its place.
    const std::string folder = (folder_ / "numbers-folder.txt").string();
    // A folder under the chosen name makes the writing fail. It must still be a folder afterwards,
    // which is checked below.
    std::filesystem::create_directories(folder);
    // No field is set here. The dialog opens with the values stored by the last case of the table,
    // and OK accepts them again.
    Answer(295, R"({ "press": "kOKButtonWidgetID" })",
           R"(, { "choose": "save", "file": ")" + folder + R"(" }, { "alert": { "contains": "could not be written" }, "press": 1 })");
    DispatchMenuAction(nullptr, ActionID{0x1B9D1E}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The status: 72 when the file cannot be made, in a folder that is not
    // there or in the place of a folder.
    const struct {
        std::string path;
        int16_t status;
    } failures[] = {{(folder_ / "no-such-folder" / "numbers.txt").string(), 72}, {folder, 72}};
    for (const auto& failure : failures) {
        // The function is called without the dialog, so the script has the chooser alone. It works
        // from the numbering values already stored in the preferences.
        Script(R"([ { "choose": "save", "file": ")" + failure.path + R"(" } ])");
        EXPECT_EQ(SaveNumberingUtilityFile(), failure.status) << failure.path;
        EXPECT_EQ(Unexpected(), "");
    }
    // Cancel writes nothing and asks for no file.
    Answer(295, R"({ "press": "kCancelButtonWidgetID" })");
    DispatchMenuAction(nullptr, ActionID{0x1B9D1E}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    // One chooser came up for each case, one for the folder and one for each failure, 5 + 1 + 2 =
    // 8. A chooser opened after Cancel would make it nine.
    EXPECT_TRUE(Events(host::ui::UIEvent::Kind::Chooser).size() == std::size(cases) + 1 + std::size(failures));
}

// ---- sequencing ----------------------------------------------------------

// Six frames on one page, each with a frame link keyed "k" (left, top):
// 0 (300, 100), 1 (100, 136), 2 (200, 100), 3 (200, 136 + 1/65536 pt),
// 4 (100, 300), 5 (300, 136 + 1/65536 pt). With the grid of 72 pt a row
// reaches 36 pt past its first item: frame 1 is in the row of 0 and 2,
// frames 3 and 5 are not.
class Sequencing : public ToolDialogs {
protected:
    // The odd coordinate is 136 plus 1/65536 point, the smallest step of a 16.16 fixed-point
    // number. It puts frames 3 and 5 just past the edge of the first row, so a comparison that is
    // off by a single step changes the numbering.
    void SetUp() override {
        ToolDialogs::SetUp();
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{R"({
          "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}],
                       "items": [{"type": "frame", "content": "graphic", "bounds": [300, 100, 350, 150]},
                                 {"type": "frame", "content": "graphic", "bounds": [100, 136, 150, 186]},
                                 {"type": "frame", "content": "graphic", "bounds": [200, 100, 250, 150]},
                                 {"type": "frame", "content": "graphic", "bounds": [200, 136.0000152587890625, 250, 186]},
                                 {"type": "frame", "content": "graphic", "bounds": [100, 300, 150, 350]},
                                 {"type": "frame", "content": "graphic", "bounds": [300, 136.0000152587890625, 350, 186]}]}]})"});
        // The window is needed because the current page is the one that the view shows.
        ASSERT_EQ(BNXLayoutHelper().OpenLayoutWindow(doc_->Doc()), 0);
        // The key "k" marks a frame as not numbered yet. Any frame that still has it after a run
        // was left out.
        for (int i = 0; i < doc_->ItemCount(); ++i) Link(doc_->Item(i), "k");
    }
    // The selection is dropped while its document still exists, and the document is closed before
    // the base class takes down what it runs in. The order must stay this way round.
    void TearDown() override {
        if (InterfacePtr<ISelectionUtils> utils{GetExecutionContextSession(), IID_ISELECTIONUTILS}) utils->DeselectAll();
        doc_.reset();
        ToolDialogs::TearDown();
    }
    static void Link(const UIDRef& item, const std::string& key) { LinkFrameOfCity(item, key); }
    // Answers the key in a frame's link, or "none" when the frame has no link. The frame's data is
    // handed over as a block, and the decoder frees that block, so it must not be used after the
    // call.
    static std::string Key(const UIDRef& item) {
        void* block = nullptr;
        int32_t length = 0;
        if (GetItemAttachedData(item, kItemLevel, kAttachedVarLink, &block, &length, MergeModuleMode) != 1) return "none";
        dbLinkRec link{};
        DecodeVarLinkRecAndFree(block, true, &link, 0);
        return Str(link.key);
    }
    // The keys of the frames in the order of the description.
    std::string Keys() const {
        std::string keys;
        for (int i = 0; i < doc_->ItemCount(); ++i) keys += (i ? " " : "") + Key(doc_->Item(i));
        return keys;
    }
    // Selects the frames by their position in the description and replaces an earlier selection.
    // The order of the arguments is kept in the list, which lets a test select against the order
    // on the page.
    void Select(std::initializer_list<int> items) const {
        UIDList list(doc_->DB());
        for (int i : items) list.Append(doc_->Item(i).GetUID());
        InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        ASSERT_TRUE(utils && utils->SelectPageItems(list, ISelectionUtils::kReplace, 0, 0));
    }
    std::unique_ptr<hosttest::DocumentFixture> doc_;
};

TEST_F(Sequencing, TheScopeFollowsTheSelectionOnlyOnOpeningAndAChosenScopeSurvives) {
    // Nothing selected: the current page, named, and "selected items" cannot
    // be chosen.
    AppPrefs().sequenceScope = 1;
    // The raw string has its own delimiter, x, because the text contains a closing bracket
    // followed by a quote in "Current page (1)", which would end a plain raw string.
    Answer(297, R"x({ "check": "0x1B9D4B", "selectText": "Current page (1)" }, { "set": "0x1B9D4B", "select": 0 },
                   { "press": "kCancelButtonWidgetID" })x");
    EXPECT_FALSE(RunSequencePageItemsDialog(nullptr));
    // The whole report is compared, so that the refused item 0 is the only thing that went wrong
    // in this run.
    EXPECT_EQ(Unexpected(), "problem: step 1, action 2: widget 0x1B9D4B has no enabled item 0\n");
    ClearEvents();
    EXPECT_EQ(AppPrefs().sequenceScope, 1) << "Cancel stores nothing";

    // A selection picks "selected items" on opening; a scope chosen later
    // stays through changes of order and kind.
    Select({0});
    struct Case {
        int line;
        int32_t chosen;
    } cases[] = {{__LINE__, 1}, {__LINE__, 2}, {__LINE__, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The stored scope 3 would open the dialog on item 2. The script checks for item 0
        // instead, which shows that a selection goes before the stored value.
        AppPrefs().sequenceScope = 3;
        const std::string chosen = std::to_string(c.chosen);
        // After the scope is chosen, the order is changed to item 5 and back to 0, and the kind to
        // item 1. The scope is checked after each of these steps, so a refill of the list that
        // returned to "selected items" would be noticed.
        Answer(297, R"({ "check": "0x1B9D4B", "select": 0 }, { "set": "0x1B9D4B", "select": )" + chosen +
                        R"( }, { "set": "0x1B9D47", "select": 5 }, { "set": "0x1B9D49", "select": 1 },
                       { "check": "0x1B9D4B", "select": )" + chosen + R"( }, { "set": "0x1B9D47", "select": 0 },
                       { "check": "0x1B9D4B", "select": )" + chosen + R"( }, { "press": "kOKButtonWidgetID" })");
        EXPECT_TRUE(RunSequencePageItemsDialog(nullptr));
        EXPECT_EQ(Unexpected(), "");
        // The preferences count scope, order and kind from 1 and the lists from 0, so order item 0
        // is stored as 1 and kind item 1 as 2.
        EXPECT_EQ(AppPrefs().sequenceScope, c.chosen + 1);
        EXPECT_EQ(AppPrefs().sequenceOrder, 1);
        EXPECT_EQ(AppPrefs().sequenceItemKind, 2);
    }
}

// The cases share the preferences and must run in this order. The first ticks the group box by
// force and stores it, the second turns grid size 10 into 72, and the last two expect that 72 to
// survive.
TEST_F(Sequencing, TheGroupKindLocksTheGroupBoxAndTheGridDialogEditsTheWorkingCopy) {
    AppPrefs().sequenceKeepGroupsWhole = 0;
    AppPrefs().sequenceGridSize = 10;
    struct Case {
        int line;
        const char* actions;  // of view 297
        const char* grid;     // of view 298, or null
        bool confirmed;
        uint8_t keepGroups;
        int32_t gridSize;
    } cases[] = {
        {__LINE__, R"({ "check": "0x1B9D4C", "state": 0, "enabled": true }, { "set": "0x1B9D49", "select": 3 },
                      { "check": "0x1B9D4C", "state": 2, "enabled": false }, { "press": "kOKButtonWidgetID" })",
         nullptr, true, 1, 10},
        {__LINE__, R"({ "set": "0x1B9D49", "select": 0 }, { "check": "0x1B9D4C", "enabled": true },
                      { "press": "0x1B9D4D" }, { "press": "kOKButtonWidgetID" })",
         R"({ "check": "0x1B9D58", "text": "10" }, { "set": "0x1B9D58", "text": "30" }, { "press": "0x1B9D5A" },
            { "check": "0x1B9D58", "text": "72" }, { "press": "kOKButtonWidgetID" })",
         true, 1, 72},
        {__LINE__, R"({ "press": "0x1B9D4D" }, { "press": "kCancelButtonWidgetID" })",
         R"({ "set": "0x1B9D58", "text": "30" }, { "press": "kOKButtonWidgetID" })", false, 1, 72},
        {__LINE__, R"({ "press": "0x1B9D4D" }, { "press": "kOKButtonWidgetID" })",
         R"({ "set": "0x1B9D58", "text": "30" }, { "press": "kCancelButtonWidgetID" })", true, 1, 72},
    };
    // The grid dialog changes the values that dialog 297 is working on. Its 30 is lost when the
    // outer dialog is cancelled, although the inner OK took it, and it is also lost when the inner
    // dialog itself is cancelled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A case without grid actions gets no step for dialog 298, so opening it there would not
        // be answered.
        Answer(297, c.actions, c.grid ? std::string(R"(, { "dialog": 298, "do": [ )") + c.grid + " ] }" : "");
        EXPECT_EQ(RunSequencePageItemsDialog(nullptr), c.confirmed);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(AppPrefs().sequenceKeepGroupsWhole, c.keepGroups);
        EXPECT_EQ(AppPrefs().sequenceGridSize, c.gridSize);
    }
}

// A key list is read by frame, not by visit. In the first case the frames are visited as 1, 2, 0,
// 3, 5, 4, so frame 0 gets 3, frame 1 gets 1 and frame 4 gets 6. With start 10 and step -2 the six
// visits get 10, 8, 6, 4, 2 and 0.
TEST_F(Sequencing, TheMenuNumbersTheItemsByPositionAfterOkAndNothingAfterCancel) {
    // The preferences that the script does not touch are fixed here, because the dialog starts
    // from them. The grid of 72 gives the reach of 36 points on which the expected rows and
    // columns rest.
    AppPrefs().sequenceGridSize = 72;
    AppPrefs().sequenceKeepGroupsWhole = 1;
    AppPrefs().sequenceItemKind = 1;
    AppPrefs().sequenceProofItems = 0;
    struct Case {
        int line;
        int order;        // item of the order drop-down
        const char* start;
        const char* step;
        const char* keys; // of the frames in the description's order
    } cases[] = {
        // Rows top to bottom, each left to right: {1, 2, 0} {3, 5} {4}.
        {__LINE__, 0, "1", "1", "3 1 2 4 6 5"},
        // Rows bottom to top, each right to left: {4} {5, 3, 1} {0, 2}; the
        // row of 3 reaches down to 136 - 1/65536 + 36, so 1 is in it.
        {__LINE__, 3, "10", "-2", "2 4 0 6 10 8"},
        {__LINE__, 1, "1", "1", "1 3 2 5 6 4"},  // rows down, each right to left
        {__LINE__, 2, "1", "1", "6 2 5 3 1 4"},  // rows up, each left to right
        {__LINE__, 5, "1", "1", "1 5 3 4 6 2"},  // columns right to left, each down
        {__LINE__, 6, "1", "1", "6 2 4 3 1 5"},  // columns left to right, each up
        {__LINE__, 7, "1", "1", "2 6 4 3 5 1"},  // columns right to left, each up
        // Columns left to right, each top to bottom: {1, 4} {2, 3} {0, 5}.
        {__LINE__, 4, "1", "1", "5 1 3 4 2 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // All keys go back to "k" before each case, so a frame that is skipped cannot keep a
        // fitting number from the case before.
        for (int i = 0; i < doc_->ItemCount(); ++i) Link(doc_->Item(i), "k");
        // Scope item 1 is the current page. It is chosen in each case, so the result does not
        // depend on what was stored or selected earlier.
        Answer(297, std::string(R"({ "set": "0x1B9D47", "select": )") + std::to_string(c.order) +
                        R"( }, { "set": "0x1B9D4B", "select": 1 }, { "set": "0x1B9D4F", "text": ")" + c.start +
                        R"(" }, { "set": "0x1B9D51", "text": ")" + c.step + R"(" }, { "press": "kOKButtonWidgetID" })");
        DispatchMenuAction(nullptr, ActionID{0x1B9D00}, nullptr);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(Keys(), c.keys);
    }
    Answer(297, R"({ "set": "0x1B9D4F", "text": "50" }, { "press": "kCancelButtonWidgetID" })");
    DispatchMenuAction(nullptr, ActionID{0x1B9D00}, nullptr);
    EXPECT_EQ(Unexpected(), "");
    // The expected keys are those of the last case in the table, so they have to follow when a
    // case is added at its end.
    EXPECT_EQ(Keys(), "5 1 3 4 2 6") << "Cancel numbers nothing";
}

// Two spreads of two frames each, the second spread's listed right one
// first: the scopes of the sequencing and its restart on every spread.
TEST_F(Sequencing, EachScopeNumbersItsOwnItemsAndTheDocumentMayStartAgainOnEverySpread) {
    hosttest::DocumentFixture two{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "graphic", "bounds": [100, 100, 150, 150]},
                             {"type": "frame", "content": "graphic", "bounds": [200, 100, 250, 150]}]},
                  {"pages": [{"size": [612, 792]}],
                   "items": [{"type": "frame", "content": "graphic", "bounds": [200, 100, 250, 150]},
                             {"type": "frame", "content": "graphic", "bounds": [100, 100, 150, 150]}]}]})"}};
    // The window brings this document to the front. The one made in SetUp is still open behind it.
    ASSERT_EQ(BNXLayoutHelper().OpenLayoutWindow(two.Doc()), 0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(two.Doc()));
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    ASSERT_TRUE(document && context && utils);
    // Order 1 goes through the rows from the top, each from left to right. On the second spread
    // frame 3 lies left of frame 2, so it comes first and the keys read "8 7" in the order of the
    // description.
    AppPrefs().sequenceOrder = 1;
    AppPrefs().sequenceItemKind = 1;
    AppPrefs().sequenceKeepGroupsWhole = 1;
    AppPrefs().sequenceProofItems = 0;
    AppPrefs().sequenceStep = 1;
    struct Case {
        int line;
        int16_t scope;
        uint8_t restart;
        std::vector<int> selected;
        const char* keys;  // of the frames in the description's order
    } cases[] = {
        {__LINE__, 3, 0, {}, "5 6 8 7"},
        {__LINE__, 3, 1, {}, "5 6 6 5"},
        {__LINE__, 2, 0, {}, "5 6 k k"},     // the first page, which the view shows
        {__LINE__, 1, 0, {3, 2}, "k k 6 5"},  // by position, not by selection order
        {__LINE__, 1, 0, {}, "k k k k"},      // nothing selected: nothing numbered
    };
    // The preferences are set directly and no dialog is run, so these cases show the numbering
    // alone. With the restart each spread begins again at 5. For the selection {3, 2} the left
    // frame 3 still gets the 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (int i = 0; i < two.ItemCount(); ++i) Link(two.Item(i), "k");
        UIDList selection(two.DB());
        for (int i : c.selected) selection.Append(two.Item(i).GetUID());
        // An empty list cannot stand for "nothing selected" in a replacing selection here, so the
        // earlier selection is dropped explicitly.
        if (selection.IsEmpty()) utils->DeselectAll();
        else ASSERT_TRUE(utils->SelectPageItems(selection, ISelectionUtils::kReplace, 0, 0));
        AppPrefs().sequenceScope = c.scope;
        AppPrefs().sequenceRestartPerSpread = c.restart;
        // The start is set again for each case, so that all of them count from the same number.
        AppPrefs().sequenceStart = 5;
        // The status is shared by the engine. It is cleared first, so a failure from earlier work
        // is not taken for one of this call.
        EngineStatus = 0;
        SequencePageItems(document.get(), context.get());
        std::string keys;
        for (int i = 0; i < two.ItemCount(); ++i) keys += (i ? " " : "") + Key(two.Item(i));
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(EngineStatus, 0);
    }
    // The whole sequencing, over both spreads, is one undo step.
    AppPrefs().sequenceScope = 3;
    SequencePageItems(document.get(), context.get());
    // The last case numbered nothing, so the frames still had "k" before this call. The 8 proves
    // that the second spread was numbered, and a single Undo must then bring "k" back on both
    // spreads.
    ASSERT_EQ(Key(two.Item(2)), "8");
    ASSERT_TRUE(InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR)->Undo(two.DB()));
    for (int i = 0; i < two.ItemCount(); ++i) EXPECT_EQ(Key(two.Item(i)), "k") << i;
}

// ---- tagged-text preview, record reference, record list -------------------

TEST_F(ToolDialogs, TheTaggedTextPreviewKeepsAnEditOnOkAndTheBuiltTextOnCancel) {
    // The import reaches the preview through this pointer. The calls below go through it as well,
    // so they take the same way as an import does.
    ASSERT_EQ(TaggedTextPreviewHook, &PreviewTaggedText);
    AppPrefs().taggedTextOption = 1;
    // OK takes over the edited text and the option, and Cancel drops both. In the last case the
    // text is not edited and must come back with the same bytes, although the box was unticked and
    // stored.
    struct Case {
        int line;
        const char* actions;
        const char* imported;
        uint8_t option;
    } cases[] = {
        {__LINE__, R"({ "check": "0x1B9DF6", "text": "<ct:Bold>caf\u00e9" }, { "set": "0x1B9DF6", "text": "<ct:Italic>tea" }, { "press": "kOKButtonWidgetID" })",
         "<ct:Italic>tea", 1},
        {__LINE__, R"({ "set": "0x1B9DF6", "text": "<ct:Italic>tea" }, { "set": "0x1B9DF9", "state": 0 }, { "press": "kCancelButtonWidgetID" })",
         "<ct:Bold>caf\xE9", 1},
        {__LINE__, R"({ "check": "0x1B9DF9", "state": 2 }, { "set": "0x1B9DF9", "state": 0 }, { "press": "kOKButtonWidgetID" })",
         "<ct:Bold>caf\xE9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AppPrefs().taggedTextOption = 1;
        // The accented letter is the single byte E9 here, while the dialog's script writes it as a
        // Unicode escape. The text is converted on the way into the dialog, and the result is in
        // platform bytes again.
        std::string text = "<ct:Bold>caf\xE9";  // platform bytes, as the import builds it
        Answer(303, c.actions);
        TaggedTextPreviewHook(&text);
        EXPECT_EQ(Unexpected(), "");
        EXPECT_EQ(text, c.imported);
        EXPECT_EQ(AppPrefs().taggedTextOption, c.option);
    }
}

TEST_F(ToolDialogs, TheRecordReferenceAnswersTheChosenItemOrMinusOne) {
    // The second case presses OK without choosing and gets 1, so the dialog opens on its middle
    // item. Cancel answers -1 even after a choice, a value that no item can have.
    struct Case {
        const char* actions;
        int16_t answer;
    } cases[] = {
        {R"({ "set": "0x1B9C8B", "select": 0 }, { "press": "kOKButtonWidgetID" })", 0},
        {R"({ "press": "kOKButtonWidgetID" })", 1},
        {R"({ "set": "0x1B9C8B", "select": 2 }, { "press": "kOKButtonWidgetID" })", 2},
        {R"({ "set": "0x1B9C8B", "select": 2 }, { "press": "kCancelButtonWidgetID" })", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        Answer(310, c.actions);
        EXPECT_EQ(RunRecordReferenceDialog(), c.answer);
        EXPECT_EQ(Unexpected(), "");
    }
}

TEST_F(ToolDialogs, TheRecordListNumbersEachRecordOnceAndItsButtonFillsTheClipboard) {
    hosttest::DocumentFixture doc;
    // The tag list is shared and outlives a test, so entries left by an earlier one have to go
    // before the empty line is checked.
    ClearTagNameList();
    EXPECT_EQ(BuildRecordListLine().GetUTF8String(), "") << "a document without tags";
    struct Case {
        int line;
        int32_t base;
        const char* line_;
    } cases[] = {{__LINE__, 0, "3, 5"}, {__LINE__, 1, "2, 4"}};
    // The records are 4, 2 and 2. The line sorts them, names the double 2 once and counts from 1.
    // With base 0 each number goes up by one and gives "3, 5", with base 1 they stay as "2, 4".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ClearTagNameList();
        AppendTagScanEntry(PMString("City", PMString::kNoTranslate), 4, 4);
        AppendTagScanEntry(PMString("Name", PMString::kNoTranslate), 5, 2);
        AppendTagScanEntry(PMString("Street", PMString::kNoTranslate), 6, 2);
        MergeState.recordIndexBase = c.base;
        // The clipboard gets other text first, so a button that copies nothing would leave
        // "before" there and fail the check.
        CopyTextToClipboard(PMString("before", PMString::kNoTranslate));
        Answer(318, std::string(R"({ "check": "0x1DB467", "text": ")") + c.line_ +
                        R"(" }, { "press": "0x1DB468" }, { "press": "kOKButtonWidgetID" })");
        OpenPluginDialog(RsrcID{318}, IDialog::kMovableModal, 1);
        EXPECT_EQ(Unexpected(), "");
        char text[255] = {0};
        // The length goes in as the size of the buffer and comes back as the length of the text.
        // The string below is built from that length and does not rely on a closing zero.
        int32_t length = sizeof text;
        ASSERT_EQ(GetClipboardText(nullptr, 0, &length, text), 0);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), c.line_);
    }
    // Both values are global, so they are put back for the tests that run after this one.
    MergeState.recordIndexBase = 0;
    ClearTagNameList();
}

}  // namespace
