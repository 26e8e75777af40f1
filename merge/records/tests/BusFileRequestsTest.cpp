// The two file requests a module-bus requester may make of the merge: copy
// the record definitions to a path it names, and open a document file it
// names instead of the working or template document. Paths from outside
// never delete anything and never follow a link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "DefinitionSetSupport.h"
#include "records/utilities/DefinitionsCopy.h"
#include "records/utilities/DocumentFileOverride.h"

namespace {

namespace fs = std::filesystem;

// The names are sorted because directory iteration has no fixed order. Hidden files, links and
// folders are listed too, so comparing the whole list also catches a leftover temporary file.
std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test an empty folder `target` to aim at and a sibling folder `other` holding a file
// that must survive.
class BusFileRequests : public datatest::DefinitionSet {
protected:
    BusFileRequests() {
        // An ASSERT cannot be used in a constructor, because it returns from the function. A
        // failed load is therefore recorded and the test body still runs.
        EXPECT_EQ(LoadText(datatest::DefinitionText("Mailing")), 0);
        target = own / "out";
        fs::create_directories(target);
        other = own / "elsewhere";
        fs::create_directories(other);
        datatest::WriteText(other / "precious.txt", "keep me");
    }
    // The writer and the override are set through free functions and outlive the fixture object,
    // so they are reset here or the next test would inherit them.
    ~BusFileRequests() override {
        SetDefinitionSetWriter(nullptr);
        ClearDocumentFileOverride();
    }
    fs::path target;
    fs::path other;
};

TEST_F(BusFileRequests, TheDefinitionsGoToANewOrARegularFile) {
    const fs::path fresh = target / "copy.txt";
    ASSERT_EQ(CopyRecordDefinitionsToFolder(fresh.c_str()), 0);
    const std::string text = datatest::ReadText(fresh);
    EXPECT_NE(text.find("\"Mailing\" recordDefinition;"), std::string::npos) << text;

    datatest::WriteText(target / "old.txt", "old contents");
    ASSERT_EQ(CopyRecordDefinitionsToFolder((target / "old.txt").c_str()), 0);
    EXPECT_NE(datatest::ReadText(target / "old.txt").find("Mailing"), std::string::npos);
    EXPECT_EQ(Entries(target), (std::vector<std::string>{"copy.txt", "old.txt"}));  // nothing left beside them
}

TEST_F(BusFileRequests, PathsThatAreNoPlainTargetAreRefusedAndNothingIsDeleted) {
    // The link leads to a regular file with known text, so a copy that followed it would show up
    // in the "keep me" check below.
    fs::create_symlink(other / "precious.txt", target / "link.txt");
    fs::create_directories(target / "folder.txt");
    struct Case {
        int row;
        std::string path;
        int16_t status;
    } const cases[] = {
        {1, "", -1},
        {2, "relative.txt", 48},
        {3, (target / ".." / "elsewhere" / "precious.txt").string(), 48},
        {4, (target / "link.txt").string(), 48},
        {5, (target / "folder.txt").string(), 48},
        {6, "/dev/null", 48},
        {7, (target / "missing" / "copy.txt").string(), 48},
        {8, (target / "").string(), 48},
    };
    // Row 3 would resolve to an existing regular file and is still refused for its "..". In row 8,
    // appending "" only adds a trailing slash, so the path names the folder. The empty path alone
    // gives -1 instead of 48.
    for (const Case& c : cases) EXPECT_EQ(CopyRecordDefinitionsToFolder(c.path.c_str()), c.status) << "row " << c.row;
    EXPECT_TRUE(fs::is_symlink(target / "link.txt"));
    EXPECT_EQ(datatest::ReadText(other / "precious.txt"), "keep me");
    EXPECT_TRUE(fs::is_directory(target / "folder.txt"));
    EXPECT_TRUE(fs::exists("/dev/null"));
    // An exact listing also shows that row 7 did not create the folder "missing" on its way.
    EXPECT_EQ(Entries(target), (std::vector<std::string>{"folder.txt", "link.txt"}));
}

// A writer that leaves half a file and fails.
int16_t FailingWriter(RecordDefinitionSet*, const char* path, int16_t) {
    // Overwrites whatever path it is handed, so a caller that passed the final path would lose the
    // old contents.
    datatest::WriteText(path, "half");
    return 45;
}

TEST_F(BusFileRequests, AFailedWriteLeavesTheOldFileAsItWas) {
    datatest::WriteText(target / "old.txt", "old contents");
    SetDefinitionSetWriter(FailingWriter);
    // The writer's own 45 does not come through: the copy reports a failed write as 49.
    EXPECT_EQ(CopyRecordDefinitionsToFolder((target / "old.txt").c_str()), 49);
    EXPECT_EQ(datatest::ReadText(target / "old.txt"), "old contents");
    // The half-written file must be gone as well, wherever the writer was told to put it.
    EXPECT_EQ(Entries(target), (std::vector<std::string>{"old.txt"}));
}

TEST_F(BusFileRequests, TheDocumentOverrideTakesOnlyAnExistingRegularDocumentFile) {
    datatest::WriteText(target / "Letter.indd", "document");
    datatest::WriteText(target / "Notes.txt", "text");
    // The link points at the very document that row 7 accepts, so being a link is the only ground
    // for refusing it.
    fs::create_symlink(target / "Letter.indd", target / "Linked.indd");
    fs::create_directories(target / "Folder.indd");
    struct Case {
        int row;
        std::string path;
        int16_t status;
    } const cases[] = {
        {1, (target / "Linked.indd").string(), 1},
        {2, (target / "Folder.indd").string(), 1},
        {3, (target / "Missing.indd").string(), 1},
        {4, (target / "Notes.txt").string(), 1},
        {5, "Letter.indd", 1},
        {6, "", 1},
        {7, (target / "Letter.indd").string(), 0},
    };
    IDFile chosen;
    // The accepted row has to stay last. A refusal keeps an earlier choice, so a refused row
    // placed after it would still find an override and fail the check inside the loop.
    for (const Case& c : cases) {
        EXPECT_EQ(SetDocumentFileOverride(IDFile(c.path)), c.status) << "row " << c.row;
        if (c.status != 0) {
            EXPECT_FALSE(GetDocumentFileOverride(&chosen)) << "row " << c.row;
        }
    }
    ASSERT_TRUE(GetDocumentFileOverride(&chosen));
    EXPECT_EQ(chosen.GetPath(), (target / "Letter.indd").string());
    // A refusal after a good one keeps the good one.
    EXPECT_EQ(SetDocumentFileOverride(IDFile((target / "Linked.indd").string())), 1);
    ASSERT_TRUE(GetDocumentFileOverride(&chosen));
    EXPECT_EQ(chosen.GetPath(), (target / "Letter.indd").string());
    ClearDocumentFileOverride();
    EXPECT_FALSE(GetDocumentFileOverride(&chosen));
    // With no override set, even a null document reference does not count as the same file.
    EXPECT_FALSE(IsDocumentFileSame(UIDRef::gNull));
}

}  // namespace
