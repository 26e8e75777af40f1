// The job log: lines end in CR LF, the log is off without a path, and
// setting a path starts a fresh log without ever deleting a file that is not
// the log's own or writing through anything but a plain file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "records/settings/JobLog.h"

namespace {

namespace fs = std::filesystem;

class JobLog : public ::testing::Test {
protected:
    JobLog() {
        char pattern[] = "/tmp/joblog-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~JobLog() override {
        DisposeLogFilePath();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static int16_t Log(const std::string& text) {
        return OpenErrorLogFile(text.data(), static_cast<int32_t>(text.size()));
    }

    hosttest::TestHost host_{hosttest::Only(hosttest::PlugInFolder(), {})};
    fs::path folder_;
};

TEST_F(JobLog, EveryMessageIsOneLineEndingInCRLF) {
    const fs::path log = folder_ / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    EXPECT_STREQ(GetLogFilePath(), log.c_str());
    EXPECT_TRUE(fs::exists(log));  // a fresh, empty log from the start
    EXPECT_EQ(Read(log), "");
    EXPECT_EQ(Log("Done"), 0);
    EXPECT_EQ(Log("ends in LF\n"), 0);
    EXPECT_EQ(Log("ends in CR\r"), 0);
    EXPECT_EQ(Log(""), 0);
    EXPECT_EQ(Log("second to last"), 0);
    EXPECT_EQ(OpenErrorLogFile(nullptr, 5), 0);  // no text: a bare line end
    EXPECT_EQ(Read(log), "Done\r\nends in LF\nends in CR\r\r\nsecond to last\r\n\r\n");
}

TEST_F(JobLog, AnEmptyPathTurnsTheLogOff) {
    const fs::path log = folder_ / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    EXPECT_EQ(SetLogFilePath(""), 0);
    EXPECT_EQ(GetLogFilePath(), nullptr);
    EXPECT_EQ(Log("lost"), 0);
    EXPECT_EQ(Read(log), "");
    EXPECT_EQ(SetLogFilePath(nullptr), 0);
    EXPECT_EQ(Log("lost too"), 0);
    EXPECT_EQ(Read(log), "");
}

TEST_F(JobLog, SettingThePathAgainStartsAFreshLogOfOurOwn) {
    const fs::path log = folder_ / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    Log("first job");
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    EXPECT_EQ(Read(log), "");
    Log("second job");
    EXPECT_EQ(Read(log), "second job\r\n");

    // A log the client deleted meanwhile is made again, and stays ours.
    fs::remove(log);
    EXPECT_EQ(Log("third"), 0);
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    EXPECT_EQ(Read(log), "");
}

TEST_F(JobLog, AFileThatIsNotOursIsNeverDeletedNorEmptied) {
    const fs::path theirs = folder_ / "notes.txt";
    Write(theirs, "keep me\n");
    ASSERT_EQ(SetLogFilePath(theirs.c_str()), 0);
    EXPECT_EQ(Read(theirs), "keep me\n");
    Log("appended");
    ASSERT_EQ(SetLogFilePath(theirs.c_str()), 0);
    EXPECT_EQ(Read(theirs), "keep me\nappended\r\n");

    // Our own log, once someone else has written to it, is theirs too.
    const fs::path log = folder_ / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    Log("ours");
    std::ofstream(log, std::ios::binary | std::ios::app) << "client note\n";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    EXPECT_EQ(Read(log), "ours\r\nclient note\n");
}

TEST_F(JobLog, OnlyAbsolutePathsToPlainFilesAreAccepted) {
    const fs::path target = folder_ / "target.txt";
    Write(target, "target");
    fs::create_directory(folder_ / "sub");
    fs::create_symlink(target, folder_ / "link.log");
    ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    const std::string refused[] = {
        "job.log",                                          // relative
        (folder_ / "sub" / ".." / "job.log").string(),      // ".."
        (folder_ / "sub").string(),                         // a folder
        (folder_ / "link.log").string(),                    // a symbolic link
        (folder_ / "pipe").string(),                        // not a plain file
        "/dev/null",                                        // a device
        folder_.string() + "/",                             // names a folder
        "/tmp/\xFF\xFEjob.log",                             // not UTF-8
        "/" + std::string(1100, 'a'),                       // too long for a path buffer
    };
    for (const std::string& path : refused) {
        ASSERT_EQ(SetLogFilePath((folder_ / "ok.log").c_str()), 0);
        EXPECT_EQ(SetLogFilePath(path.c_str()), kJobLogPathRefused) << path;
        EXPECT_EQ(GetLogFilePath(), nullptr) << path;  // the log is off, not left on the old path
        EXPECT_EQ(Log("x"), 0);
    }
    EXPECT_EQ(Read(target), "target");
    EXPECT_TRUE(fs::is_directory(folder_ / "sub"));
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.log"));
    EXPECT_FALSE(fs::exists(folder_ / "job.log"));
}

TEST_F(JobLog, AppendsNeverFollowALinkPutInTheLogsPlace) {
    const fs::path log = folder_ / "job.log", target = folder_ / "target.txt";
    Write(target, "target");
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    fs::remove(log);
    fs::create_symlink(target, log);
    EXPECT_EQ(Log("x"), -1);
    EXPECT_EQ(Read(target), "target");

    ASSERT_EQ(SetLogFilePath((folder_ / "missing" / "job.log").c_str()), 0);  // a folder that is not there
    EXPECT_EQ(Log("x"), -1);
}

TEST_F(JobLog, OutOfMemoryLeavesTheLogOff) {
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    memory->SetFailing(true);
    EXPECT_EQ(SetLogFilePath((folder_ / "job.log").c_str()), kJobLogOutOfMemory);
    memory->SetFailing(false);
    EXPECT_EQ(GetLogFilePath(), nullptr);
    EXPECT_FALSE(fs::exists(folder_ / "job.log"));
}

}  // namespace
