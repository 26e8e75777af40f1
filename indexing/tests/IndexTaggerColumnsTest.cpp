// The index tagger's columns: row texts and order, moving the active column
// with the keyboard, and the add-entry and delete-entry dialogs over the
// panel's choices.
#include <gtest/gtest.h>

#include <string>

#include "TabulonTestSupport.h"
#include "UIRecord.h"
#include "lists/IndexListEntry.h"
#include "panels/EntryDialogs.h"
#include "panels/IndexTaggerColumns.h"
#include "panels/IndexTaggerDialogData.h"
#include "prefs/TabulonPrefs.h"

namespace {

// Marks the text as not for translation, so that a test string stands for itself when it is
// compared.
PMString ColumnsText(const char* text) { return PMString(text, PMString::kNoTranslate); }

}  // namespace

// The text lists Tools before Glue, but the parsed list holds Glue at 0 and Tools at 1, so parsing
// sorts the entries. A row text starts with one marker character: a bullet for an entry with
// sub-entries, a space for one without. IndexListRowEntryText takes that marker off again.
TEST(IndexTaggerColumns, RowsShowTheBulletAndFollowTheColumnOrder) {
    IndexList list;
    ParseEntryListBytes("Tools\n\tSaws\nGlue\n", list);
    EXPECT_EQ(IndexListRowText(list[1]).GetUTF8String(), "\xE2\x80\xA2Tools");
    EXPECT_EQ(IndexListRowText(list[0]).GetUTF8String(), " Glue");
    EXPECT_EQ(IndexListRowEntryText(IndexListRowText(list[1])).GetUTF8String(), "Tools");

    // Descending level 2: the row chosen still names the entry whose
    // sub-entries level 3 shows.
    SetDefaultTabulonPrefs();
    IndexTaggerDialogData data;
    ParseEntryListBytes("A\n\tA1\n\t\tdeep1\n\tA2\n\t\tdeep2\n", data.GetEntryList());
    // One optional choice per column, in the order manufacturer, then levels 1 to 4. Entry 0 of
    // level 1 is A, which makes A1 and A2 the level 2 list.
    data.SetSelections({std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt});
    const int32_t count = static_cast<int32_t>(data.GetCurrentLists()[kLevel2Column]->size());
    // With two entries in descending order, row 0 is entry 2 - 1 - 0 = 1, that is A2.
    const int32_t entry = IndexListRowEntry(0, count, true);
    // The empty slot for level 1 leaves A chosen; otherwise entry 1 would have no level 2 list to
    // refer to, and level 3 could not show deep2.
    data.SetSelections({std::nullopt, std::nullopt, entry, std::nullopt, std::nullopt});
    const IndexList* level3 = data.GetCurrentLists()[kLevel3Column];
    ASSERT_NE(level3, nullptr);
    EXPECT_EQ(level3->front().text.GetUTF8String(), "deep2");
    EXPECT_EQ(IndexListRowEntry(1, count, false), 1);
    // Two entries fill rows 0 and 1, so row 2 names no entry and gives -1.
    EXPECT_EQ(IndexListRowEntry(2, count, true), -1);
}

// The search goes round the five columns in a circle from the active one and stops at the first
// usable column. Coming all the way round may end on the active column itself.
TEST(IndexTaggerColumns, KeysMoveToTheNextShownColumnWithEntries) {
    struct Case {
        const char* name;
        int32_t active;
        bool forward;
        // Indexed by column, manufacturer first; true stands for a column that is shown and has
        // entries.
        std::array<bool, kTaggerColumnCount> usable;
        int32_t next;
    };
    // In the second case the search from 4 passes 0 and 1, which are not usable, and stops at 2.
    // Going back from 3 in the fourth case, it passes 2 and 1 and stops at 0. Without an active
    // column the answer is -1 even when every column is usable.
    const Case cases[] = {
        {"Right arrow in level 4 wraps to the manufacturer", kLevel4Column, true, {true, true, true, true, true}, 0},
        {"hidden or empty columns are skipped", kLevel4Column, true, {false, false, true, true, true}, 2},
        {"Left arrow in the manufacturer wraps to level 4", kMfgColumn, false, {true, true, false, false, true}, 4},
        {"back over an empty column", kLevel3Column, false, {true, false, false, true, true}, 0},
        {"only the active column: it stays", kLevel1Column, true, {false, true, false, false, false}, 1},
        {"no column at all", kLevel1Column, true, {false, false, false, false, false}, -1},
        {"no active column", -1, true, {true, true, true, true, true}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextActiveColumn(c.active, c.forward, c.usable), c.next);
    }
}

// Runs the two dialogs over a tagger data object filled by hand, with no panel open. data_ points
// at tagger_, so tagger_ is declared before it and is destroyed after it.
class EntryDialogsTest : public ::testing::Test {
protected:
    EntryDialogsTest() : host_(tabulontest::LinkedTabulon()) {}
    // The preferences are put back to their defaults here and again in TearDown, so a test neither
    // inherits nor leaves behind changed ones.
    void SetUp() override {
        SetDefaultTabulonPrefs();
        ParseEntryListBytes("Tools\n\tSaws\n\t\tBand\n", tagger_.GetEntryList());
        ParseMfgListBytes("Acme\n", tagger_.GetMfgList());
        data_.taggerData = &tagger_;
    }
    void TearDown() override { SetDefaultTabulonPrefs(); }
    // Sets the chosen texts directly, without selecting rows. An empty string stands for nothing
    // chosen, and level 4 stays empty in these tests.
    void ChooseColumnTexts(const char* mfg, const char* l1, const char* l2, const char* l3) {
        const char* texts[] = {mfg, l1, l2, l3, ""};
        for (int32_t c = 0; c < kTaggerColumnCount; ++c) tagger_.SetColumnText(c, ColumnsText(texts[c]));
    }
    // Builds a script with one dialog step. The dialog number and the actions are pasted in as
    // they stand, and `more` lands after the dialog's closing brace, so it has to begin with a
    // comma. Call it before the dialog runs, because the run takes its answers from the script.
    static void Answer(const std::string& dialog, const std::string& actions, const std::string& more = "") {
        hosttest::LoadUIScript(R"([ { "dialog": )" + dialog + R"(, "plugin": "0x13C700", "do": [ )" + actions +
                               " ] }" + more + " ]");
    }
    hosttest::TestHost host_;
    IndexTaggerDialogData tagger_;
    AddDeleteEntryDialogData data_;
};

// A level can take a new entry when the level above it has a chosen text; level 1 needs none. The
// chooser's order differs from the columns': items 0 to 3 are levels 1 to 4 and item 4 is the
// manufacturer. With Tools and Saws chosen, items 0, 1 and 2 are enabled, item 3 is not, and item
// 4 depends on its column being shown.
TEST_F(EntryDialogsTest, AddEntryEnablesTheLevelsWithAParentAndSelectsTheLast) {
    struct Case {
        const char* name;
        bool mfgShown;
        const char* l1;
        const char* l2;
        std::array<bool, kTaggerColumnCount> enabled;
        int32_t selected;
    };
    const Case cases[] = {
        {"nothing chosen, manufacturer hidden", false, "", "", {true, false, false, false, false}, 0},
        {"level 2 chosen, manufacturer shown", true, "Tools", "Saws", {true, true, true, false, true}, 4},
        {"level 1 chosen, manufacturer hidden", false, "Tools", "", {true, true, false, false, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Either set of widths adds up to 100. A manufacturer width of 0 hides that column, which
        // also disables chooser item 4.
        const int32_t widths[kTaggerColumnCount] = {c.mfgShown ? 20 : 0, c.mfgShown ? 20 : 25, 20, 20,
                                                    c.mfgShown ? 20 : 35};
        tagger_.SetColumnWidths(widths);
        ChooseColumnTexts("", c.l1, c.l2, "");
        EXPECT_EQ(AddEntryChooserItems(tagger_), c.enabled);
        Answer("264", R"({ "check": "0x13C768", "select": )" + std::to_string(c.selected) +
                          R"( }, { "check": "0x13C769", "text": "" }, { "press": "kCancelButtonWidgetID" })");
        // The call returns true although the script cancels; the cancelling is reported in
        // data_.cancelled.
        ASSERT_TRUE(RunAddEntryDialog(data_));
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(data_.cancelled, 1);
    }
}

// The first OK has an empty text: the dialog stays open and the focus goes to the text field. The
// second tries "tools" in Level 1, which holds "Tools", so an error appears and the focus goes to
// the chooser. The same text is then accepted for Level 2, where Tools holds just Saws.
TEST_F(EntryDialogsTest, AddEntryRefusesAnEmptyTextAndATextTheListHoldsInAnyCase) {
    ChooseColumnTexts("", "Tools", "", "");
    Answer("264",
           R"({ "set": "0x13C768", "select": 0 }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x13C769" },
              { "set": "0x13C769", "text": "tools" }, { "press": "kOKButtonWidgetID" },
              { "expectFocus": "0x13C768" }, { "set": "0x13C768", "select": 1 }, { "press": "kOKButtonWidgetID" })",
           R"(, { "alert": { "kind": "error", "text": "\"tools\" is already in the Level 1 list." }, "press": 1 })");
    ASSERT_TRUE(RunAddEntryDialog(data_));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // A single alert shows that the empty text was refused without a message.
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 1u);
    EXPECT_EQ(data_.cancelled, 0);
    // This is the chooser item, so 1 means Level 2, whereas kLevel2Column counts from the
    // manufacturer.
    EXPECT_EQ(data_.column, 1);
    EXPECT_EQ(data_.entryText.GetUTF8String(), "tools");
}

TEST_F(EntryDialogsTest, DeleteEntryShowsTheActiveColumnsTextAndFollowsTheChooser) {
    ChooseColumnTexts("Acme", "Tools", "Saws", "Band");
    // The active column is stored as the ID of its frame widget. Level 3 is column 3 but chooser
    // item 2, which the script checks first.
    tagger_.SetActiveColumnID(kColumnFrameWidget + kLevel3Column);
    Answer("267", R"({ "check": "0x13C768", "select": 2 }, { "check": "0x13C77B", "text": "Band" },
                     { "set": "0x13C768", "select": 4 }, { "check": "0x13C77B", "text": "Acme" },
                     { "press": "kOKButtonWidgetID" })");
    ASSERT_TRUE(RunDeleteEntryDialog(data_));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(data_.cancelled, 0);
    EXPECT_EQ(data_.column, kEntryChooserMfgItem);
    EXPECT_EQ(data_.entryText.GetUTF8String(), "Acme");

    // No active column: level 1 and no text; cancelling keeps the answer.
    tagger_.SetActiveColumnID(0);
    Answer("267", R"({ "check": "0x13C768", "select": 0 }, { "check": "0x13C77B", "text": "" },
                     { "press": "kCancelButtonWidgetID" })");
    ASSERT_TRUE(RunDeleteEntryDialog(data_));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(data_.cancelled, 1);
    // "Acme" is left over from the first run: the cancelled dialog showed an empty text but did
    // not write it back.
    EXPECT_EQ(data_.entryText.GetUTF8String(), "Acme");
}
