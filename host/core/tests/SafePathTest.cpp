// The safe-path helpers refuse "..", absolute escapes and links that lead
// out of the root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "FileTestSupport.h"
#include "SafePath.h"

using filetest::MakeFolders;
using filetest::Scratch;
using filetest::WriteText;

namespace {

// Builds a fresh tree for each test: a root with a sub-folder and a file, two folders beside the
// root, and three links in the root, of which one stays inside. The tables below depend on these
// exact names.
class SafePathTest : public ::testing::Test {
protected:
    Scratch s;
    std::string root;
    void SetUp() override {
        root = s / "root";
        MakeFolders(root + "/sub/inner");
        MakeFolders(s / "outside");
        // Shares its first letters with the root, so a check that merely compares the start of the
        // path text would wrongly take it as inside.
        MakeFolders(s / "root-sibling");
        WriteText(root + "/sub/data.txt", "x");
        ASSERT_EQ(symlink((s / "outside").c_str(), (root + "/escape").c_str()), 0);
        // A relative link target is read from the folder that holds the link, so this one leads to
        // root/sub/inner.
        ASSERT_EQ(symlink("sub/inner", (root + "/inside-link").c_str()), 0);
        ASSERT_EQ(symlink("/etc", (root + "/etc-link").c_str()), 0);
    }
};

TEST_F(SafePathTest, CanonicalFormResolvesDotsAndLinks) {
    std::string canonical;
    // The "." drops out and "inner/.." cancels, which leaves sub/data.txt.
    ASSERT_TRUE(SafePath::Canonicalize(root + "/sub/./inner/../data.txt", &canonical));
    EXPECT_EQ(canonical, root + "/sub/data.txt");
    // The link becomes sub/inner first. Since "new" does not exist, "new/.." is then cancelled as
    // text, which leaves sub/inner/file.
    ASSERT_TRUE(SafePath::Canonicalize(root + "/inside-link/new/../file", &canonical));
    EXPECT_EQ(canonical, root + "/sub/inner/file") << "links resolved, the missing rest lexically";
    ASSERT_TRUE(SafePath::Canonicalize(root + "/sub/", &canonical));
    EXPECT_EQ(canonical, root + "/sub");
    EXPECT_FALSE(SafePath::Canonicalize("", &canonical));
    // The length of 3 keeps the NUL and the "b"; built from the plain literal, the string would
    // end after "a" and be an ordinary name.
    EXPECT_FALSE(SafePath::Canonicalize(std::string("a\0b", 3), &canonical));
    // The last success left root/sub here, so an empty string shows that a refused path clears the
    // output.
    EXPECT_TRUE(canonical.empty());
}

// This check asks only where a path ends up, so absolute paths and ".." pass as long as the result
// lies in the root.
TEST_F(SafePathTest, InsideFolderTable) {
    struct Case {
        std::string path;
        bool inside;
        const char* why;
    };
    const Case cases[] = {
        {"sub/data.txt", true, "plain relative"},
        {"sub/missing/new.txt", true, "not existing yet"},
        {"", false, "empty"},
        {".", true, "the root itself"},
        {"sub/../sub/data.txt", true, "a .. that stays inside"},
        {"..", false, "parent"},
        {"../outside/x", false, ".. out"},
        {"sub/../../outside", false, ".. out through a sub-folder"},
        {"../root-sibling", false, "a sibling whose name starts like the root"},
        {root + "/sub/data.txt", true, "absolute inside"},
        {"/etc/passwd", false, "absolute escape"},
        {s / "outside", false, "absolute sibling"},
        {"escape/x.txt", false, "link out of the root"},
        {"escape", false, "the escaping link itself resolves outside"},
        {"etc-link/passwd", false, "absolute link out"},
        {"inside-link/x.txt", true, "link that stays inside"},
    };
    for (const Case& c : cases) EXPECT_EQ(SafePath::IsInsideFolder(root, c.path), c.inside) << c.why << ": " << c.path;
    // All 10 characters count. Cut at the NUL, the path would read "sub" and look as if it were
    // inside.
    EXPECT_FALSE(SafePath::IsInsideFolder(root, std::string("sub\0/../..", 10)));
    // An empty root contains nothing, so even a plain name is refused.
    EXPECT_FALSE(SafePath::IsInsideFolder("", "x"));
}

// Stricter than IsInsideFolder: "sub/../sub/data.txt" and the absolute path of a file in the root
// pass there but are refused here, because of how they are written.
TEST_F(SafePathTest, ResolveInsideRefusesEveryDotDotAndAbsoluteName) {
    struct Case {
        std::string relative;
        std::string resolved;  // empty: refused
    };
    const Case cases[] = {
        {"sub/data.txt", root + "/sub/data.txt"},
        {"new.txt", root + "/new.txt"},
        {"./sub//data.txt", root + "/sub/data.txt"},
        {"inside-link/x", root + "/sub/inner/x"},
        {"sub/../sub/data.txt", ""},
        {"..", ""},
        {"../outside", ""},
        {"sub/..", ""},
        {root + "/sub/data.txt", ""},
        {"/etc/passwd", ""},
        {"escape/x", ""},
        {"etc-link", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A value that no row expects, so a refusal must actively empty the output to pass.
        std::string resolved = "unchanged";
        // An empty expected path stands for a refusal, so one column gives both the expected
        // return value and the expected output.
        EXPECT_EQ(SafePath::ResolveInside(root, c.relative, &resolved), !c.resolved.empty()) << c.relative;
        EXPECT_EQ(resolved, c.resolved) << c.relative;
    }
}

}  // namespace
