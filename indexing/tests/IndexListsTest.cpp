// The tagger's manufacturer and entry lists: the two list files read,
// written and read back, the panel's column choices over the lists, and the
// files kept safe when they cannot be taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TabulonTestSupport.h"
#include "UIRecord.h"
#include "lists/IndexListEntry.h"
#include "lists/IndexListFiles.h"
#include "panels/IndexTaggerDialogData.h"
#include "prefs/TabulonPrefs.h"

namespace {

// "A(B(C) D)": each entry's text, its sub-entries in brackets.
std::string IndexListShape(const IndexList& list) {
    std::string shape;
    for (const IndexListEntry& entry : list) {
        // The space depends on text already written, not on position, so an empty first entry
        // shows nothing of its own at the top level. The brackets depend on the sub-list having an
        // entry, so an empty sub-entry still shows, as "A()".
        if (!shape.empty()) shape += ' ';
        shape += entry.text.GetUTF8String();
        if (!entry.subEntries.empty()) shape += "(" + IndexListShape(entry.subEntries) + ")";
    }
    return shape;
}

// Read in binary so that CR LF can be checked byte for byte. A file that cannot be opened also
// gives "", so a test that expects an empty file has to check separately that it exists.
std::string IndexListFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary keeps the line ends as given. The stream is a temporary and closes at the end of the
// statement, so the bytes are in the file before the test goes on. A failed open goes unreported,
// and missing folders are not created.
void PutIndexListFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

IndexListEntry ListEntry(const char* text, IndexList subEntries = {}) {
    return IndexListEntry{PMString(text, PMString::kNoTranslate), std::move(subEntries)};
}

}  // namespace

// Each case goes from bytes to tree to bytes and round again. What the reader repairs (order,
// skipped levels, line ends) must be settled after the first reading, so the second writing has to
// repeat the first exactly.
TEST(IndexListFormat, EntryFilesReadWrittenAndReadAgainGiveTheSameTree) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string shape;
    };
    // In the first case the second "Tools" adds no entry: "Saws" joins "Hammers" below the one
    // already there. With "A" followed by three tabs and "x", x lands at level 2, since a line can
    // go at most one level below the line before it. In the CR case the empty lines do not reset
    // the depth, so "c" still belongs to "a". Equality minds case although the order does not: "a"
    // and "A" stay two entries.
    const std::vector<Case> cases = {
        {"sub-entries under the equal first line", "Tools\r\n\tHammers\r\n\t\tClaw\r\nTools\r\n\tSaws\r\n",
         "Tools(Hammers(Claw) Saws)"},
        {"one level entered per line", "A\r\n\t\t\tx\r\n", "A(x)"},
        {"five tabs below level 4 stay at level 4", "A\n\tB\n\t\tC\n\t\t\tD\n\t\t\t\t\tE\n", "A(B(C(D E)))"},
        {"only the first column counts", "A\tmore text\r\n", "A"},
        {"deeper lines attach to the equal entry", "A\nB\nA\n\tx\n", "A(x) B"},
        {"last line without a line end", "B\r\nA", "A B"},
        {"lone CR line ends, empty lines skipped", "b\r\r\ra\r\n\n\tc", "a(c) b"},
        {"indented first line kept at level 1", "\tfirst\nsecond\n\tthird\n", "first second(third)"},
        {"case-insensitive stable order", "b\na\nA\nB\n", "a A b B"},
        {"byte-order mark kept in the first text", "\xEF\xBB\xBFZ\nY\n", "Y \xEF\xBB\xBFZ"},
        {"a line of tabs is an empty entry", "A\n\t\n", "A()"},
        {"empty file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old entry shows that reading replaces the list instead of adding to it. The empty
        // file gives "" just because "stale" is dropped.
        IndexList list = {ListEntry("stale")};
        ParseEntryListBytes(c.bytes, list);
        EXPECT_EQ(IndexListShape(list), c.shape);
        std::string written;
        WriteIndexListLines(list, 0, written);
        IndexList again;
        ParseEntryListBytes(written, again);
        EXPECT_EQ(IndexListShape(again), c.shape);
        std::string rewritten;
        WriteIndexListLines(again, 0, rewritten);
        // The shape alone could hide a difference, because one entry "B C" and two entries "B" and
        // "C" look the same in it. In the written lines they differ.
        EXPECT_EQ(rewritten, written);
    }
}

// The result tells whether the file was taken. A refusal must leave the caller's list whole,
// without the names that stood before the bad line.
TEST(IndexListFormat, ManufacturerFilesAndTheirLeadingTabRefusal) {
    struct Case {
        const char* name;
        std::string bytes;
        bool taken;
        std::string shape;
    };
    // "B", "a", "A", "B" becomes "a A B": the second "B" goes, while "a" and "A" both stay because
    // they differ in case. A tab inside a name stays part of it, unlike in entry files, where the
    // text ends at the first tab after it. In the third case "Acme" precedes the bad line and is
    // still not taken.
    const std::vector<Case> cases = {
        {"case-insensitive order, exact duplicates dropped", "B\r\na\r\nA\r\nB\r\n", true, "a A B"},
        {"a tab inside a name is part of it", "Acme\tTools\nZed", true, "Acme\tTools Zed"},
        {"a leading tab refuses the file", "Acme\n\tBad\nZed\n", false, "kept"},
        {"a leading tab on the first line", "\tBad", false, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a file is taken this name must be gone; after a refusal it must be the one name
        // left.
        IndexList names = {ListEntry("kept")};
        EXPECT_EQ(ParseMfgListBytes(c.bytes, names), c.taken);
        EXPECT_EQ(IndexListShape(names), c.shape);
        if (!c.taken) continue;
        std::string written;
        WriteIndexListLines(names, 0, written);
        IndexList again;
        // Names are written at depth 0 without a tab in front, so the reader must accept what the
        // writer made, including a name with a tab inside.
        ASSERT_TRUE(ParseMfgListBytes(written, again));
        EXPECT_EQ(IndexListShape(again), c.shape);
    }
}

// An entry's whole subtree comes before its next sibling. The reader relies on this, since it
// finds a line's parent among the lines before it. The last line gets its CR LF too.
TEST(IndexListFormat, WritesDepthTabsAndCrLfInPreOrder) {
    const IndexList list = {ListEntry("A", {ListEntry("B", {ListEntry("C")})}), ListEntry("D")};
    std::string written;
    WriteIndexListLines(list, 0, written);
    EXPECT_EQ(written, "A\r\n\tB\r\n\t\tC\r\nD\r\n");
}

TEST(IndexTaggerChoices, SelectionsClampAndClearTheLevelsBelow) {
    SetDefaultTabulonPrefs();
    IndexTaggerDialogData data;
    ParseEntryListBytes("A\n\tA1\n\t\tA11\nB\n\tB1\nC\n", data.GetEntryList());

    // The columns are the manufacturer, then levels 1 to 4, and a choice is a zero-based index
    // into the list its column shows. Here 0, 0, 0 walks A, A1, A11.
    data.SetSelections({std::nullopt, 0, 0, 0, std::nullopt});
    auto entries = data.GetSelectedEntries();
    ASSERT_NE(entries[kLevel3Column], nullptr);
    EXPECT_EQ(entries[kLevel3Column]->text.GetUTF8String(), "A11");
    // The level-4 list is the chosen entry's own sub-list, compared by address, and not a copy.
    // A11 has no sub-entries, yet the pointer is set: null means that nothing is chosen one level
    // up, not that the list is empty.
    EXPECT_EQ(data.GetCurrentLists()[kLevel4Column], &entries[kLevel3Column]->subEntries);

    // Choosing another level-1 entry forgets the deeper choices.
    data.SetSelections({std::nullopt, 1, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(data.GetSelections(), (std::array<int32_t, 5>{-1, 1, -1, -1, -1}));
    // An unset choice reads back as -1. B does have a sub-entry, but with none chosen at level 2
    // there is no list to show at level 3.
    EXPECT_EQ(data.GetCurrentLists()[kLevel3Column], nullptr);

    // A level-1 choice beyond a shortened list becomes its last entry.
    data.SetSelections({std::nullopt, 2, std::nullopt, std::nullopt, std::nullopt});
    data.GetEntryList().pop_back();
    // The stored choice is still 2 while the list has shrunk to A and B. It must read as 1 once
    // the lists have been asked for.
    data.GetCurrentLists();
    EXPECT_EQ(data.GetSelections()[kLevel1Column], 1);
    EXPECT_EQ(data.GetSelectedEntries()[kLevel1Column]->text.GetUTF8String(), "B");
    data.GetEntryList().clear();
    // An empty list has no last entry to fall back on, so the choice becomes -1 and level 2 loses
    // its list.
    const auto& lists = data.GetCurrentLists();
    EXPECT_EQ(data.GetSelections()[kLevel1Column], -1);
    EXPECT_EQ(lists[kLevel2Column], nullptr);
}

TEST(IndexTaggerChoices, ColumnWidthsKeptOnlyWhenTheyMakeOneHundred) {
    SetDefaultTabulonPrefs();
    IndexTaggerDialogData data;
    // 0 + 40 + 30 + 20 + 10 makes 100, so the widths go into the preferences. A width of 0 in the
    // first column is what hides the manufacturers.
    const int32_t good[kTaggerColumnCount] = {0, 40, 30, 20, 10};
    data.SetColumnWidths(good);
    EXPECT_FALSE(data.IsMfgColumnShown());
    EXPECT_EQ(TabulonPrefs().taggerColumnWidths[1], 40);
    // Five times 30 makes 150. The set is turned down as a whole, without scaling, and the widths
    // read back are those stored before.
    const int32_t bad[kTaggerColumnCount] = {30, 30, 30, 30, 30};
    data.SetColumnWidths(bad);
    int32_t widths[kTaggerColumnCount];
    data.GetColumnWidths(widths);
    EXPECT_EQ(widths[0], 0);
    EXPECT_EQ(widths[1], 40);
    // The preferences are shared by the whole process, so the defaults are put back for the tests
    // that follow. The checks above are EXPECTs, which do not return early and skip this.
    SetDefaultTabulonPrefs();
}

// Works on the two real list files at the paths Tabulon itself uses. Both are removed before and
// after a test, so a test starts without lists and leaves neither file behind. The host is built
// in the constructor and is therefore there when SetUp asks for the paths.
class IndexListFilesTest : public ::testing::Test {
protected:
    IndexListFilesTest() : host_(tabulontest::LinkedTabulon()) {}
    void SetUp() override {
        mfg_ = GetIndexListFile(kMfgListFileName).GetPath();
        entries_ = GetIndexListFile(kEntryListFileName).GetPath();
        // One test puts a folder where the entry file belongs. remove_all takes a file, a folder
        // or nothing at all.
        std::filesystem::remove_all(mfg_);
        std::filesystem::remove_all(entries_);
        SetDefaultTabulonPrefs();
    }
    void TearDown() override {
        std::filesystem::remove_all(mfg_);
        std::filesystem::remove_all(entries_);
    }
    static std::vector<host::ui::UIEvent> Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }
    hosttest::TestHost host_;
    std::string mfg_;
    std::string entries_;
};

TEST_F(IndexListFilesTest, ListsLiveInTheRoamingFolder) {
    EXPECT_NE(mfg_.find("/Brenmoor/Tabulon/mfg.txt"), std::string::npos);
    // SetUp removes the files but not their folder. The tests need it to exist, since
    // PutIndexListFile does not create it.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(entries_).parent_path()));
}

TEST_F(IndexListFilesTest, ReadAtAttachAndWrittenBackAtDetach) {
    PutIndexListFile(mfg_, "Zed\nAcme");
    PutIndexListFile(entries_, "Tools\n\tSaws");
    IndexTaggerDialogData data;
    AttachIndexLists(&data);
    EXPECT_EQ(IndexListShape(data.GetMfgList()), "Acme Zed");
    EXPECT_EQ(IndexListShape(data.GetEntryList()), "Tools(Saws)");
    // "Glue" is added behind "Tools" and is written there: sorting belongs to reading, and the
    // writer keeps the order of the list.
    data.GetEntryList().push_back(ListEntry("Glue"));
    DetachIndexLists(&data);
    EXPECT_EQ(IndexListFileText(mfg_), "Acme\r\nZed\r\n");
    EXPECT_EQ(IndexListFileText(entries_), "Tools\r\n\tSaws\r\nGlue\r\n");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(IndexListFilesTest, MissingFilesAreWrittenAtDetach) {
    IndexTaggerDialogData data;
    AttachIndexLists(&data);
    EXPECT_TRUE(data.GetMfgList().empty());
    data.GetMfgList().push_back(ListEntry("Acme"));
    DetachIndexLists(&data);
    EXPECT_EQ(IndexListFileText(mfg_), "Acme\r\n");
    // Existence is checked on its own because a missing file would also read as "". An empty list
    // still gets its file.
    EXPECT_TRUE(std::filesystem::is_regular_file(entries_));
    EXPECT_EQ(IndexListFileText(entries_), "");
}

TEST_F(IndexListFilesTest, FilesNotTakenAreNeitherEmptiedNorOverwritten) {
    const std::string refused = "Acme\n\tnot a name\n";
    PutIndexListFile(mfg_, refused);
    std::filesystem::create_directory(entries_);  // exists, cannot be read
    // One alert is allowed for, and it belongs to the manufacturer file. The folder in place of
    // the entry file must be passed over silently, or the check for unexpected events below fails.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    IndexTaggerDialogData data;
    data.GetEntryList().push_back(ListEntry("kept"));
    AttachIndexLists(&data);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("begins with a tab"), std::string::npos);
    EXPECT_TRUE(data.GetMfgList().empty());
    EXPECT_EQ(IndexListShape(data.GetEntryList()), "kept");
    // Changing the list after the refusal must not make it count as loaded. Otherwise closing
    // would replace the user's file with "Other".
    data.GetMfgList().push_back(ListEntry("Other"));
    DetachIndexLists(&data);
    EXPECT_EQ(IndexListFileText(mfg_), refused);
    EXPECT_TRUE(std::filesystem::is_directory(entries_));
}

TEST_F(IndexListFilesTest, UnreadableFileLeavesTheCurrentListAsItWas) {
    IndexTaggerDialogData data;
    data.GetEntryList().push_back(ListEntry("kept"));
    data.GetMfgList().push_back(ListEntry("kept"));
    // Two ways to fail: a folder where a file is expected, and a path at which there is nothing.
    // Both must return false before the list is touched. The fixture does not know this folder, so
    // the test removes it itself.
    const std::string folder = std::filesystem::path(entries_).parent_path() / "folder.txt";
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(ReadEntryListFile(&data, IDFile(folder)));
    EXPECT_FALSE(ReadMfgListFile(&data, IDFile(folder + "/missing.txt")));
    EXPECT_EQ(IndexListShape(data.GetEntryList()), "kept");
    EXPECT_EQ(IndexListShape(data.GetMfgList()), "kept");
    std::filesystem::remove_all(folder);
}

TEST_F(IndexListFilesTest, WritesReplaceTheWholeFileOrNothing) {
    PutIndexListFile(entries_, "Old\r\n");
    IndexTaggerDialogData data;
    data.GetEntryList().push_back(ListEntry("New"));
    const std::filesystem::path folder = std::filesystem::path(entries_).parent_path();
    EXPECT_FALSE(WriteEntryListFile(&data, IDFile((folder / "absent" / "index.txt").string())));
    EXPECT_TRUE(WriteEntryListFile(&data, IDFile(entries_)));
    EXPECT_EQ(IndexListFileText(entries_), "New\r\n");
    // Without data the call must fail before it opens the file for writing, or the entries just
    // saved would be lost.
    EXPECT_FALSE(WriteEntryListFile(nullptr, IDFile(entries_)));
    EXPECT_EQ(IndexListFileText(entries_), "New\r\n");
}

namespace {

// The list-kind chooser answered with `item` (0 entry list, 1 manufacturer
// list), then the file chooser with `file`.
std::string ListKindThenFile(int32_t item, const char* chooser, const std::string& file) {
    // The steps are played in order: pick the list kind and press OK, then answer the chooser,
    // which is "save" or "open". The path goes into the JSON unescaped, so it must hold no quote
    // or backslash.
    return R"([ { "dialog": 261, "plugin": "0x13C700", "do": [ { "set": "0x13C760", "select": )" +
           std::to_string(item) + R"( }, { "press": "kOKButtonWidgetID" } ] }, { "choose": ")" + chooser +
           R"(", "file": ")" + file + R"(" } ])";
}

}  // namespace

TEST_F(IndexListFilesTest, SaveAndOpenTheChosenListUnderAnotherName) {
    const std::string folder = std::filesystem::path(mfg_).parent_path();
    const std::string saved = folder + "/saved.txt";
    IndexTaggerDialogData data;
    data.GetEntryList() = {ListEntry("A", {ListEntry("B")})};
    data.GetMfgList() = {ListEntry("Acme")};

    hosttest::LoadUIScript(ListKindThenFile(1, "save", saved));
    SaveIndexListFile(&data);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(IndexListFileText(saved), "Acme\r\n");
    const auto choosers = hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser);
    ASSERT_FALSE(choosers.empty());
    // The name offered is the list's usual file name, whatever name the user then picks.
    EXPECT_EQ(choosers.back().defaultName, "mfg.txt");

    // Saves the other list over the same file; nothing of "Acme" may be left in it.
    hosttest::LoadUIScript(ListKindThenFile(0, "save", saved));
    SaveIndexListFile(&data);
    EXPECT_EQ(IndexListFileText(saved), "A\r\n\tB\r\n");

    // An unreadable file leaves the list as it was; a readable one replaces it
    // and is what the panel writes back when it closes.
    data.entryFileState = IndexListFileState::NotLoaded;
    hosttest::LoadUIScript(ListKindThenFile(0, "open", folder));
    OpenIndexListFile(&data);
    EXPECT_EQ(IndexListShape(data.GetEntryList()), "A(B)");
    EXPECT_EQ(data.entryFileState, IndexListFileState::NotLoaded);
    PutIndexListFile(saved, "Z\n\tY\n");
    hosttest::LoadUIScript(ListKindThenFile(0, "open", saved));
    OpenIndexListFile(&data);
    EXPECT_EQ(IndexListShape(data.GetEntryList()), "Z(Y)");
    // Closing writes to the panel's own entry file, not to the one the list was opened from.
    DetachIndexLists(&data);
    EXPECT_EQ(IndexListFileText(entries_), "Z\r\n\tY\r\n");

    // Cancelling the kind chooser asks for no file.
    hosttest::LoadUIScript(R"([ { "dialog": 261, "plugin": "0x13C700", "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    OpenIndexListFile(&data);
    // The script ends with the cancelled dialog, so a file chooser would turn up here as
    // unexpected.
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(IndexListShape(data.GetEntryList()), "Z(Y)");
}
