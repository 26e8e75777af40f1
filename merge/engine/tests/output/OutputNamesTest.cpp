// Output file names for the drivers and the plug-in's work folders.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/prefs/AppPrefs.h"
#include "engine/state/job/OutputFileNames.h"
#include "memory/Pointers.h"
#include "records/tests/DataFolderSupport.h"

namespace {

namespace fs = std::filesystem;

// Stores text as a Pascal string: one length byte, then the characters with no ending zero, so
// "Job" becomes 3, J, o, b. The length must fit a byte, so the text may be at most 255 bytes, and
// the field needs one byte more than the text.
void SetPStr(unsigned char* field, const std::string& text) {
    field[0] = static_cast<unsigned char>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}
std::string PStr(const unsigned char* field) { return std::string(reinterpret_cast<const char*>(field + 1), field[0]); }

// The tests write straight into the global preferences. Setting the defaults before and after a
// test keeps one test's separator, mode or extension table from reaching the next.
class OutputNames : public ::testing::Test {
protected:
    OutputNames() { SetDefaultAppPrefs(false); }
    ~OutputNames() override { SetDefaultAppPrefs(false); }
};

// Mode 1 puts the parts a and b before the name and mode 2 puts them after it. A hyphen joins the
// parts when both have text, and the separator stands even before an empty name: "Job" with format
// 3 gives "Job_.pdf". Path characters are dropped, so "a/b" becomes "ab".
TEST_F(OutputNames, SeparatorModesPartsAndExtensions) {
    struct Case {
        int row;
        int16_t mode;
        const char* separator;
        int32_t format;
        const char* a;
        const char* b;
        const char* name;
        const char* expected;
        int16_t status;
    } const cases[] = {
        {1, 1, "_", 3, "Job", "", "", "Job_.pdf", 0},
        {2, 1, "_", 0, "Job", "12", "out", "Job-12_out", 0},
        {3, 2, "_", 0, "Job", "12", "out", "out_Job-12", 0},
        {4, 2, "_", 2, "", "12", "out", "out_12.eps", 0},
        {5, 0, "_", 4, "Job", "12", "out", "out.ps", 0},         // other modes leave the name
        {6, 1, "_", 6, "Job", "", "x", "Job_x", 0},              // the free entry: nothing appended
        {7, 1, "~~~~", 0, "a", "", "", "a~~~", 0},               // separator: at most 3 characters
        {8, 1, "_", 0, "../../etc", "C:\\win", "pass\twd", "etc-win_passwd", 0},
        {9, 2, "/", 0, "a/b", "c:d", "x|y*z?", "xyzab-d", 0},  // the separator too; "c:" a drive
        {10, 1, "_", 0, "..", "...", "", "._", 0},
    };
    for (const Case& c : cases) {
        AppPrefs().outputNameSeparatorMode = c.mode;
        SetPStr(AppPrefs().outputNameSeparator, std::string(c.separator).substr(0, 3));
        // The characters were cut to three above, but the length byte now claims four for "~~~~".
        // The expected "a~~~" shows that the reader limits the length itself and does not trust
        // the byte.
        if (std::strlen(c.separator) > 3) AppPrefs().outputNameSeparator[0] = static_cast<uint8_t>(std::strlen(c.separator));
        PStr255 a, b, name;
        SetPStr(a, c.a);
        SetPStr(b, c.b);
        SetPStr(name, c.name);
        // The name is both input and output: the finished file name replaces it, so the text check
        // must come after the call.
        EXPECT_EQ(MakeOutputFileName(c.format, a, b, name), c.status) << "row " << c.row;
        EXPECT_EQ(PStr(name), c.expected) << "row " << c.row;
        SetDefaultAppPrefs(false);
    }
    EXPECT_EQ(MakeOutputFileName(3, nullptr, nullptr, nullptr), 1);
}

TEST_F(OutputNames, ExtensionTableSearchAndItsBounds) {
    // An entry takes 12 bytes: a 4-byte format code, then the extension as a Pascal string at
    // offset 4. Codes 100 to 109 overwrite the ten entries, so a search for format 3 finds
    // nothing.
    uint8_t* table = AppPrefs().outputExtensions;
    // Ten foreign codes: nothing appended, 1.
    for (int i = 0; i < 10; ++i) {
        const int32_t code = 100 + i;
        std::memcpy(table + 12 * i, &code, 4);
        SetPStr(table + 12 * i + 4, ".x");
    }
    // Mode 0 leaves the parts out, so the results below show the extension step alone, and null
    // parts are accepted.
    AppPrefs().outputNameSeparatorMode = 0;
    PStr255 name;
    SetPStr(name, "doc");
    EXPECT_EQ(MakeOutputFileName(3, nullptr, nullptr, name), 1);
    EXPECT_EQ(PStr(name), "doc");
    // An over-long extension gives at most 5 characters.
    SetPStr(table + 12 * 4 + 4, ".abcdefg");
    EXPECT_EQ(MakeOutputFileName(104, nullptr, nullptr, name), 0);
    EXPECT_EQ(PStr(name), "doc.abcd");
    // The result is cut to 255 bytes.
    AppPrefs().outputNameSeparatorMode = 2;
    PStr255 a;
    SetPStr(a, std::string(255, 'a'));
    SetPStr(name, std::string(200, 'n'));
    EXPECT_EQ(MakeOutputFileName(100, a, nullptr, name), 0);
    EXPECT_EQ(name[0], 255);
    // 200 characters of name, 1 of separator and 54 of the part make 255. The extension of code
    // 100 no longer fits and is lost.
    EXPECT_EQ(PStr(name), std::string(200, 'n') + "_" + std::string(54, 'a'));
}

// Base classes are built before members, so the test's own folders exist when the host starts and
// outlast it.
class WorkFolders : public ::testing::Test, protected datatest::OwnFolders {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};  // pointer memory
};

TEST_F(WorkFolders, DataFoldersLieUnderTheMakerFolderAndAreEmptiedNotRemoved) {
    char* path = nullptr;
    // The call creates the folder as well as naming it. The path comes back in a pointer block
    // that the caller must release with DisposePtr.
    ASSERT_EQ(GetTempFilesPath("TempFiles", &path), 0);
    ASSERT_NE(path, nullptr);
    const fs::path temp = roaming / "Brenmoor/Corvane/TempFiles";
    EXPECT_EQ(std::string(path), temp.string());
    EXPECT_TRUE(fs::is_directory(temp));
    DisposePtr(path);

    // Files, subfolders, and links that lead outside: the links go, their
    // targets stay.
    const fs::path outside = own / "outside";
    fs::create_directories(outside / "keep");
    datatest::WriteText(outside / "keep/file", "precious");
    fs::create_directories(temp / "sub/deeper");
    datatest::WriteText(temp / "sub/deeper/a", "a");
    datatest::WriteText(temp / "b", "b");
    // If clearing followed this link, it would delete the file in "keep", which is read again
    // after the call.
    fs::create_directory_symlink(outside / "keep", temp / "linkdir");
    fs::create_symlink(outside / "keep/file", temp / "linkfile");
    EXPECT_EQ(ClearPlugInDataFolder("TempFiles"), 0);
    EXPECT_TRUE(fs::is_directory(temp));
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(datatest::ReadText(outside / "keep/file"), "precious");

    // Names that are no plain folder name are refused.
    for (const char* bad : std::initializer_list<const char*>{"", "..", ".", "../Config", "a/b", "/tmp", nullptr}) {
        EXPECT_EQ(ClearPlugInDataFolder(bad), 1) << (bad ? bad : "null");
        EXPECT_EQ(GetTempFilesPath(bad, &path), 1) << (bad ? bad : "null");
    }
    // A data folder that is itself a link to elsewhere is refused.
    fs::create_directory_symlink(outside, roaming / "Brenmoor/Corvane/Linked");
    EXPECT_EQ(ClearPlugInDataFolder("Linked"), 1);
    EXPECT_TRUE(fs::exists(outside / "keep/file"));
}

}  // namespace
