/*
 * Builds small archives in the test's home and checks them through the library's own readers and,
 * once, an outside ZIP tool. The tests follow the order the writer needs: Create, AddFile for each
 * source, then Close, which alone puts the archive at its path. The failure cases check that a
 * Close that cannot finish leaves the path as it was, with the old archive or with nothing.
 */
#include "ZipArchiveWriter.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using ziparchive::ZipArchiveWriter;

namespace {

std::string TempDir() {
    // In the test's own home, which goes with the test.
    const auto dir = hosttest::TestHome::Current() / "files";
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(ZipArchiveWriter, AFileIsStoredUnderItsNameAndVerifiedByUnzip) {
    const std::string dir = TempDir();
    { std::ofstream(dir + "/a.pdf") << std::string(10000, 'x'); }
    std::string error;
    auto zip = ZipArchiveWriter::Create(dir + "/a.zip", error);
    ASSERT_TRUE(zip) << error;
    ASSERT_TRUE(zip->AddFile(dir + "/a.pdf", "a.pdf", error)) << error;
    EXPECT_FALSE(fs::exists(dir + "/a.zip"));  // nothing before the close
    ASSERT_TRUE(zip->Close(error)) << error;
    EXPECT_TRUE(ziparchive::VerifyZipEntry(dir + "/a.zip", "a.pdf", 10000));
    // The size must match exactly: one byte less is refused, and so is a name that was not stored.
    EXPECT_FALSE(ziparchive::VerifyZipEntry(dir + "/a.zip", "a.pdf", 9999));
    EXPECT_FALSE(ziparchive::VerifyZipEntry(dir + "/a.zip", "b.pdf", 10000));
    EXPECT_LT(fs::file_size(dir + "/a.zip"), 10000u);  // deflated
    // If unzip is missing or reports an error, Python's zipfile module decides.
    EXPECT_EQ(std::system(("unzip -tq '" + dir + "/a.zip' >/dev/null 2>&1 || python3 -m zipfile -t '" + dir +
                           "/a.zip' >/dev/null").c_str()),
              0);
}

TEST(ZipArchiveWriter, TheEntriesOfAnArchiveAreReadBackByTheirEndingWithinALimit) {
    const std::string dir = TempDir();
    { std::ofstream(dir + "/job.ppml") << "<PPML/>"; }
    { std::ofstream(dir + "/object.eps") << std::string(5000, 'e'); }
    std::string error;
    auto zip = ZipArchiveWriter::Create(dir + "/job.zip", error);
    ASSERT_TRUE(zip) << error;
    ASSERT_TRUE(zip->AddFile(dir + "/job.ppml", "job.ppml", error)) << error;
    ASSERT_TRUE(zip->AddFile(dir + "/object.eps", "object.eps", error)) << error;
    ASSERT_TRUE(zip->Close(error)) << error;
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(ziparchive::ReadZipEntries(dir + "/job.zip", ".ppml", 1 << 20, &entries, error)) << error;
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"job.ppml", "<PPML/>"}}));
    // An empty ending matches every name, so both entries come back.
    ASSERT_TRUE(ziparchive::ReadZipEntries(dir + "/job.zip", "", 1 << 20, &entries, error)) << error;
    EXPECT_EQ(entries.size(), 2u);
    // Past the limit nothing is read; neither from a file that is no archive.
    EXPECT_FALSE(ziparchive::ReadZipEntries(dir + "/job.zip", "", 4000, &entries, error));
    // job.ppml takes 7 of the 4,000 bytes, so 3,993 are left when object.eps asks for 5,000. The
    // entry already read is dropped as well.
    EXPECT_NE(error.find("object.eps is larger than 4000 bytes allow"), std::string::npos) << error;
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(ziparchive::ReadZipEntries(dir + "/job.ppml", "", 1 << 20, &entries, error));
    EXPECT_FALSE(error.empty());
}

TEST(ZipArchiveWriter, AFailedCloseKeepsTheOldArchive) {
    const std::string dir = TempDir();
    { std::ofstream(dir + "/old.zip") << "old archive"; }
    { std::ofstream(dir + "/a.pdf") << "data"; }
    std::string error;
    auto zip = ZipArchiveWriter::Create(dir + "/old.zip", error);
    ASSERT_TRUE(zip) << error;
    // Adding only registers the source; libzip reads its bytes during Close. Removing the file in
    // between therefore makes Close fail, not AddFile.
    ASSERT_TRUE(zip->AddFile(dir + "/a.pdf", "a.pdf", error));
    fs::remove(dir + "/a.pdf");  // the source vanishes before the archive is written
    EXPECT_FALSE(zip->Close(error));
    std::ifstream old(dir + "/old.zip");
    std::string text((std::istreambuf_iterator<char>(old)), {});
    EXPECT_EQ(text, "old archive");
}

TEST(ZipArchiveWriter, AMissingSourceOrFolderFailsTheArchiveAndWritesNothing) {
    const std::string dir = TempDir();
    std::string error;
    // Each row fails for one reason: row 1 has a folder but no source, row 2 has a source but no
    // folder. a.pdf must exist before the loop for row 2 to test the folder.
    struct Case {
        int row;
        std::string archive, source;
    } cases[] = {
        {1, dir + "/b.zip", dir + "/none.pdf"},
        {2, dir + "/no/such/folder/c.zip", dir + "/a.pdf"},
    };
    { std::ofstream(dir + "/a.pdf") << "data"; }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        auto zip = ZipArchiveWriter::Create(c.archive, error);
        // libzip may notice either only when the archive is written.
        if (zip && zip->AddFile(c.source, "x.pdf", error)) {
            EXPECT_FALSE(zip->Close(error));
        }
        // If AddFile failed, the archive is still unclosed here and is discarded at the end of the
        // turn.
        EXPECT_FALSE(fs::exists(c.archive));
    }
}
