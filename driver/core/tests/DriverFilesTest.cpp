// The driver's file-name rules and file operations.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DriverFileNames.h"
#include "DriverFiles.h"
#include "ReadOnlyFolders.h"
#include "DriverTestSupport.h"

namespace fs = std::filesystem;
using drivertest::SetP;
using drivertest::Str;

namespace {

// Each test gets an empty folder of its own. The process id keeps test processes running at the
// same time apart, and removing the folder first clears what an earlier run with the same id left
// behind.
fs::path Scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("cvpd-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next call sees the whole text. An existing file is truncated.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The check has to run before the sanitizer, which edits the name in place. Only the first
// offending character is reported: "a.b c/d" yields the dot, not the slash. A dot turns into a
// dash, while the other refused characters turn into underscores, one for one.
TEST(DriverFileNames, SanitizeAndCheckTable) {
    struct Case {
        int row;
        const char* name;
        const char* sanitized;
        bool ok;
        const char* offending;
    } cases[] = {
        {1, "a.b c/d", "a-b_c_d", false, "."},
        {2, "a.b", "a-b", false, "."},
        {3, "plain-name_1", "plain-name_1", true, ""},
        {4, "x:y\\z|~^", "x_y_z___", false, ":"},
        {5, "tab\there", "tab_here", false, "\t"},
        {6, "caf\xe9", "caf\xe9", true, ""},  // bytes of 128 and above stay
    };
    for (const Case& c : cases) {
        PStr255 name, bad;
        SetP(name, c.name);
        // A zero length byte makes this an empty string, so a row that passes the check compares
        // with "" and not with uninitialized bytes.
        bad[0] = 0;
        EXPECT_EQ(CheckPStrNameChars(name, bad), c.ok) << "row " << c.row;
        EXPECT_EQ(Str(bad), c.offending) << "row " << c.row;
        SanitizeFileName(name);
        EXPECT_EQ(Str(name), c.sanitized) << "row " << c.row;
        // The second argument may be null when the offending character is not wanted. Rows 4 to 6
        // expect no dash, so their sanitized names have to pass the check.
        EXPECT_TRUE(CheckPStrNameChars(name, nullptr) || std::string(c.sanitized).find('-') != std::string::npos)
            << "row " << c.row;
    }
}

// In row 1 the outer spaces go, the two leading dots and the last dot become underscores, and the
// colon and question mark are dropped. In row 3 the slashes vanish but only the first two dots
// change. Device names get an underscore in front, in either case and even with an extension. Row
// 4 splits its literal because "\x01b" would be read as one hex escape.
TEST(DriverFileNames, CleanNameTextTable) {
    struct Case {
        int row;
        const char* in;
        const char* out;
    } cases[] = {
        {1, "  ..Report: May?.  ", "__Report May_"},
        {2, "   ", ""},
        {3, "../../etc/passwd", "__..etcpasswd"},  // one component: no separator, no leading dot
        {4, "a\x01" "b", "ab"},
        {5, "CON", "_CON"},
        {6, "lpt1.pdf", "_lpt1.pdf"},
        {7, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        CleanNameText(text);
        EXPECT_EQ(text, c.out) << "row " << c.row;
        EXPECT_EQ(text.find('/'), std::string::npos) << "row " << c.row;
    }
}

// The extension comes first, brings its own dot and replaces only what follows the last dot, so
// "a.b.pdf" keeps "a.b". A name without a dot gets it appended.
TEST(DriverFileNames, ReplacePStrExtension) {
    PStr255 name, ext;
    SetP(ext, ".ppml");
    SetP(name, "a.b.pdf");
    ReplacePStrExtension(ext, name);
    EXPECT_EQ(Str(name), "a.b.ppml");
    SetP(name, "plain");
    ReplacePStrExtension(ext, name);
    EXPECT_EQ(Str(name), "plain.ppml");
}

// The name is the base, the start time as eight hex digits, the counter and the extension. Here 33
// letters are cut to 26, followed by "5f00abcd", "7" and ".pdf".
TEST(DriverFileNames, MakeTempOutputPathCutsTheBaseToItsBudget) {
    const fs::path dir = Scratch("temp-names");
    // The counter is shared by the whole process, so it is set here to make the expected names
    // exact.
    TempNameCounter() = 7;
    TempNameParts parts;
    parts.folder = dir.string();
    parts.baseName = std::string(33, 'b');
    parts.startTime = 0x5f00abcd;
    Write(dir / (std::string(26, 'b') + "5f00abcd7.pdf"), "old");
    const std::string path = MakeTempOutputPath(parts);
    EXPECT_EQ(path, (dir / (std::string(26, 'b') + "5f00abcd7.pdf")).string());
    EXPECT_FALSE(fs::exists(path)) << "an old file of the name is deleted";
    EXPECT_EQ(TempNameCounter(), 8u);

    // The second call uses the 8 that the first one left in the counter. Kind 2 puts "_P" before
    // it, and the slash in the base becomes an underscore, so the file stays directly in the
    // folder.
    parts.kind = 2;
    parts.extension = "ps";
    parts.baseName = "a/b";
    EXPECT_EQ(fs::path(MakeTempOutputPath(parts)).filename().string(), "a_b5f00abcd_P8.ps");
}

// Copying a file onto itself returns -1 and sets the flag without touching the contents; opening
// it for writing would have emptied it.
TEST(DriverFiles, CopyFileToTable) {
    const fs::path dir = Scratch("copy");
    Write(dir / "src", "hello");
    bool same = false;
    EXPECT_EQ(CopyFileTo((dir / "src").string(), (dir / "src").string(), &same, false, nullptr, 0), -1);
    EXPECT_TRUE(same);
    EXPECT_EQ(Read(dir / "src"), "hello");

    Write(dir / "dst", "older and longer");
    same = false;
    // Three bytes are fewer than the five of "hello", so the copy needs more than one pass. The
    // other calls pass no buffer and a size of 0, which is accepted too.
    unsigned char buffer[3];
    EXPECT_EQ(CopyFileTo((dir / "src").string(), (dir / "dst").string(), &same, false, buffer, sizeof buffer), 0);
    EXPECT_FALSE(same);
    EXPECT_EQ(Read(dir / "dst"), "hello");
    // The fourth argument selects appending: "hello" is added to the "hello" already there instead
    // of replacing it.
    EXPECT_EQ(CopyFileTo((dir / "src").string(), (dir / "dst").string(), &same, true, nullptr, 0), 0);
    EXPECT_EQ(Read(dir / "dst"), "hellohello");
}

TEST(DriverFiles, AppendErrorLeavesTheDestinationAtItsLength) {
    const fs::path dir = Scratch("append-error");
    Write(dir / "dst", "keep");
    fs::create_directory(dir / "folder");  // reading a folder fails after open
    bool same = false;
    EXPECT_NE(CopyFileTo((dir / "folder").string(), (dir / "dst").string(), &same, true, nullptr, 0), 0);
    EXPECT_EQ(Read(dir / "dst"), "keep");
    EXPECT_NE(CopyFileTo((dir / "folder").string(), (dir / "new").string(), &same, false, nullptr, 0), 0);
    EXPECT_FALSE(fs::exists(dir / "new")) << "a destination this call created goes";
}

// Links are removed as entries of the folder and their targets stay. With these flags nested
// folders are emptied and removed too, but the folder itself remains.
TEST(DriverFiles, ClearFolderNeverFollowsALink) {
    const fs::path dir = Scratch("clear");
    const fs::path outside = Scratch("clear-outside");
    Write(outside / "precious", "x");
    fs::create_directories(dir / "sub/deeper");
    Write(dir / "a", "1");
    Write(dir / "sub/deeper/b", "2");
    fs::create_directory_symlink(outside, dir / "link");
    fs::create_symlink(outside / "precious", dir / "filelink");
    EXPECT_EQ(ClearFolder(dir.string(), false, true), 0);
    EXPECT_TRUE(fs::exists(dir));
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(Read(outside / "precious"), "x");
    EXPECT_EQ(ClearFolder("", true, true), 0);
}

TEST(DriverFiles, TestFolderWritable) {
    const fs::path dir = Scratch("writable");
    // The odd start value shows that success writes 0 into the error instead of leaving it alone.
    int32_t error = -5;
    EXPECT_TRUE(TestFolderWritable(dir.string(), &error));
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(fs::exists(dir / "KVTTestFile.txt"));
    EXPECT_FALSE(TestFolderWritable((dir / "missing").string(), &error));
    EXPECT_EQ(error, ENOENT);
    // A leftover test "file" that cannot be deleted: false, and nothing is created.
    fs::create_directories(dir / "KVTTestFile.txt" / "inside");
    EXPECT_FALSE(TestFolderWritable(dir.string(), &error));
    EXPECT_NE(error, 0);
    EXPECT_TRUE(fs::exists(dir / "KVTTestFile.txt" / "inside"));
    // The obstacle has to go before the next step, or the call could fail because of it and not
    // because of the folder's mode.
    fs::remove_all(dir / "KVTTestFile.txt");
    ::chmod(dir.c_str(), 0555);
    {
        // The inner block ends the guard's life before the folder's mode is restored below.
        hosttest::ReadOnlyFolders guard;
        if (!guard.Hold(dir.string())) {
            ::chmod(dir.c_str(), 0755);
            // The skip returns from the test at once, so the mode is restored before it; the last
            // line of the test is not reached on this path.
            GTEST_SKIP() << "this process writes into read-only folders (root's override cannot be lowered)";
        }
        EXPECT_FALSE(TestFolderWritable(dir.string(), &error));
        EXPECT_EQ(error, EACCES);
    }
    ::chmod(dir.c_str(), 0755);
}

// Case still counts: "B" and "b" are different paths.
TEST(DriverFiles, SamePathIgnoresOneTrailingSeparator) {
    EXPECT_TRUE(SamePath("/a/b/", "/a/b"));
    EXPECT_FALSE(SamePath("/a/B", "/a/b"));
}

// The size obtained comes back through the pointer and may lie anywhere from 100000 to 8388608
// bytes. The caller owns the block and releases it with free.
TEST(DriverFiles, JobMemoryIsCappedAtEightMiB) {
    std::size_t size = 0;
    unsigned char* block = AllocateJobMemory(&size);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(size, 100000u);
    EXPECT_LE(size, 8u << 20);
    std::free(block);
}
