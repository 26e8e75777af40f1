// The folder write test: one warning per folder that cannot be written,
// the warning's text, the report mode's alerts, and what a pass leaves.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "DataFolderSupport.h"
#include "records/settings/FolderWriteTest.h"

using datatest::DataFolders;
using datatest::ReadText;
using datatest::WriteText;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> WarningTexts() { return datatest::AlertTexts("warning alert"); }

// Runs `check` without the rights of root, whose writes no folder mode
// stops: in a child process as "nobody", handing back its warnings. Without
// root it runs here.
template <class Check>
std::vector<std::string> WarningsWithoutPrivileges(Check check) {
    if (geteuid() != 0) {
        check();
        return WarningTexts();
    }
    int channel[2];
    if (pipe(channel) != 0) return {"no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        int code = 0;
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            code = 2;
        } else {
            datatest::ClearShown();
            check();
            for (const std::string& text : WarningTexts()) {
                const std::string line = text + "\n";
                if (write(channel[1], line.data(), line.size()) < 0) code = 3;
            }
        }
        _exit(code);  // nothing of the parent's (its test home) is torn down
    }
    close(channel[1]);
    std::string received;
    char buffer[512];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return {"no unprivileged user"};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"child failed"};
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = received.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(received.substr(start, end - start));
    return lines;
}

class FolderWriteTest : public DataFolders {
protected:
    // A folder that answers every test-file creation with EEXIST, root or
    // not: a folder already stands where the test file would go.
    fs::path Blocked(const fs::path& folder) {
        fs::create_directories(folder / "KVTTestFile.txt");
        return folder;
    }
};

TEST_F(FolderWriteTest, AReadOnlyFolderTwoLevelsDownGivesExactlyOneWarningNamingIt) {
    // maker / Corvane / Index Files, the last one read-only; beside it a
    // writable folder whose sub-folder is tested too. The walk must reach
    // below the maker folder without a world-writable home, so the tree
    // lives in a folder of its own that everyone may use.
    std::string pattern = (fs::temp_directory_path() / "corvane-writetest-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path base = pattern;
    const fs::path tree = base / "Brenmoor";
    const fs::path readOnly = tree / "Corvane" / "Index Files";
    fs::create_directories(readOnly / "below");
    fs::create_directories(tree / "Corvane" / "TransTable" / "old");
    for (const fs::path& folder : {base, tree, tree / "Corvane", tree / "Corvane" / "TransTable",
                                   tree / "Corvane" / "TransTable" / "old", readOnly / "below"})
        chmod(folder.c_str(), 0777);
    chmod(readOnly.c_str(), 0555);

    const std::vector<std::string> warnings =
        WarningsWithoutPrivileges([&] { CheckFolderWritable(IDFile(tree.string()), 1); });

    chmod(readOnly.c_str(), 0755);
    fs::remove_all(base);
    if (warnings == std::vector<std::string>{"no unprivileged user"})
        GTEST_SKIP() << "root cannot give up its rights here, and no folder mode stops root";
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
    EXPECT_NE(warnings[0].find(readOnly.string() + "\" ["), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("[" + std::to_string(EACCES) + "]"), std::string::npos) << warnings[0];
}

TEST_F(FolderWriteTest, TheWarningNamesFolderReasonAndNumberAndTheWalkGoesOn) {
    const fs::path root = maker;
    fs::create_directories(root / "B" / "deeper");
    Blocked(root / "A");
    Blocked(root / "B" / "deeper");
    fs::create_directories(root / "A" / "never reached");
    Blocked(root / "A" / "never reached");
    EXPECT_EQ(CheckFolderWritable(IDFile(root.string()), 1), 1);

    // A and B/deeper fail, in listing order; a failed folder is not walked.
    const std::vector<std::string> warnings = WarningTexts();
    ASSERT_EQ(warnings.size(), 2u);
    const std::string expected = "Unable to write a test file to the folder \"" + (root / "A").string() +
                                 "\" [" + std::strerror(EEXIST) +
                                 "]. Settings saved in this folder will be lost. Ask your administrator for "
                                 "write access, or contact Brenmoor support. [" +
                                 std::to_string(EEXIST) + "]";
    EXPECT_EQ(warnings[0], expected);
    EXPECT_NE(warnings[1].find((root / "B" / "deeper").string() + "\""), std::string::npos);
    EXPECT_EQ(datatest::Alerts().size(), 2u);  // the walk itself reports nothing else

    datatest::ClearShown();
    EXPECT_EQ(CheckFolderWritable(IDFile((root / "A").string()), 0), 0);
    EXPECT_EQ(WarningTexts().size(), 1u);
}

TEST_F(FolderWriteTest, APassLeavesNoTestFileAndAnOldOneIsReplaced) {
    const fs::path folder = maker / "Config";
    fs::create_directories(folder);
    WriteText(folder / "KVTTestFile.txt", "left over");
    EXPECT_EQ(WriteFolderTestFile(IDFile(folder.string()), 1), 0);
    EXPECT_FALSE(fs::exists(folder / "KVTTestFile.txt"));
    EXPECT_EQ(CheckFolderWritable(IDFile(folder.string()), 1), 1);
    EXPECT_TRUE(datatest::Alerts().empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FolderWriteTest, AFileOrAMissingPathIsNoFolderAndGivesNoWarning) {
    fs::create_directories(maker);
    WriteText(maker / "notes.txt", "a file");
    for (const fs::path& path : {maker / "notes.txt", maker / "missing"}) {
        EXPECT_EQ(WriteFolderTestFile(IDFile(path.string()), 1), -1);
        EXPECT_EQ(CheckFolderWritable(IDFile(path.string()), 1), 0);
    }
    EXPECT_TRUE(datatest::Alerts().empty());
    EXPECT_EQ(ReadText(maker / "notes.txt"), "a file");
}

TEST_F(FolderWriteTest, TheReportModeShowsTheFailingStepsAlert) {
    const fs::path folder = Blocked(maker / "Corvane");
    EXPECT_EQ(WriteFolderTestFile(IDFile(folder.string()), 0), EEXIST);
    EXPECT_TRUE(datatest::Alerts().empty());
    EXPECT_EQ(WriteFolderTestFile(IDFile(folder.string()), 1), EEXIST);
    EXPECT_EQ(datatest::AlertTexts("error alert"), std::vector<std::string>{"Error creating test file"});
    EXPECT_EQ(datatest::Alerts().size(), 1u);
    EXPECT_TRUE(fs::is_directory(folder / "KVTTestFile.txt"));  // nothing of the user's is removed
}

TEST_F(FolderWriteTest, TheMakerFolderTestWalksTheWholeTree) {
    fs::create_directories(maker / "Corvane" / "TempFiles");
    Blocked(maker / "Corvane" / "TempFiles");
    TestMakerFolderWritable();
    const std::vector<std::string> warnings = WarningTexts();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find((maker / "Corvane" / "TempFiles").string()), std::string::npos);
}

}  // namespace
