// Translation tables: token rules, loading and reloading, the standard
// template and names that must stay inside the table folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestHost.h"
#include "records/settings/SettingsFolders.h"
#include "records/tests/DataFolderSupport.h"
#include "links/TransTable.h"

namespace {

namespace fs = std::filesystem;

// Length-prefixed string argument for the table functions: byte 0 holds the count and the text
// follows. Text may be at most 255 bytes, since both the count and the buffer end there. The count
// comes from the std::string, so a NUL inside the text survives. The pointer it converts to lives
// only as long as the object, which for a temporary is the end of the call.
struct P {
    explicit P(const std::string& text) {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    operator const uint8_t*() const { return bytes; }
    uint8_t bytes[256] = {};
};

// Reads the bytes unchanged, so that CR LF pairs can be compared exactly. A file that can't be
// opened gives an empty string, not a failure.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file, and closes it on return, so a modification time set afterwards stays.
// The parent folder must already exist.
void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Sets the file's modification time to `seconds` since 1970.
void SetModified(const fs::path& path, int64_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Runs a copy of the text through the import table now in force. The conversion works in place and
// lowers `length` when it drops bytes, so only the first `length` bytes are the result.
std::string Import(const std::string& text) {
    std::string bytes = text;
    int32_t length = static_cast<int32_t>(bytes.size());
    ApplyImportTransTable(reinterpret_cast<uint8_t*>(bytes.data()), &length);
    return bytes.substr(0, length);
}

// The import and export tables outlive a single test, so both are reset before and after each one.
// The host is a member and is therefore up before the constructor body runs and still up during
// the destructor body.
class TransTableTest : public ::testing::Test {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {"Corvane"}), false};
    fs::path folder;

    TransTableTest() {
        datatest::ClearShown();
        char path[1024];
        // A null name asks for the folder itself instead of a file in it.
        GetTransTableFolder(nullptr, path, nullptr);
        folder = path;
        LoadImportTransTable(nullptr);
        LoadExportTransTable(nullptr);
    }
    ~TransTableTest() override {
        LoadImportTransTable(nullptr);
        LoadExportTransTable(nullptr);
        datatest::ClearShown();
    }
    fs::path Table(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        Spit(path, bytes);
        return path;
    }
};

// One line and what the parser must give for it. `present` is 0 when the line has only a from
// token, which means that the byte is dropped. It is what tells "65" from "255\t0", where `to` is
// 0 as well but is a real target.
struct LineCase {
    const char* line;
    int16_t result;
    int from, to, present;
};

TEST(TransTableLine, TokenRules) {
    const LineCase cases[] = {
        {"65", 0, 65, 0, 0},            // a from token alone drops the byte
        {"65\t", 0, 65, 0, 0},          // the trailing TAB is trimmed away
        {"<A>\t$61", 0, 65, 0x61, 1},   // character and hexadecimal tokens
        {"<\t>\t32", 0, 9, 32, 1},      // split at the last TAB
        {"007\t7", 0, 7, 7, 1},         // leading zeros
        {"$41\t<B>xyz", 0, 65, 66, 1},  // bytes after ">" are ignored
        {"  65\t66  ", 0, 65, 66, 1},   // the line is trimmed before the split
        {"255\t0", 0, 255, 0, 1},
        {"65 \t66", -1, 0, 0, 0},       // tokens are not trimmed after the split
        {"65\t 66", -1, 0, 0, 0},
        {"$411", -1, 0, 0, 0},          // three hexadecimal digits
        {"$4G", -1, 0, 0, 0},
        {"$4", -1, 0, 0, 0},
        {"1000", -1, 0, 0, 0},          // four digits
        {"256", -1, 0, 0, 0},
        {"A", -1, 0, 0, 0},
        {"<A", -1, 0, 0, 0},
        {"<AB", -1, 0, 0, 0},
        {"   ", -1, 0, 0, 0},           // blank after trimming
        {" ;65", -1, 0, 0, 0},          // a semicolon after blanks is no comment
    };
    for (const LineCase& c : cases) {
        // 99 is no expected value in the table, so a result that the parser left unwritten would
        // show. Rejected lines must set all three to 0.
        uint8_t from = 99, to = 99, present = 99;
        EXPECT_EQ(ParseTransTableLine(P(c.line), &from, &to, &present), c.result) << c.line;
        EXPECT_EQ(from, c.from) << c.line;
        EXPECT_EQ(to, c.to) << c.line;
        EXPECT_EQ(present, c.present) << c.line;
    }
    uint8_t value = 0;
    // Digits of either case count: f and F give 15 * 16 + 15 = 255. The length is passed
    // separately and includes the "$".
    EXPECT_EQ(ParseHexByteToken(reinterpret_cast<const uint8_t*>("$fF"), 3, &value), 0);
    EXPECT_EQ(value, 255);
    EXPECT_EQ(ParseHexByteToken(reinterpret_cast<const uint8_t*>("#41"), 3, &value), -1);
}

TEST_F(TransTableTest, LoadedTableConvertsInPlaceAndDrops) {
    Table("map.txt", "; comment\r\n65\r\n<b>\t<B>\r\n$63\t100\r\n\r\n66\t67\r\n");
    EXPECT_EQ(LoadImportTransTable(P("map.txt")), 0);
    // Both A's are dropped, b becomes B, c ($63) becomes d (100), B becomes C, and "!" has no
    // entry and stays. The B made from b does not go on to become C, so each byte is looked up
    // once.
    EXPECT_EQ(Import("AbcBA!"), "BdC!");
    // The export table is its own instance.
    std::string out = "AbcB";
    int32_t length = 4;
    ApplyExportTransTable(reinterpret_cast<uint8_t*>(out.data()), &length);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(out, "AbcB");
}

TEST_F(TransTableTest, NoTableEmptyNameAndMissingFile) {
    EXPECT_EQ(LoadImportTransTable(P("")), 0);
    EXPECT_EQ(Import("ABC"), "ABC");
    // A missing file gives 2, while an empty name counts as success. Both leave the text
    // unconverted.
    EXPECT_EQ(LoadImportTransTable(P("absent.txt")), 2);
    EXPECT_EQ(Import("ABC"), "ABC");
    // Comments only, and an empty file, load as the identity.
    Table("comments.txt", ";a\n;b\n");
    EXPECT_EQ(LoadImportTransTable(P("comments.txt")), 0);
    EXPECT_EQ(Import("ABC"), "ABC");
}

TEST_F(TransTableTest, ReloadsOnlyWhenNameOrDateChanges) {
    const fs::path path = Table("t.txt", "65\t66\r\n");
    SetModified(path, 1000000);
    ASSERT_EQ(LoadImportTransTable(P("t.txt")), 0);
    EXPECT_EQ(Import("A"), "B");

    // New contents with the same date are not read again.
    Spit(path, "65\t67\r\n");
    // The date has to be set after the write, because writing the file changes it.
    SetModified(path, 1000000);
    EXPECT_EQ(LoadImportTransTable(P("t.txt")), 0);
    EXPECT_EQ(Import("A"), "B");

    // A new date is.
    SetModified(path, 1000010);
    // The file already holds the 67 mapping from the write above, so the date alone brings about
    // the reload.
    EXPECT_EQ(LoadImportTransTable(P("t.txt")), 0);
    EXPECT_EQ(Import("A"), "C");

    // So is another name, and going back to the first.
    Table("u.txt", "65\t68\r\n");
    EXPECT_EQ(LoadImportTransTable(P("u.txt")), 0);
    EXPECT_EQ(Import("A"), "D");
    EXPECT_EQ(LoadImportTransTable(P("t.txt")), 0);
    EXPECT_EQ(Import("A"), "C");
}

TEST_F(TransTableTest, SyntaxErrorLoadsAsSuccessAndAlertsEachTime) {
    // CR and LF count as separate line ends: the third CR LF line is line 5.
    Table("bad.txt", "65\t66\r\n66\t67\r\n65 \t66\r\n");
    // Name and date are the same in both rounds, yet the second must alert again: a table with an
    // error is not remembered as loaded. The two good lines before the error have no effect
    // either, so "AB" stays as it is.
    for (int round = 0; round < 2; ++round) {
        datatest::ClearShown();
        EXPECT_EQ(LoadImportTransTable(P("bad.txt")), 0);
        EXPECT_EQ(Import("AB"), "AB");
        EXPECT_EQ(datatest::AlertTexts("error alert"),
                  std::vector<std::string>{"The translation table \"bad.txt\" has an error in line 5. It is not used."})
            << round;
    }
    // With LF line ends the line number is the line's own.
    Table("bad2.txt", "65\t66\n\n$1\n");
    datatest::ClearShown();
    EXPECT_EQ(LoadImportTransTable(P("bad2.txt")), 0);
    EXPECT_EQ(datatest::AlertTexts("error alert"),
              std::vector<std::string>{"The translation table \"bad2.txt\" has an error in line 3. It is not used."});
}

// Damaged table files, a row each: what the user is told, and that the
// table then converts nothing (or, for what is no damage, what it does).
TEST_F(TransTableTest, BadTableFiles) {
    // `bytes` is a std::string because row 7 contains a NUL, at which a plain C string would end.
    struct Row {
        int row;
        const char* damage;
        std::string bytes;
        const char* alert;  // empty: none
        const char* importOfAB;
    };
    const Row rows[] = {
        {1, "a token that is no token", "<A>\t<B>\r\nx\t<C>\r\n",
         "The translation table \"bad.txt\" has an error in line 3. It is not used.", "AB"},
        {2, "a hexadecimal token with one digit", "$4\t<B>\n",
         "The translation table \"bad.txt\" has an error in line 1. It is not used.", "AB"},
        {3, "a hexadecimal token with a digit that is none", "$4G\t<B>\n",
         "The translation table \"bad.txt\" has an error in line 1. It is not used.", "AB"},
        {4, "a number past 255", "321\t66\n", "The translation table \"bad.txt\" has an error in line 1. It is not used.",
         "AB"},
        {5, "a character token left open", "<A\t<B>\n",
         "The translation table \"bad.txt\" has an error in line 1. It is not used.", "AB"},
        {6, "three tokens on a line: split at the last tab, the bytes after \">\" ignored", "<A>\t<B>\t<C>\n", "",
         "CB"},
        {7, "a trailing NUL byte, trimmed like a blank: the byte alone is dropped", std::string("<A>\t\0\n", 6), "",
         "B"},
        {8, "a last line without its line end (no damage)", "<A>\t<C>", "", "CB"},
        {9, "an empty file (no damage)", "", "", "AB"},
        {10, "only comments (no damage)", ";<A>\t<C>\r\n;\r\n", "", "AB"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(r.row) + ": " + r.damage);
        // The rows share one file name and may be written within the same tick of the clock.
        // Without this reset, a row could be taken for the table already loaded and not be read.
        LoadImportTransTable(nullptr);
        Table("bad.txt", r.bytes);
        datatest::ClearShown();
        EXPECT_EQ(LoadImportTransTable(P("bad.txt")), 0);
        std::vector<std::string> expected;
        if (*r.alert) expected.push_back(r.alert);
        EXPECT_EQ(datatest::AlertTexts("error alert"), expected);
        EXPECT_EQ(Import("AB"), r.importOfAB);
    }
}

TEST_F(TransTableTest, LongLineIsASyntaxErrorNotAnOverflow) {
    Table("long.txt", std::string(300, '1') + "\r\n");
    EXPECT_EQ(LoadImportTransTable(P("long.txt")), 0);
    EXPECT_EQ(datatest::AlertTexts("error alert"),
              std::vector<std::string>{"The translation table \"long.txt\" has an error in line 1. It is not used."});
}

TEST_F(TransTableTest, NamesThatLeaveTheFolderAreRefused) {
    // A table that would be found one level up.
    Spit(folder.parent_path() / "outside.txt", "65\t66\r\n");
    fs::create_directories(folder / "sub");
    Spit(folder / "sub" / "inner.txt", "65\t66\r\n");
    for (const char* name : {"../outside.txt", "sub/inner.txt", "..", ".", "/etc/hostname"}) {
        // Starts out non-empty to show that a refused name clears the path.
        char path[1024] = "x";
        EXPECT_EQ(GetTransTableFolder(P(name), path, nullptr), 2) << name;
        EXPECT_STREQ(path, "") << name;
        EXPECT_EQ(LoadImportTransTable(P(name)), 2) << name;
        EXPECT_EQ(Import("A"), "A") << name;
    }
    // The explicit length keeps the NUL and the "b" after it, so the name arrives with all three
    // bytes.
    std::string withNul("a\0b", 3);
    EXPECT_EQ(LoadImportTransTable(P(withNul)), 2);
}

TEST_F(TransTableTest, UnreadableTableFailsAndKeepsNothingInForce) {
    // Opening by name alone would not do as a check here, since the name does exist. The result is
    // the same 2 as for a missing file.
    fs::create_directories(folder / "dir.txt");
    // A folder of that name exists but is no table file.
    EXPECT_EQ(LoadImportTransTable(P("dir.txt")), 2);
    EXPECT_EQ(Import("A"), "A");
}

// Starts each test without the table folder. Its path is put together from the plug-in's data
// folder because GetTransTableFolder creates the folder when it is missing, and that would spoil
// the starting state.
class StandardTemplateTest : public ::testing::Test {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {"Corvane"}), false};
    fs::path folder;
    StandardTemplateTest() {
        IDFile corvane;
        GetPlugInDataFolder(&corvane, "");
        folder = fs::path(corvane.GetPath()) / "TransTable";
        fs::remove_all(folder);
    }
};

TEST_F(StandardTemplateTest, WrittenByteExactOnlyWhenTheFolderIsCreated) {
    EXPECT_EQ(EnsureStandardTransTable(0), 0);
    const fs::path file = folder / "Standard Template.txt";
    const std::string bytes = Slurp(file);
    EXPECT_EQ(bytes, Slurp(fs::path(LINKS_FIXTURE_DIR) / "Standard Template.txt"));
    // 22 comment lines and 256 mappings, each ending in CR LF.
    std::size_t lines = 0;
    // Searching on from `at + 2` steps over the pair just found, so each CR LF counts once.
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    EXPECT_EQ(lines, 22u + 256u);
    // The last mapping is 9 bytes long: 3 + 1 + 3 and the CR LF.
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "255\t255\r\n");

    // The template is the identity.
    datatest::ClearShown();
    EXPECT_EQ(LoadImportTransTable(P("Standard Template.txt")), 0);
    EXPECT_TRUE(datatest::Alerts().empty());
    // Every byte value once, NUL included. An entry that was missing its target would shorten the
    // result, and a wrong one would change it.
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    EXPECT_EQ(Import(all), all);
    // This fixture has no destructor to reset the table, so the test does it.
    LoadImportTransTable(nullptr);

    // An existing folder never gets it back.
    fs::remove(file);
    EXPECT_EQ(EnsureStandardTransTable(0), 0);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(StandardTemplateTest, IncomingStatusPassesThroughUntouched) {
    // A status other than 0 is handed back, and the work is skipped: not even the folder is made.
    EXPECT_EQ(EnsureStandardTransTable(42), 42);
    EXPECT_FALSE(fs::exists(folder));
    int16_t created = 0;
    char path[1024];
    // The first call creates the folder and sets `created` to 1. The second finds it there and
    // must set the flag back to 0.
    EXPECT_EQ(GetTransTableFolder(nullptr, path, &created), 0);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(GetTransTableFolder(nullptr, path, &created), 0);
    EXPECT_EQ(created, 0);
}

// Takes `roaming` from OwnFolders and has no host member, because the test starts the host itself,
// twice.
class StartUpTemplate : public ::testing::Test, protected datatest::OwnFolders {};

TEST_F(StartUpTemplate, TheFirstStartWritesItAndNoLaterStartBringsItBack) {
    const fs::path file = roaming / "Brenmoor" / "Corvane" / "TransTable" / "Standard Template.txt";
    // Creating and deleting the host runs one complete start and shutdown. The template must come
    // from that alone, as nothing here calls EnsureStandardTransTable.
    delete new hosttest::TestHost(hosttest::Only(hosttest::PlugInFolder(), {"Corvane"}));
    EXPECT_EQ(Slurp(file), Slurp(fs::path(LINKS_FIXTURE_DIR) / "Standard Template.txt"));
    fs::remove(file);
    delete new hosttest::TestHost(hosttest::Only(hosttest::PlugInFolder(), {"Corvane"}));
    EXPECT_FALSE(fs::exists(file));
    // The second start must leave the folder in place, just without the template.
    EXPECT_TRUE(fs::is_directory(file.parent_path()));
}

}  // namespace
