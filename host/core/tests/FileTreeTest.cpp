// Folder listing, recursive removal and recursive copy: names, kinds and
// dates; confinement to a root; symbolic links never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "FileUtils.h"

using filetest::Exists;
using filetest::MakeFolders;
using filetest::ReadText;
using filetest::Scratch;
using filetest::WriteText;

namespace {

// Sets the date of a link itself, not of its target. The ASSERT leaves only this helper when it
// fails, not the test that called it.
void SetDate(const std::string& path, long seconds) {
    const timeval times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(lutimes(path.c_str(), times), 0) << path;
}

// A tree with a file, a folder with contents, and links to inside and out.
class Tree : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so every test gets its own tree and
    // may damage it freely.
    Scratch s;
    std::string root;
    std::string outside;

    void SetUp() override {
        root = s / "root";
        // A sibling of the root, not a child: any operation that escapes the root through a link
        // or ".." would show up in precious.txt.
        outside = s / "outside";
        WriteText(root + "/b.txt", "bee");
        WriteText(root + "/a folder/inner.txt", "inner");
        WriteText(root + "/a folder/deeper/deep.txt", "deep");
        WriteText(root + "/.hidden", "h");
        WriteText(outside + "/precious.txt", "keep me");
        // The three links cover the three cases: a folder outside the root, a file inside it, and
        // a target that does not exist.
        ASSERT_EQ(symlink(outside.c_str(), (root + "/out-link").c_str()), 0);
        ASSERT_EQ(symlink((root + "/b.txt").c_str(), (root + "/file-link").c_str()), 0);
        ASSERT_EQ(symlink((root + "/gone").c_str(), (root + "/dangling").c_str()), 0);
        SetDate(root + "/b.txt", 1'600'000'000);
        SetDate(root + "/a folder/inner.txt", 1'500'000'000);
        // The folder's date comes after its files are written, since adding an entry to a folder
        // renews its modification date.
        SetDate(root + "/a folder", 1'400'000'000);
    }

    static std::vector<std::string> Names(const std::vector<DirectoryEntry>& entries) {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.relativePath);
        return names;
    }
};

TEST_F(Tree, ListingGivesNamesKindsSizesAndDatesSortedByName) {
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(FileUtils::ListFolder(IDFile(root), false, &entries), 0);
    // The order is by byte value, which puts the dot before the letters. The indexes used below
    // depend on it.
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{".hidden", "a folder", "b.txt", "dangling", "file-link", "out-link"}));
    const DirectoryEntry& folder = entries[1];
    EXPECT_EQ(folder.kind, DirectoryEntry::Kind::kFolder);
    EXPECT_EQ(folder.modificationDate, 1'400'000'000u);
    EXPECT_EQ(folder.file.GetPath(), root + "/a folder");
    const DirectoryEntry& file = entries[2];
    EXPECT_EQ(file.name, "b.txt");
    EXPECT_EQ(file.kind, DirectoryEntry::Kind::kFile);
    EXPECT_FALSE(file.isSymbolicLink);
    EXPECT_EQ(file.size, 3);
    EXPECT_EQ(file.modificationDate, 1'600'000'000u);

    // Links report what they point to, and that they are links.
    EXPECT_EQ(entries[3].kind, DirectoryEntry::Kind::kOther);
    EXPECT_TRUE(entries[3].isSymbolicLink);
    // The kind alone can't reveal a link, so code that must not follow one has to look at
    // isSymbolicLink too.
    EXPECT_EQ(entries[4].kind, DirectoryEntry::Kind::kFile);
    EXPECT_TRUE(entries[4].isSymbolicLink);
    EXPECT_EQ(entries[5].kind, DirectoryEntry::Kind::kFolder);
    EXPECT_TRUE(entries[5].isSymbolicLink);
}

TEST_F(Tree, RecursiveListingNeverEntersLinkedFolders) {
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(FileUtils::ListFolder(IDFile(root), true, &entries), 0);
    // Sorting by relative path puts a folder before its contents. The link out-link is listed, but
    // no out-link/precious.txt follows it, so the walk did not go through it.
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{".hidden", "a folder", "a folder/deeper", "a folder/deeper/deep.txt",
                                        "a folder/inner.txt", "b.txt", "dangling", "file-link", "out-link"}));
    EXPECT_EQ(entries[4].file.GetPath(), root + "/a folder/inner.txt");
    EXPECT_EQ(entries[4].modificationDate, 1'500'000'000u);
}

TEST_F(Tree, ListingAFileOrNothingFails) {
    // Starts with one entry, so that an empty list afterwards proves a failed call clears old
    // results.
    std::vector<DirectoryEntry> entries{DirectoryEntry{}};
    EXPECT_EQ(FileUtils::ListFolder(IDFile(root + "/b.txt"), false, &entries), ENOTDIR);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(FileUtils::ListFolder(IDFile(root + "/missing"), true, &entries), ENOENT);
    EXPECT_EQ(FileUtils::ListFolder(IDFile(), true, &entries), ENOENT);
}

TEST_F(Tree, RemovalStaysInsideTheRootAndRemovesLinksNotTargets) {
    // A target outside the root, also one reached through "..", is refused.
    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(outside), IDFile(root)), EACCES);
    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(root + "/../outside"), IDFile(root)), EACCES);
    // This path begins with the root's own path, so comparing text would accept it. The links in
    // the parent folders have to be resolved before the target is judged to be inside.
    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(root + "/out-link/precious.txt"), IDFile(root)), EACCES);
    EXPECT_EQ(ReadText(outside + "/precious.txt"), "keep me");

    // The link itself is inside and goes; what it points to stays.
    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(root + "/out-link"), IDFile(root)), 0);
    // Exists looks at the link itself, so false means that the link is gone, not merely its
    // target.
    EXPECT_FALSE(Exists(root + "/out-link"));
    EXPECT_EQ(ReadText(outside + "/precious.txt"), "keep me");

    // A link deep in the tree checks that the recursion, and not just the first step, removes
    // links without entering them.
    ASSERT_EQ(symlink(outside.c_str(), (root + "/a folder/deeper/out-link").c_str()), 0);
    // The third argument keeps the top folder and removes only what is in it; without it, as
    // below, the root itself goes too.
    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(root), IDFile(root), true), 0);
    EXPECT_TRUE(IDFile(root).IsFolder()) << "kept, and empty";
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(FileUtils::ListFolder(IDFile(root), true, &entries), 0);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(ReadText(outside + "/precious.txt"), "keep me");

    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(root), IDFile(root)), 0);
    EXPECT_FALSE(Exists(root));
    // The scratch folder serves as the limit here because the former root no longer exists.
    EXPECT_EQ(FileUtils::RemoveRecursively(IDFile(root), IDFile(s.Path())), ENOENT);
}

TEST_F(Tree, CopyTakesFilesAndFoldersButNoLinks) {
    // Neither copies nor first exists yet, so the copy must create the folders on the way to its
    // target.
    const std::string target = s / "copies/first";
    ASSERT_EQ(FileUtils::CopyRecursively(IDFile(root), IDFile(target), IDFile(s / "copies"),
                                         [](const DirectoryEntry& e) { return e.name.front() != '.'; }),
              0);
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(FileUtils::ListFolder(IDFile(target), true, &entries), 0);
    // The filter drops .hidden, while the three links are left out without its help.
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"a folder", "a folder/deeper", "a folder/deeper/deep.txt",
                                                        "a folder/inner.txt", "b.txt"}));
    EXPECT_EQ(ReadText(target + "/a folder/deeper/deep.txt"), "deep");

    // Without a filter everything but the links comes; existing files are replaced.
    WriteText(target + "/b.txt", "stale");
    // The target already exists this time, so the copy merges into it and overwrites the stale
    // b.txt.
    ASSERT_EQ(FileUtils::CopyRecursively(IDFile(root), IDFile(target), IDFile(s / "copies")), 0);
    EXPECT_EQ(ReadText(target + "/b.txt"), "bee");
    EXPECT_TRUE(Exists(target + "/.hidden"));
    EXPECT_FALSE(Exists(target + "/out-link"));
    EXPECT_FALSE(Exists(target + "/file-link"));
}

TEST_F(Tree, CopyRefusesADestinationOutsideItsRootOrInsideItsSource) {
    // The path starts with the allowed folder but leads to a sibling called elsewhere once the
    // ".." is resolved.
    EXPECT_EQ(FileUtils::CopyRecursively(IDFile(root), IDFile(s / "copies/../elsewhere"), IDFile(s / "copies")),
              EACCES);
    EXPECT_EQ(FileUtils::CopyRecursively(IDFile(root), IDFile(root + "/out-link/x"), IDFile(root)), EACCES)
        << "a link may not lead the destination out";
    EXPECT_EQ(FileUtils::CopyRecursively(IDFile(root), IDFile(root + "/a folder/copy"), IDFile(root)), EACCES)
        << "a copy into itself would never end";
    // The refusal must come before any folder is created, so nothing may appear at either place.
    EXPECT_FALSE(Exists(s / "elsewhere"));
    EXPECT_FALSE(Exists(root + "/a folder/copy"));
    EXPECT_EQ(FileUtils::CopyRecursively(IDFile(s / "missing"), IDFile(s / "copies/x"), IDFile(s / "copies")),
              ENOENT);
}

TEST_F(Tree, CopyDoesNotWriteThroughALinkInTheDestination) {
    const std::string target = s / "copies/first";
    // The target folder is made beforehand so that a link can wait where the copy wants to write
    // b.txt.
    MakeFolders(target);
    ASSERT_EQ(symlink((outside + "/precious.txt").c_str(), (target + "/b.txt").c_str()), 0);
    // ELOOP is what the system reports when a file is opened without following links and the name
    // turns out to be one. Had the link been followed, precious.txt would now hold "bee".
    EXPECT_EQ(FileUtils::CopyRecursively(IDFile(root), IDFile(target), IDFile(s / "copies")), ELOOP);
    EXPECT_EQ(ReadText(outside + "/precious.txt"), "keep me");
}

}  // namespace
