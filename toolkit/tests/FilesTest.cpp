// The status-passing file layer, path strings and heap paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolkitTestSupport.h"
#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "files/FileQueries.h"
#include "files/FolderChooser.h"
#include "files/HeapPaths.h"
#include "files/PathStrings.h"

namespace fs = std::filesystem;

// The file layer's system calls pass through here (the test links with
// --wrap=read and --wrap=write), so a test can see each chunk asked for.
namespace {
// The tests drive the file layer on real files and check its status, its error word and what is
// left on disk. Reads and writes pass through two wrappers that record each chunk for one watched
// descriptor, so a test sets the descriptor just before a call and resets it right after. The file
// fixture gives each test an empty folder and clears the shared recording at the end. The path
// tests below it need no files, and the heap path test follows memory through the session's block
// count.
struct Chunk {
    size_t asked;
    ssize_t got;
};
// No open file has the descriptor -1, so this value switches the recording off.
int gWatched = -1;
// The list keeps growing until the fixture's TearDown. A test that watches two calls would find
// the chunks of both.
std::vector<Chunk> gChunks;
}  // namespace

// The linker option sends calls of read to __wrap_read and binds the name __real_read to the
// system's function. Both need C linkage, as the linker matches plain names.
extern "C" ssize_t __real_read(int fd, void* buffer, size_t count);
extern "C" ssize_t __real_write(int fd, const void* buffer, size_t count);
extern "C" ssize_t __wrap_read(int fd, void* buffer, size_t count) {
    const ssize_t got = __real_read(fd, buffer, count);
    // The entry is made after the real call, so it holds both the size asked for and the answer,
    // including the 0 at the end of a file.
    if (fd == gWatched) gChunks.push_back({count, got});
    return got;
}
extern "C" ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
    const ssize_t got = __real_write(fd, buffer, count);
    // Only the watched descriptor is recorded, so output from the test program itself doesn't mix
    // in.
    if (fd == gWatched) gChunks.push_back({count, got});
    return got;
}

namespace {

class Files : public toolkittest::WithSession {
protected:
    // HOME must be set in the environment, since a path can't be made from a null pointer.
    fs::path dir = fs::path(std::getenv("HOME")) / "files";
    void SetUp() override {
        // Files left by an earlier test or a stopped run go first, because several tests check
        // that a name does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A failed ASSERT leaves a test at once, perhaps while a descriptor is still watched.
        // Resetting here keeps that from reaching the next test.
        gWatched = -1;
        gChunks.clear();
        WithSession::TearDown();
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& contents) const {
        // The stream is a temporary, so it is closed at the end of the statement and the contents
        // are in the file when the method returns. Existing contents are replaced.
        std::ofstream(dir / name, std::ios::binary) << contents;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        // A file that can't be opened reads as an empty string, so a test has to check separately
        // whether it exists.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The bytes 0xFF and 0xFE never occur in UTF-8, so a path with this name can't be converted.
const std::string kInvalidUTF8 = "\xFF\xFE.txt";

// The first character goes into the highest byte: \"TEXT\" becomes 0x54455854. The parameter
// accepts only literals of four characters and the terminator, and the unsigned casts keep high
// characters from spreading their sign.
constexpr uint32_t Code(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]);
}

// Callers can chain calls and check the status once at the end, because a call that receives a
// failure hands it on and leaves files and outputs alone. The outputs start with odd values so
// that any write would show.
TEST_F(Files, ANonZeroIncomingStatusPassesThroughAndNothingHappens) {
    Write("a.txt", "hello");
    int16_t fd = 99;
    int16_t error = 55;
    int32_t count = 5;
    char buffer[8] = {};
    const FileStatus incoming = -5;
    EXPECT_EQ(OpenFile(Path("a.txt").c_str(), 1, &fd, &error, incoming), incoming);
    EXPECT_EQ(fd, 99);
    EXPECT_EQ(error, 55);
    EXPECT_EQ(CreateFileWithType(Path("new.txt").c_str(), Code("ttxt"), Code("TEXT"), &error, incoming), incoming);
    EXPECT_FALSE(fs::exists(dir / "new.txt"));

    // The file is really opened with status 0, so that the calls below would succeed if they
    // ignored the incoming status.
    ASSERT_EQ(OpenFile(Path("a.txt").c_str(), 1, &fd, &error, 0), 0);
    EXPECT_EQ(ReadFile(fd, buffer, &count, &error, incoming), incoming);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(error, 0);
    // The successful open set the error word to 0, so it needs a telling value again.
    error = 55;
    EXPECT_EQ(WriteFile(fd, "x", &count, &error, incoming), incoming);
    int32_t value = 123;
    EXPECT_EQ(GetFilePos(fd, &value, &error, incoming), incoming);
    EXPECT_EQ(SetFilePos(fd, 0, 2, &error, incoming), incoming);
    EXPECT_EQ(GetFileEOF(fd, &value, &error, incoming), incoming);
    EXPECT_EQ(SetFileEOF(fd, 0, &error, incoming), incoming);
    EXPECT_EQ(PassFileStatus(fd, nullptr, &error, incoming), incoming);
    EXPECT_EQ(value, 123);
    EXPECT_EQ(error, 55);
    CloseFile(fd);
    // Neither the write nor the new size reached the file.
    EXPECT_EQ(Read("a.txt"), "hello");
    EXPECT_EQ(RenameFile(Path("a.txt").c_str(), Path("b.txt").c_str(), incoming), incoming);
    EXPECT_TRUE(fs::exists(dir / "a.txt"));
}

// Reaching the end isn't a failure: the status stays 0, the count tells how much was read and the
// error word is -1. A caller that needs all its bytes must look at the count.
TEST_F(Files, ReadingPastTheEndReadsInChunksAndReportsTheEnd) {
    Write("big.bin", std::string(70000, 'r'));
    int16_t fd = -1;
    int16_t error = 0;
    ASSERT_EQ(OpenFile(Path("big.bin").c_str(), 1, &fd, &error, 0), 0);
    std::vector<char> buffer(100000);
    int32_t count = 100000;
    gWatched = fd;
    EXPECT_EQ(ReadFile(fd, buffer.data(), &count, &error, 0), 0);
    gWatched = -1;
    EXPECT_EQ(count, 70000);
    EXPECT_EQ(error, -1);
    // Of the 70000 bytes the first chunk brings 65534 and the second the remaining 4466. Only a
    // third read that answers 0 shows that the file has ended.
    ASSERT_EQ(gChunks.size(), 3u);
    EXPECT_EQ(gChunks[0].asked, 65534u);
    EXPECT_EQ(gChunks[0].got, 65534);
    EXPECT_EQ(gChunks[1].got, 4466);
    EXPECT_EQ(gChunks[2].got, 0);
    for (const auto& chunk : gChunks) EXPECT_LT(chunk.asked, 65535u);
    CloseFile(fd);
}

// The steps build on each other: the file is written, its position moved, its size cut and at last
// the closed descriptor used again.
TEST_F(Files, WritesPositionsAndSizes) {
    int16_t error = 0;
    ASSERT_EQ(CreateFileWithType(Path("w.bin").c_str(), Code("VnXt"), Code("BINA"), &error, 0), 0);
    // Creating never replaces a file that is already there.
    EXPECT_EQ(CreateFileWithType(Path("w.bin").c_str(), Code("VnXt"), Code("BINA"), &error, 0), kFileCreateFailed);
    EXPECT_EQ(error, EEXIST);
    // A null path counts as nothing to do and not as an error.
    EXPECT_EQ(CreateFileWithType(nullptr, 0, 0, &error, 0), 0);

    int16_t fd = -1;
    ASSERT_EQ(OpenFile(Path("w.bin").c_str(), 0, &fd, &error, 0), 0);
    const std::string data(200000, 'w');
    int32_t count = static_cast<int32_t>(data.size());
    gWatched = fd;
    EXPECT_EQ(WriteFile(fd, data.data(), &count, &error, 0), 0);
    gWatched = -1;
    EXPECT_EQ(count, 200000);
    ASSERT_EQ(gChunks.size(), 4u);
    EXPECT_EQ(gChunks[0].asked, 65534u);
    // Three full chunks make 196602 bytes, so the fourth asks for the last 3398.
    EXPECT_EQ(gChunks[3].asked, 200000u - 3 * 65534u);

    int32_t value = 0;
    // Mode 1 counts from the start of the file, 2 from its end and 3 from the current position:
    // 200000 - 5 is 199995, and 95 less is 199900.
    EXPECT_EQ(SetFilePos(fd, 1, 10, &error, 0), 0);
    EXPECT_EQ(GetFileEOF(fd, &value, &error, 0), 0);
    EXPECT_EQ(value, 200000);
    EXPECT_EQ(GetFilePos(fd, &value, &error, 0), 0);
    EXPECT_EQ(value, 10) << "reading the end keeps the position";
    EXPECT_EQ(SetFilePos(fd, 2, -5, &error, 0), 0);
    EXPECT_EQ(GetFilePos(fd, &value, &error, 0), 0);
    EXPECT_EQ(value, 199995);
    EXPECT_EQ(SetFilePos(fd, 3, -95, &error, 0), 0);
    EXPECT_EQ(GetFilePos(fd, &value, &error, 0), 0);
    EXPECT_EQ(value, 199900);

    error = 5;
    // The status alone shows this failure, because no system call was made that could give an
    // error number.
    EXPECT_EQ(SetFilePos(fd, 4, 0, &error, 0), kFileSetPosFailed);
    EXPECT_EQ(error, 0) << "an unknown mode leaves the error word cleared";
    // Here the mode is known but the place lies before the start, so the system's own error comes
    // through.
    EXPECT_EQ(SetFilePos(fd, 0, -1, &error, 0), kFileSetPosFailed);
    EXPECT_EQ(error, EINVAL);

    // Setting the end shortens the file from 200000 to 100 bytes, and the size on disk confirms it
    // after closing.
    EXPECT_EQ(SetFileEOF(fd, 100, &error, 0), 0);
    EXPECT_EQ(GetFileEOF(fd, &value, &error, 0), 0);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(SetFileEOF(0, 5, &error, 0), 0) << "descriptor 0 is no file";
    CloseFile(fd);
    EXPECT_EQ(fs::file_size(dir / "w.bin"), 100u);

    // The variable still holds the old number after closing. No file is opened in between, so the
    // number stays invalid and each call fails with its own status.
    EXPECT_EQ(GetFilePos(fd, &value, &error, 0), kFileGetPosFailed);
    EXPECT_EQ(error, EBADF);
    count = 1;
    char c;
    EXPECT_EQ(ReadFile(fd, &c, &count, &error, 0), kFileReadFailed);
    EXPECT_EQ(error, EBADF);
    // After a failed read the count is 0, so it must be set again before the next call.
    EXPECT_EQ(count, 0);
    count = 1;
    EXPECT_EQ(WriteFile(fd, "x", &count, &error, 0), kFileWriteFailed);
    EXPECT_EQ(GetFileEOF(fd, &value, &error, 0), kFileEOFUnreadable);
    EXPECT_EQ(SetFileEOF(fd, 1, &error, 0), kFileSetSizeFailed);
}

TEST_F(Files, OpeningChoosesTheAccessAndNeverCreates) {
    int16_t fd = 7;
    int16_t error = 0;
    EXPECT_EQ(OpenFile(Path("missing").c_str(), 0, &fd, &error, 0), kFileOpenFailed);
    // A failed open writes -1 over the old descriptor, unlike an open that is skipped because of
    // an incoming status.
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    Write("r.txt", "data");
    ASSERT_EQ(OpenFile(Path("r.txt").c_str(), 1, &fd, &error, 0), 0);
    int32_t count = 1;
    EXPECT_EQ(WriteFile(fd, "x", &count, &error, 0), kFileWriteFailed) << "permission 1 is read-only";
    CloseFile(fd);
    // The same file is opened for writing only. One byte is written at the start, which changes
    // \"data\" to \"Data\" and keeps the other three.
    ASSERT_EQ(OpenFile(Path("r.txt").c_str(), 2, &fd, &error, 0), 0);
    char c;
    count = 1;
    EXPECT_EQ(ReadFile(fd, &c, &count, &error, 0), kFileReadFailed) << "permission 2 is write-only";
    count = 1;
    EXPECT_EQ(WriteFile(fd, "D", &count, &error, 0), 0);
    CloseFile(fd);
    EXPECT_EQ(Read("r.txt"), "Data") << "opening does not shorten the file";
    EXPECT_EQ(OpenFile(nullptr, 0, &fd, &error, 0), 0);
}

// A path that isn't valid UTF-8 fails with the status the call uses for its other failures. The
// more exact reason, EILSEQ, is found only in the error word.
TEST_F(Files, PathsThatAreNotUTF8FailWithTheCallsOwnStatus) {
    const std::string bad = Path(kInvalidUTF8);
    int16_t fd = 5;
    int16_t error = 0;
    EXPECT_EQ(OpenFile(bad.c_str(), 0, &fd, &error, 0), kFileOpenFailed);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(error, EILSEQ);
    EXPECT_EQ(CreateFileWithType(bad.c_str(), 0, 0, &error, 0), kFileCreateFailed);
    EXPECT_EQ(error, EILSEQ);
    EXPECT_EQ(DeleteFile(bad.c_str(), &error, 0), kFileDeleteFailed);
    Write("a.txt", "a");
    // The first path is good and only the second is bad, so this shows that nothing is moved
    // before both are known to be usable.
    EXPECT_EQ(RenameFile(Path("a.txt").c_str(), bad.c_str(), 0), kFileExchangeFailed);
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_FALSE(FileExists(bad.c_str()));
    uint32_t date = 0;
    EXPECT_EQ(GetFileModDate(bad.c_str(), &date), -1);
    EXPECT_EQ(OpenFileReadOnlyChecked(bad.c_str(), &error), 0);
    EXPECT_EQ(error, EILSEQ);
    std::vector<std::string> names;
    // The folder is listed because a file made under a changed name would escape a check for the
    // bad name itself.
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"a.txt"}) << "nothing was created under the bad name";
}

// Deleting is clean-up, so it takes place even after an earlier failure, and the incoming status
// is then returned unchanged.
TEST_F(Files, DeleteAlwaysDeletes) {
    Write("t.tmp", "x");
    int16_t error = 9;
    EXPECT_EQ(DeleteFile(Path("t.tmp").c_str(), &error, -5), -5);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(fs::exists(dir / "t.tmp"));
    // A file that is already gone counts as deleted: the status is 0, and only the error word
    // tells with 2, which is ENOENT.
    EXPECT_EQ(DeleteFile(Path("t.tmp").c_str(), &error, 0), 0);
    EXPECT_EQ(error, 2);
    EXPECT_EQ(DeleteFile(Path("t.tmp").c_str(), &error, -6), -6);
    EXPECT_EQ(error, 2);
    fs::create_directories(dir / "sub");
    // A folder is refused and stays where it is.
    EXPECT_EQ(DeleteFile(Path("sub").c_str(), &error, 0), kFileDeleteFailed);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(DeleteFile(nullptr, &error, -3), -3);
}

// The contents change places by way of a third name, NW072548.TMP, in the same folder. That name
// must be free, so a file left under it is removed first.
TEST_F(Files, RenameExchangesTwoFilesAndPutsNamesBackOnFailure) {
    Write("first", "one");
    Write("second", "two");
    Write("NW072548.TMP", "stale");
    EXPECT_EQ(RenameFile(Path("first").c_str(), Path("second").c_str(), 0), 0);
    EXPECT_EQ(Read("first"), "two");
    EXPECT_EQ(Read("second"), "one");
    EXPECT_FALSE(fs::exists(dir / "NW072548.TMP")) << "an old exchange file is removed";

    // The first file has already been moved aside when the missing second one is noticed, so it
    // has to be moved back.
    EXPECT_EQ(RenameFile(Path("first").c_str(), Path("absent").c_str(), 0), kFileExchangeFailed);
    EXPECT_EQ(Read("first"), "two") << "the first file gets its name back";
    EXPECT_FALSE(fs::exists(dir / "absent"));
    EXPECT_FALSE(fs::exists(dir / "NW072548.TMP"));

    // The missing file is now the first one, and the existing file must come through unchanged.
    EXPECT_EQ(RenameFile(Path("absent").c_str(), Path("first").c_str(), 0), kFileExchangeFailed);
    EXPECT_EQ(Read("first"), "two");
    EXPECT_EQ(RenameFile(nullptr, Path("first").c_str(), 0), 0);
}

TEST_F(Files, QueriesAboutFiles) {
    Write("q.txt", std::string(1234, 'q'));
    fs::create_directories(dir / "folder");
    EXPECT_TRUE(FileExists(Path("q.txt").c_str()));
    // A folder isn't a file for this check, although something with that name exists.
    EXPECT_FALSE(FileExists(Path("folder").c_str()));
    EXPECT_FALSE(FileExists(Path("none").c_str()));
    EXPECT_FALSE(FileExists(nullptr));

    uint32_t date = 0;
    EXPECT_EQ(GetFileModDate(Path("q.txt").c_str(), &date), 0);
    EXPECT_NE(date, 0u);
    // All three failing calls share this variable, so one check at the end covers them.
    uint32_t untouched = 42;
    EXPECT_EQ(GetFileModDate(Path("folder").c_str(), &untouched), -1);
    EXPECT_EQ(GetFileModDate(Path("none").c_str(), &untouched), -1);
    EXPECT_EQ(GetFileModDate("", &untouched), -1);
    EXPECT_EQ(untouched, 42u);

    int16_t error = 7;
    // The result is the file's length, not a descriptor. An empty file would also give 0, so the
    // error word has to tell it from a failure.
    EXPECT_EQ(OpenFileReadOnlyChecked(Path("q.txt").c_str(), &error), 1234);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(OpenFileReadOnlyChecked(Path("none").c_str(), &error), 0);
    EXPECT_EQ(error, ENOENT);
}

TEST(PathStrings, ExtensionsParentsAndSeparators) {
    char out[64];
    GetFileExtension("archive.tar.gz", out);
    EXPECT_STREQ(out, ".gz");
    // A dot at the very start belongs to the name and doesn't begin an extension.
    GetFileExtension(".profile", out);
    EXPECT_STREQ(out, "");
    GetFileExtension("README", out);
    EXPECT_STREQ(out, "");
    // A null output must be accepted without a crash, so there is no result to check.
    GetFileExtension("x", nullptr);

    GetParentFolderPath("/data/jobs/list.txt", out, sizeof out);
    EXPECT_STREQ(out, "/data/jobs");
    // Three bytes and the terminator fit. The third byte would be 0xC3, the first half of a
    // two-byte letter, so the cut is made before it.
    GetParentFolderPath("/d\xC3\xA9j\xC3\xA0/x", out, 4);
    EXPECT_STREQ(out, "/d") << "cut to the buffer, never inside a character";

    EXPECT_EQ(GetDirSeparator(), '/');
    EXPECT_STREQ(GetDirSeparatorString(), "/");
}

TEST(PathStrings, FullPathsFromHostPaths) {
    toolkittest::FakeHostServices host;
    // The separator comes from the host and is asked for at each use, so changing it here takes
    // effect at once.
    host.separator = '\\';
    EXPECT_EQ(GetDirSeparator(), '\\');
    char out[64];
    // With 0 the drive becomes a folder below /Volumes, with 1 it is dropped and the path starts
    // at the root.
    EXPECT_EQ(MakeFullPath(out, "C:\\data", 0), 0);
    EXPECT_STREQ(out, "/Volumes/C:/data");
    EXPECT_EQ(MakeFullPath(out, "C:\\data", 1), 0);
    EXPECT_STREQ(out, "/data");
    // The backslash separates folders here, so the slash is part of a name. It becomes a colon,
    // since it would otherwise split the name in two.
    EXPECT_EQ(MakeFullPath(out, "C:\\a/b\\c", 1), 0);
    EXPECT_STREQ(out, "/a:b/c");
    // A path that is already in full form is passed through as it is.
    EXPECT_EQ(MakeFullPath(out, "/already/full", 0), 0);
    EXPECT_STREQ(out, "/already/full");
    EXPECT_EQ(MakeFullPath(out, "", 0), -1);
    EXPECT_EQ(MakeFullPath(out, nullptr, 0), -1);
}

using HeapPaths = toolkittest::WithSession;

TEST_F(HeapPaths, ReplaceFreeAndAppend) {
    // The count is taken first, so the checks below measure only the blocks that this path adds.
    const int64_t live = LiveBlocks();
    char* path = nullptr;
    // Appending to a null path starts a new string without a separator in front.
    EXPECT_EQ(AppendPathComponent(&path, "data"), 0);
    EXPECT_STREQ(path, "data");
    EXPECT_EQ(AppendPathComponent(&path, "file.txt"), 0);
    EXPECT_STREQ(path, "data/file.txt");
    EXPECT_EQ(SetHeapCStr(&path, "/base/"), 0);
    EXPECT_EQ(AppendPathComponent(&path, "x"), 0);
    EXPECT_STREQ(path, "/base/x") << "no second separator";
    // A null component adds just the separator, which marks the path as a folder.
    EXPECT_EQ(AppendPathComponent(&path, nullptr), 0);
    EXPECT_STREQ(path, "/base/x/");

    EXPECT_EQ(SetHeapPathToFolder(&path, "/a/b/c.txt"), 0);
    EXPECT_STREQ(path, "/a/b");
    // The source is the very string that is being replaced, so the new one must be complete before
    // the old block is released.
    EXPECT_EQ(SetHeapPathToFolder(&path, path), 0) << "the held string itself may be handed in";
    EXPECT_STREQ(path, "/a");
    EXPECT_EQ(SetHeapPathToFolder(&path, "name"), 0);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(SetHeapCStr(&path, path), 0);
    EXPECT_STREQ(path, "");
    // After all these replacements only the current string is alive, even though it is empty.
    EXPECT_EQ(LiveBlocks(), live + 1);

    // The two calls treat a lack of memory differently. A failed append keeps the old path, while
    // a failed set has already given it up and leaves null, so the caller has no stale text to
    // use.
    memoryControl->SetFailing(true);
    EXPECT_EQ(AppendPathComponent(&path, "y"), -1);
    EXPECT_NE(path, nullptr) << "a failed append keeps the old string";
    EXPECT_EQ(SetHeapCStr(&path, "z"), -1);
    EXPECT_EQ(path, nullptr);
    memoryControl->SetFailing(false);

    EXPECT_EQ(SetHeapCStr(&path, "again"), 0);
    EXPECT_EQ(DisposeHeapCStr(&path), 0);
    EXPECT_EQ(path, nullptr);
    // Once the string is disposed the count is back at its start, so no replaced block was left
    // behind.
    EXPECT_EQ(LiveBlocks(), live);
    EXPECT_EQ(AppendPathComponent(nullptr, "x"), -1);
    EXPECT_EQ(SetHeapCStr(nullptr, "x"), -1);
    EXPECT_EQ(SetHeapPathToFolder(nullptr, "x"), -1);
    EXPECT_EQ(DisposeHeapCStr(nullptr), -1);
}

TEST(FolderChooser, WritesTheChosenFolderOrLeavesTheBufferAlone) {
    toolkittest::FakeHostServices host;
    char buffer[16] = "/start";
    // The title is a Pascal string in the platform encoding, where 0xE9 is a single byte. The host
    // gets it as UTF-8, in which the same letter takes the two bytes C3 A9.
    const auto title = toolkittest::P("Choose a d\xE9" "dicated folder");
    EXPECT_FALSE(ChooseFolder(title.data(), buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/start");
    EXPECT_EQ(host.chooserTitle, "Choose a d\xC3\xA9" "dicated folder");
    EXPECT_EQ(host.chooserStart, "/start");

    host.chosenFolder = "/a/very/long/folder/name";
    EXPECT_TRUE(ChooseFolder(title.data(), buffer, sizeof buffer));
    // The buffer holds 16 bytes, so 15 characters and the terminator fit. The longer path is cut
    // there and the call still answers true.
    EXPECT_STREQ(buffer, "/a/very/long/fo");
}

}  // namespace
