// IDFile, file facts, host file streams, file copy, rename, temporary files
// and the atomic writer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "AtomicFileWriter.h"
#include "FileTestSupport.h"
#include "FileUtils.h"
#include "HostFileStream.h"
#include "IDFile.h"
#include "SafePath.h"

using filetest::ReadText;
using filetest::Scratch;
using filetest::WriteText;

namespace {

TEST(IDFileTest, SplitsPathsIntoNameFolderAndExtension) {
    struct Case {
        const char* path;
        const char* normalised;
        const char* name;
        const char* folder;
        const char* extension;
    };
    // Repeated and trailing slashes are dropped, except for the root itself. Only the part after
    // the last dot is the extension, and a leading dot starts a hidden name, not an extension, so
    // .profile has none.
    const Case cases[] = {
        {"/a/b/report.txt", "/a/b/report.txt", "report.txt", "/a/b", "txt"},
        {"/a//b///", "/a/b", "b", "/a", ""},
        {"/x.tar.gz", "/x.tar.gz", "x.tar.gz", "/", "gz"},
        {"/a/.profile", "/a/.profile", ".profile", "/a", ""},
        {"name", "name", "name", "", ""},
        {"/", "/", "", "", ""},
        {"/Caf\xC3\xA9 \xF0\x9F\x98\x80.indd", "/Caf\xC3\xA9 \xF0\x9F\x98\x80.indd", "Caf\xC3\xA9 \xF0\x9F\x98\x80.indd",
         "/", "indd"},
    };
    for (const Case& c : cases) {
        const IDFile file(c.path);
        EXPECT_EQ(file.GetPath(), c.normalised) << c.path;
        EXPECT_EQ(file.GetName(), c.name) << c.path;
        // The folder of the root and of a bare name is empty, so a walk upwards from /a/b goes
        // through /a and / and then ends.
        EXPECT_EQ(file.GetFolder().GetPath(), c.folder) << c.path;
        EXPECT_EQ(file.GetExtension(), c.extension) << c.path;
    }
    EXPECT_TRUE(IDFile().IsEmpty());
}

TEST(IDFileTest, UriPercentEncodesEverythingButUnreservedAndSlash) {
    EXPECT_EQ(IDFile("/tmp/My Jobs/a#b?c%.pdf").GetURI(), "file:///tmp/My%20Jobs/a%23b%3Fc%25.pdf");
    EXPECT_EQ(IDFile("/Caf\xC3\xA9").GetURI(), "file:///Caf%C3%A9");
    // A relative path is made absolute first. The folder in the middle depends on where the test
    // runs, so only the start and the end are compared.
    const std::string relative = IDFile("x y").GetURI();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(relative.rfind("file:///", 0), 0u);
    EXPECT_EQ(relative.substr(relative.size() - 6), "/x%20y");
}

TEST(FileFacts, ExistenceKindSizeDateAndEquality) {
    Scratch s;
    WriteText(s / "data.txt", "12345");
    filetest::MakeFolders(s / "folder");
    const IDFile file(s / "data.txt");
    const IDFile folder(s / "folder");
    const IDFile missing(s / "missing");

    EXPECT_TRUE(file.Exists());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_TRUE(FileUtils::DoesFileExist(file));
    EXPECT_TRUE(folder.Exists());
    EXPECT_TRUE(FileUtils::IsDirectory(folder));
    EXPECT_FALSE(FileUtils::DoesFileExist(folder));
    EXPECT_FALSE(missing.Exists());
    EXPECT_TRUE(FileUtils::IsRegularFile(file));
    EXPECT_FALSE(FileUtils::IsRegularFile(folder));
    EXPECT_FALSE(FileUtils::IsRegularFile(missing));
    // DoesFileExist is true for anything that exists and is not a folder, a device included. Code
    // that needs real file contents has to ask IsRegularFile instead.
    EXPECT_FALSE(FileUtils::IsRegularFile(IDFile("/dev/null")));  // a device exists but is no file
    EXPECT_TRUE(FileUtils::DoesFileExist(IDFile("/dev/null")));
    EXPECT_EQ(FileUtils::GetFileSize(file), 5);
    // The answer -1 keeps a folder or a missing file apart from an empty file, whose size is 0.
    EXPECT_EQ(FileUtils::GetFileSize(folder), -1);
    EXPECT_EQ(FileUtils::GetFileSize(missing), -1);
    EXPECT_EQ(FileUtils::GetParentDirectory(file).GetPath(), s.Path());

    // Dates compare in the order the files were changed.
    const timeval older[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    // Each pair holds the access time and then the modification time. Setting both dates outright
    // avoids a sleep between two writes and makes the exact value testable.
    const timeval newer[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    ASSERT_EQ(utimes(file.GetPath().c_str(), older), 0);
    ASSERT_EQ(utimes(folder.GetPath().c_str(), newer), 0);
    uint32_t fileDate = 0;
    uint32_t folderDate = 0;
    ASSERT_TRUE(FileUtils::GetModificationDate(file, &fileDate));
    ASSERT_TRUE(FileUtils::GetModificationDate(folder, &folderDate));
    EXPECT_EQ(fileDate, 1'000'000'000u);
    EXPECT_LT(fileDate, folderDate);
    EXPECT_FALSE(FileUtils::GetModificationDate(missing, &fileDate));

    // Same file by another spelling, and through a link.
    EXPECT_TRUE(FileUtils::IsEqual(file, IDFile(s / "folder/../data.txt")));
    ASSERT_EQ(symlink((s / "data.txt").c_str(), (s / "alias").c_str()), 0);
    EXPECT_TRUE(FileUtils::IsEqual(file, IDFile(s / "alias")));
    EXPECT_FALSE(FileUtils::IsEqual(file, folder));
}

TEST(FileFacts, OpenFileTypeTellsHostDocuments) {
    Scratch s;
    WriteText(s / "Job.indd", "doc");
    WriteText(s / "Upper.INDD", "doc");
    WriteText(s / "Definitions.ddf", "def");
    filetest::MakeFolders(s / "Folder.indd");
    // The second argument is the answer for a missing file only, as the 7 below shows. The other
    // calls pass a value that differs from the expected one, so a fallback wrongly used would be
    // noticed. Case does not matter in the extension, and a folder is no document whatever its
    // name.
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(s / "Job.indd")), FileUtils::kHostDocumentFileType);
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(s / "Upper.INDD"), 0), 1);
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(s / "Definitions.ddf"), 1), 0);
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(s / "Folder.indd"), 1), 0);
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(s / "Missing.indd"), 7), 7);
}

TEST(HostFileStreamTest, OpensWithoutTruncatingAndCreatesOnlyWhenAsked) {
    Scratch s;
    const IDFile log(s / "job.log");
    HostFileStream stream;
    // Write access alone does not create a file; that takes the third argument.
    EXPECT_EQ(stream.Open(log, HostFileStream::Access::kWrite), ENOENT);
    EXPECT_FALSE(stream.IsOpen());
    // A failed open leaves the stream closed. Reads and writes answer a byte count or -1, and the
    // reason is then fetched with GetLastError, whereas Open answers the error itself.
    EXPECT_EQ(stream.Write("x", 1), -1);
    EXPECT_EQ(stream.GetLastError(), EBADF);

    ASSERT_EQ(stream.Open(log, HostFileStream::Access::kWrite, true, MakeFourCharCode("TEXT"),
                          MakeFourCharCode("R*ch")),
              0);
    EXPECT_EQ(stream.Write("first line\r\n", 12), 12);
    EXPECT_EQ(stream.Flush(), 0);
    EXPECT_EQ(stream.Close(), 0);

    // A second open keeps the text; seeking to the end gives the size.
    ASSERT_EQ(stream.Open(log, HostFileStream::Access::kReadWrite, true), 0);
    // Opening puts the position at the start, so this seek is also what makes the next write an
    // append. Without it the 8 new bytes would overwrite the beginning of the first line.
    EXPECT_EQ(stream.SeekToEnd(), 12);
    EXPECT_EQ(stream.Write("second\r\n", 8), 8);
    EXPECT_EQ(stream.Seek(0, HostFileStream::Origin::kStart), 0);
    char buffer[64] = {};
    // The file now holds 12 + 8 = 20 bytes, so a request for 64 is cut short by the end, and the
    // next read gives 0, which is not an error.
    EXPECT_EQ(stream.Read(buffer, 64), 20) << "a short read only at the end";
    EXPECT_EQ(std::string(buffer, 20), "first line\r\nsecond\r\n");
    EXPECT_EQ(stream.Read(buffer, 64), 0);
    // Offsets from the end are negative to go back: 20 - 8 = 12, the start of the second line.
    EXPECT_EQ(stream.Seek(-8, HostFileStream::Origin::kEnd), 12);
    EXPECT_EQ(stream.GetPosition(), 12);
    // Shrinks the file to its first five bytes, which is why the final read back finds just the
    // word "first".
    EXPECT_EQ(stream.SetSize(5), 0);
    EXPECT_EQ(stream.SeekToEnd(), 5);
    // A position before the start is refused with -1.
    EXPECT_EQ(stream.Seek(-1, HostFileStream::Origin::kStart), -1);
    EXPECT_EQ(stream.GetLastError(), EINVAL);

    // Moving hands the open file over.
    HostFileStream moved = std::move(stream);
    // Looking at the moved-from stream is intended here: it must be closed, or two objects would
    // own one open file and both would close it.
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
    moved.Close();
    EXPECT_EQ(ReadText(log.GetPath()), "first");

    HostFileStream folder;
    // The system lets a folder be opened for reading, so the stream has to turn it away itself
    // instead of failing later at the first read.
    EXPECT_EQ(folder.Open(IDFile(s.Path()), HostFileStream::Access::kRead), EISDIR);
    EXPECT_FALSE(folder.IsOpen());

    HostFileStream reader;
    ASSERT_EQ(reader.Open(log, HostFileStream::Access::kRead), 0);
    // Writing to a stream opened for reading gives the same EBADF as writing to a closed one, so
    // the code alone does not tell the two apart.
    EXPECT_EQ(reader.Write("x", 1), -1);
    EXPECT_EQ(reader.GetLastError(), EBADF);
}

TEST(FileCopy, CopiesReplacesAndRefusesItself) {
    Scratch s;
    std::string big(200'000, '\0');
    // Multiplying by 7 runs through all 256 byte values, zeros included, so a copy that treated
    // the data as text or stopped at a zero byte would be caught.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    WriteText(s / "source.bin", big);
    WriteText(s / "old.bin", "old");
    const IDFile source(s / "source.bin");

    EXPECT_EQ(FileUtils::CopyFile(source, IDFile(s / "copy.bin")), 0);
    EXPECT_EQ(ReadText(s / "copy.bin"), big);
    // With replacing turned off an existing target is an error and keeps its contents.
    EXPECT_EQ(FileUtils::CopyFile(source, IDFile(s / "old.bin"), false), EEXIST);
    EXPECT_EQ(ReadText(s / "old.bin"), "old");
    EXPECT_EQ(FileUtils::CopyFile(source, IDFile(s / "old.bin"), true), 0);
    EXPECT_EQ(ReadText(s / "old.bin"), big);

    EXPECT_EQ(FileUtils::CopyFile(source, source), EINVAL);
    // The same file is recognised through a link as well, not just by an equal path. Emptying the
    // target before reading would otherwise destroy the source.
    ASSERT_EQ(symlink((s / "source.bin").c_str(), (s / "link.bin").c_str()), 0);
    EXPECT_EQ(FileUtils::CopyFile(source, IDFile(s / "link.bin")), EINVAL);
    EXPECT_EQ(ReadText(s / "source.bin"), big);
    EXPECT_EQ(FileUtils::CopyFile(IDFile(s / "missing"), IDFile(s / "x")), ENOENT);
    EXPECT_EQ(FileUtils::CopyFile(IDFile(s.Path()), IDFile(s / "x")), EISDIR);
    // A copy into a missing folder fails and leaves nothing behind.
    EXPECT_EQ(FileUtils::CopyFile(source, IDFile(s / "no/such/copy.bin")), ENOENT);
}

TEST(FileRename, RenamesWithinTheFolderOnly) {
    Scratch s;
    WriteText(s / "a.txt", "A");
    WriteText(s / "b.txt", "B");
    IDFile renamed;
    // The system's own rename replaces an existing target silently, so the refusal has to come
    // from RenameInFolder.
    EXPECT_EQ(FileUtils::RenameInFolder(IDFile(s / "a.txt"), "b.txt"), EEXIST);
    EXPECT_EQ(ReadText(s / "b.txt"), "B") << "an existing file is never replaced";
    // The new name must be a single path component; anything with a slash, or a dot name, could
    // move the file out of its folder.
    for (const char* bad : {"", ".", "..", "sub/c.txt", "../c.txt"})
        EXPECT_EQ(FileUtils::RenameInFolder(IDFile(s / "a.txt"), bad), EINVAL) << bad;
    EXPECT_EQ(FileUtils::RenameInFolder(IDFile(s / "a.txt"), "c.txt", &renamed), 0);
    EXPECT_EQ(renamed.GetPath(), s / "c.txt");
    EXPECT_EQ(ReadText(s / "c.txt"), "A");
    EXPECT_FALSE(filetest::Exists(s / "a.txt"));
    // The file already moved to c.txt above, so its old name is now missing.
    EXPECT_EQ(FileUtils::RenameInFolder(IDFile(s / "a.txt"), "d.txt"), ENOENT);
}

TEST(TemporaryFiles, AreUniquePrivateAndNamedAsAsked) {
    IDFile first;
    IDFile second;
    ASSERT_EQ(FileUtils::CreateUniqueTemporaryFile("IndexTagger", "Tmp.txt", &first), 0);
    // The first file still exists, so the second gets a number, placed before the extension so
    // that the file keeps its type: Tmp-2.txt.
    ASSERT_EQ(FileUtils::CreateUniqueTemporaryFile("IndexTagger", "Tmp.txt", &second), 0);
    EXPECT_EQ(first.GetName(), "Tmp.txt");
    EXPECT_EQ(first.GetFolder().GetName(), "IndexTagger");
    EXPECT_EQ(second.GetName(), "Tmp-2.txt");
    EXPECT_EQ(second.GetFolder(), first.GetFolder());
    EXPECT_EQ(FileUtils::GetFileSize(first), 0);
    struct stat st;
    ASSERT_EQ(stat(first.GetPath().c_str(), &st), 0);
    // Only the owner may read and write the file, whatever it will later hold.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Two levels up from the file is the folder that holds IndexTagger; it must give group and
    // others no access at all.
    ASSERT_EQ(stat(first.GetFolder().GetFolder().GetPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the private folder is the user's alone";

    // Deleted, the name is free again.
    ASSERT_EQ(unlink(first.GetPath().c_str()), 0);
    IDFile third;
    ASSERT_EQ(FileUtils::CreateUniqueTemporaryFile("IndexTagger", "Tmp.txt", &third), 0);
    // The first free name is used, so Tmp.txt comes back although Tmp-2.txt still exists.
    EXPECT_EQ(third, first);

    IDFile bad;
    // Both the folder and the file name are checked for a way out of the private folder, and on
    // failure the result stays empty.
    EXPECT_EQ(FileUtils::CreateUniqueTemporaryFile("..", "Tmp.txt", &bad), EINVAL);
    EXPECT_EQ(FileUtils::CreateUniqueTemporaryFile("IndexTagger", "../Tmp.txt", &bad), EINVAL);
    EXPECT_TRUE(bad.IsEmpty());
}

TEST(AtomicWrite, TargetIsReplacedWholeOrNotAtAll) {
    Scratch s;
    const std::string target = s / "document.indd";
    WriteText(target, "old contents");
    // An unusual mode, so that the check after the commit can tell preserved bits from a new
    // file's default ones.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    {
        // The inner block makes the destructor run before the folder is looked at again.
        AtomicFileWriter writer;
        ASSERT_EQ(writer.Open(target), 0);
        EXPECT_EQ(writer.Write("new", 3), 0);
        EXPECT_EQ(ReadText(target), "old contents") << "untouched until the commit";
        EXPECT_TRUE(filetest::Exists(writer.GetTemporaryPath()));
        // The temporary file has to share the target's folder, because a rename is atomic only
        // within one file system.
        EXPECT_EQ(writer.GetTemporaryPath().rfind(s.Path() + "/", 0), 0u) << "beside the target";
        // Destroyed without a commit: the old file stays, the temporary goes.
    }
    EXPECT_EQ(ReadText(target), "old contents");
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(FileUtils::ListFolder(IDFile(s.Path()), false, &entries), 0);
    // Only document.indd may remain; a second entry would be a temporary file that was left
    // behind.
    EXPECT_EQ(entries.size(), 1u);

    AtomicFileWriter writer;
    ASSERT_EQ(writer.Open(target), 0);
    EXPECT_EQ(writer.Write("new contents", 12), 0);
    EXPECT_EQ(writer.Commit(), 0);
    EXPECT_EQ(ReadText(target), "new contents");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old permission bits stay";
    // A commit finishes the writer, so a second one has nothing open to commit. The same object
    // can be opened again, as the next step does.
    EXPECT_EQ(writer.Commit(), EBADF);

    ASSERT_EQ(writer.Open(target), 0);
    // The argument forbids replacing, so an existing target makes the commit fail and stays as it
    // is.
    EXPECT_EQ(writer.Commit(false), EEXIST);
    EXPECT_EQ(ReadText(target), "new contents");

    EXPECT_EQ(SafePath::WriteFileAtomically(s / "fresh.txt", "abc", 3), 0);
    EXPECT_EQ(ReadText(s / "fresh.txt"), "abc");
    EXPECT_EQ(SafePath::WriteFileAtomically(s.Path(), "abc", 3), EISDIR);
    EXPECT_EQ(SafePath::WriteFileAtomically(s / "none/x.txt", "abc", 3), ENOENT);
    // The writer is still alive here, so its destructor can't have cleaned up: the refused commit
    // must already have removed its temporary file. The two entries are document.indd and
    // fresh.txt.
    ASSERT_EQ(FileUtils::ListFolder(IDFile(s.Path()), false, &entries), 0);
    EXPECT_EQ(entries.size(), 2u) << "no temporary file is left behind";
}

}  // namespace
