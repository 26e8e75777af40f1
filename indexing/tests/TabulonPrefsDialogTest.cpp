// The preferences dialog as a user answers it: the panel it opens on, the
// width checks with their alerts and boxes, OK writing the file and telling
// the tagger panels, the defaults button and the style tags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChangeRecorder.h"
#include "IObserver.h"
#include "ISubject.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "SessionWorkspace.h"
#include "TabulonTestSupport.h"
#include "UIRecord.h"
#include "prefs/TabulonPrefs.h"
#include "ui/TabulonPrefsDialog.h"

namespace {

// Returns the whole file as raw bytes, so that it can be compared with the record in memory. A
// file that cannot be opened gives an empty vector.
std::vector<uint8_t> PrefsFileBytes() {
    std::ifstream in(TabulonPrefsPath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}


}  // namespace

// Starts each test with the default preferences both in memory and in the file, so that a
// difference found later comes from the dialog. The static helpers build the script text for the
// dialog and run it; the dialog changes the global preferences, which the tests then read.
class TabulonPrefsDialog : public ::testing::Test {
protected:
    TabulonPrefsDialog() : host_(tabulontest::LinkedTabulon()) {
        SetDefaultTabulonPrefs();
        EXPECT_EQ(WriteTabulonPrefs(), 0);
    }
    // Runs the dialog on `panel` with the actions, then OK unless the
    // actions end it.
    static bool Run(int32_t panel, const std::string& actions, const std::string& after = "") {
        hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x13C700", "do": [ )" + actions + " ] } " + after +
                               " ]");
        return ShowTabulonPrefsDialog(panel);
    }
    static std::string Check(const std::string& widget, const std::string& text) {
        return R"({ "check": ")" + widget + R"(", "text": ")" + text + R"(" })";
    }
    static std::string Set(const std::string& widget, const std::string& text) {
        return R"({ "set": ")" + widget + R"(", "text": ")" + text + R"(" })";
    }
    // Fills boxes with consecutive widget IDs: first 0x13C782 and five widths set 0x13C782 to
    // 0x13C786. Each entry ends with a comma, so the caller has to add at least one more action.
    static std::string Widths(uint32_t first, const std::vector<int>& w) {
        std::string out;
        for (std::size_t i = 0; i < w.size(); ++i) {
            char id[16];
            std::snprintf(id, sizeof id, "0x%X", first + static_cast<uint32_t>(i));
            out += Set(id, std::to_string(w[i])) + ", ";
        }
        return out;
    }
    static std::vector<host::ui::UIEvent> Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }
    hosttest::TestHost host_;
};

// The panel shown is told by a widget only that panel has.
TEST_F(TabulonPrefsDialog, OpensOnTheChosenPanelAndThePanelShownLastWins) {
    ASSERT_TRUE(Run(0x13C751, R"({ "check": "0x13C782", "visible": true }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // A different ID from the call above, yet the same width box must be visible: both IDs lead to
    // the same panel.
    ASSERT_TRUE(Run(0x13C799, R"({ "check": "0x13C782", "visible": true }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // The user picks the style panel (the third); a later call for the tagger
    // panel opens the style panel.
    ASSERT_TRUE(Run(0x13C750, R"({ "check": "0x13C7FA", "visible": true }, { "set": "0x13C75F", "select": 2 },
                                 { "press": "kCancelButtonWidgetID" })"));
    // The dialog was left with Cancel, and the panel is remembered all the same. The next call
    // asks for 0x13C752 but must show a box of the style panel.
    EXPECT_EQ(TabulonPrefs().lastPrefsPanel, 0x13C753);
    ASSERT_TRUE(Run(0x13C753 - 1, R"({ "check": "0x13C754", "visible": true }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(TabulonPrefsDialog, HiddenColumnsAreRefusedWithTheirBox) {
    struct Case {
        uint32_t first;
        std::vector<int> widths;
        const char* focus;
        const char* alert;
    };
    // A zero width directly before a wider column is refused, and the focus goes to that zero. In
    // {0, 0, 50, 50, 0} it is the second box, 0x13C782 + 1 = 0x13C783. Zeros at the end are
    // allowed, as the next test shows. The first three cases use the tagger's boxes and the last
    // three those of the tagged items, and the alert has to name the right list.
    const Case cases[] = {
        {0x13C782, {0, 0, 50, 50, 0}, "0x13C783", "index tagger"},
        {0x13C782, {20, 20, 0, 30, 30}, "0x13C784", "index tagger"},
        {0x13C782, {30, 30, 40, 0, 20}, "0x13C785", "index tagger"},
        {0x13C787, {0, 0, 50, 50, 0}, "0x13C788", "tagged items"},
        {0x13C787, {20, 20, 0, 30, 30}, "0x13C789", "tagged items"},
        {0x13C787, {30, 30, 40, 0, 20}, "0x13C78A", "tagged items"},
    };
    for (const Case& c : cases) {
        // The refused OK leaves the dialog open. The focus can therefore be checked after the
        // alert, and Cancel is needed to get out.
        const std::string actions = Widths(c.first, c.widths) + R"({ "press": "kOKButtonWidgetID" }, { "expectFocus": ")" +
                                    c.focus + R"(" }, { "press": "kCancelButtonWidgetID" })";
        ASSERT_TRUE(Run(kTabulonTaggerPanel, actions,
                        R"(, { "alert": { "kind": "error", "contains": ")" + std::string(c.alert) + R"(" }, "press": 1 })"));
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "") << c.focus;
    }
    // None of the refused widths may reach the preferences: the first column keeps its default of
    // 20.
    EXPECT_EQ(TabulonPrefs().taggerColumnWidths[0], 20);
}

TEST_F(TabulonPrefsDialog, OkEvensTheWidthsOutWritesTheFileAndTellsTheTaggerPanels) {
    hosttest::ChangeRecorder counter;
    InterfacePtr<ISubject> workspace(InstantiateAs<ISubject>(GetSessionWorkspace()));
    ASSERT_TRUE(workspace);
    // The observer is attached before the dialog opens and detached after it closes, so it records
    // just what the dialog sends to the workspace.
    workspace->AttachObserver(&counter, ProtocolID{0x13C704}, IID_IOBSERVER);
    const std::string actions = Widths(0x13C782, {30, 30, 30, 0, 0}) + Widths(0x13C787, {40, 40, 15, 0, 0}) +
                                R"({ "set": "0x13C78C", "state": 2 }, { "press": "kOKButtonWidgetID" })";
    ASSERT_TRUE(Run(kTabulonTaggerPanel, actions));
    workspace->DetachObserver(&counter, ProtocolID{0x13C704}, IID_IOBSERVER);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const TabulonPrefsRec& p = TabulonPrefs();
    // The widths are brought up to 100, and columns of width 0 stay 0. 30 + 30 + 30 lacks 10: each
    // of the three gets 3 and the first the 1 left over, giving 34, 33, 33. 40 + 40 + 15 lacks 5:
    // each gets 1 and the first the other 2, giving 43, 41, 16.
    EXPECT_EQ(std::vector<int32_t>(p.taggerColumnWidths, p.taggerColumnWidths + 5),
              (std::vector<int32_t>{34, 33, 33, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(p.taggedItemsColumnWidths, p.taggedItemsColumnWidths + 5),
              (std::vector<int32_t>{43, 41, 16, 0, 0}));
    EXPECT_EQ(p.taggerOption, 1);
    const std::vector<uint8_t> file = PrefsFileBytes();
    ASSERT_EQ(file.size(), sizeof(TabulonPrefsRec));
    // The file has to be the record itself, byte for byte, with the evened-out widths and not the
    // typed ones.
    EXPECT_EQ(std::memcmp(file.data(), &p, sizeof p), 0);
    // A single OK sends a single notice, although both sets of widths and an option changed.
    EXPECT_EQ(counter.changes, std::vector<uint32_t>{0x13C707});
}

TEST_F(TabulonPrefsDialog, GeneralAndStyleFieldsAreStored) {
    // The steps begin on the general panel and change to the style panel halfway, with 0x13C75F.
    // The one OK at the end must store the fields of both panels, including those no longer in
    // view.
    const std::string actions = R"({ "set": "0x13C7C7", "select": 2 }, { "set": "0x13C7C1", "state": 0 },
        { "set": "0x13C7C5", "state": 2 }, )" + Set("0x13C7FA", "Index") + R"(, { "set": "0x13C75F", "select": 2 }, )" +
                                Set("0x13C75B", " / ") + R"(, { "set": "0x13C7F8", "state": 2 }, { "press": "kOKButtonWidgetID" })";
    ASSERT_TRUE(Run(kTabulonGeneralPanel, actions));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const TabulonPrefsRec& p = TabulonPrefs();
    EXPECT_EQ(p.pageSortMode, 2);
    EXPECT_EQ(p.letterHeadings, 0);
    EXPECT_EQ(p.caseSensitivePages, 1);
    EXPECT_STREQ(p.auxLayerName, "Index");
    EXPECT_STREQ(p.pageNumberSeparator, " / ");
    // State 2 is stored as 2 here, whereas the same state of the box 0x13C7C5 is stored as 1 in
    // caseSensitivePages. The two boxes do not share one conversion.
    EXPECT_EQ(p.convertToTaggedText, 2);
}

TEST_F(TabulonPrefsDialog, TheDefaultsButtonWritesNothing) {
    // The sort mode is first moved off its default of 1 and written. The button must then bring 1
    // into the dialog while the file keeps 0; starting from the default, neither could be seen.
    TabulonPrefs().pageSortMode = 0;
    ASSERT_EQ(WriteTabulonPrefs(), 0);
    const std::vector<uint8_t> before = PrefsFileBytes();
    ASSERT_TRUE(Run(kTabulonGeneralPanel, R"({ "check": "0x13C7C7", "select": 0 }, { "press": "0x13C75E" },
                                            { "check": "0x13C7C7", "select": 1 }, { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(PrefsFileBytes(), before);
}

TEST_F(TabulonPrefsDialog, AFailedWriteIsShownAndTheSettingsStay) {
    std::filesystem::remove(TabulonPrefsPath());
    // A folder in the file's place makes the write fail. The new value must stay in memory even
    // though it never reached the disk, and the folder is removed at the end so that later tests
    // can write there.
    std::filesystem::create_directory(TabulonPrefsPath());
    ASSERT_TRUE(Run(kTabulonGeneralPanel, R"({ "set": "0x13C7C7", "select": 2 }, { "press": "kOKButtonWidgetID" })",
                    R"(, { "alert": { "kind": "error", "contains": "could not be saved" }, "press": 1 })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(TabulonPrefs().pageSortMode, 2);
    std::filesystem::remove(TabulonPrefsPath());
}

// The marker widget lies over the first style box: a picked tag replaces
// that box's selection.
TEST_F(TabulonPrefsDialog, AStyleTagReplacesTheSelectionOfTheBoxUnderTheMarker) {
    const std::string actions = Set("0x13C754", "ab") + R"(, { "set": "0x13C75D", "select": 3 },
        { "check": "0x13C75D", "select": 0 }, { "press": "kOKButtonWidgetID" })";
    ASSERT_TRUE(Run(kTabulonStylePanel, actions));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const std::string text = TabulonPrefs().groupHeadingPrefix;
    // The test asks only that the tag is somewhere in the text, not what remains of "ab". The
    // second box must keep its default, so the tag went to the first box alone.
    EXPECT_NE(text.find("<CharStyle:Bold>"), std::string::npos) << text;
    EXPECT_STREQ(TabulonPrefs().mfgPrefix, "<ParaStyle:Index Manufacturer>");
}

// While the user types, a width box shows its number with "%", below 10 as 0.
TEST_F(TabulonPrefsDialog, WidthBoxesShowTheirNumberWithPercentWhileEdited) {
    // "7" is below 10 and turns into "0%", "25" becomes "25%", and an emptied box stays empty with
    // no percent sign. The boxes of both lists are tried.
    const std::string actions = Set("0x13C782", "7") + ", " + Check("0x13C782", "0%") + ", " + Set("0x13C788", "25") +
                                ", " + Check("0x13C788", "25%") + ", " + Set("0x13C783", "") + ", " +
                                Check("0x13C783", "") + R"(, { "press": "kCancelButtonWidgetID" })";
    ASSERT_TRUE(Run(kTabulonTaggerPanel, actions));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}
