// A job whose output cannot be written fails, and says so: the runner run
// as a child whose files may not grow past a size (a full disk as the PDF
// writer meets it: write() answers EFBIG, SIGXFSZ ignored), over a copy of
// the example large enough that only its PDF passes the size; and the
// runner run on an output folder that its user may not write into.
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "ExampleTestSupport.h"

namespace {

using namespace exampletest;
namespace fs = std::filesystem;

// Larger than every file the runner and the plug-ins write beside the PDF
// (the drivers' preferences files are the largest, under 800 KB); the PDF
// of 4,000 records is nearly twice this.
constexpr rlim_t kFileSizeCap = 1u << 20;

// `command` through the shell in a child prepared by `prepare` (false: the
// child ends with 126 before the command runs).
Outcome ShellInChild(const std::string& command, bool (*prepare)()) {
    Outcome run;
    int fds[2];
    if (::pipe(fds) != 0) return run;
    const std::string line = command + " 2>&1";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        if (!prepare()) ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Files may not grow past the cap; ignored, SIGXFSZ stays ignored across
// exec, so the write that would pass it fails with EFBIG.
bool CapFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeCap, kFileSizeCap};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Root writes into read-only folders through its override capability: the
// child and what it runs lose it (bounding and inheritable sets), so a
// folder's permissions hold for them as for any user.
bool WithoutOverride() {
    if (::geteuid() != 0) return true;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
        ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, cap, 0, 0);
    }
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &head, data) != 0) return false;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        data[0].inheritable &= ~(1u << cap);
        data[0].effective &= ~(1u << cap);
    }
    return ::syscall(SYS_capset, &head, data) == 0;
}

// Every file below `folder` whose name holds `part`.
std::vector<std::string> FilesNamed(const fs::path& folder, const std::string& part) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path().string());
    return found;
}

TEST_F(ExampleJob, AFullDiskFailsTheJobWithTheFileAndTheReasonAndLeavesNoPartOfIt) {
    // The example's ten records 400 times, the whole data file the job.
    const fs::path job = CopyOfExampleWith("data.csv", [](std::string& data) {
        const std::size_t body = data.find("\r\n") + 2;
        const std::string records = data.substr(body);
        data.erase(body);
        for (int i = 0; i < 400; ++i) data += records;
    });
    CopyOfExampleWith("job.json", [](std::string& j) {
        const std::string range = "\"first\": 1, \"last\": 10";
        j.replace(j.find(range), range.size(), "\"first\": 0, \"last\": 0");
    });
    const Outcome r = ShellInChild(
        Quote(DEMO_RUNNER) + " --run " + Quote(run.string()) + " --timeout 120 --no-progress --job " + Quote(job.string()),
        CapFileSize);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("corvane-demo: the job failed"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cancelled"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("4000 records: 0 written to 0 pages"), std::string::npos) << r.output;

    // The job log names the file and why; the report lists it as the error.
    const std::string log = Read(run / "job.log");
    const std::string failed = "The output job failed: cannot write " + (run / "output").string() + "/";
    const std::size_t at = log.find(failed);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find_first_of("\r\n", at) - at);
    EXPECT_NE(line.find(".pdf"), std::string::npos) << line;
    EXPECT_NE(line.find(": File too large"), std::string::npos) << line;
    EXPECT_EQ(log.find("No errors"), std::string::npos) << log;
    EXPECT_EQ(log.find("Cancel"), std::string::npos) << log;

    // The status file's error is the failure's.
    const std::string status = Read(run / "status.xml");
    EXPECT_EQ(status.find("<sessionstate error=\"0\""), std::string::npos) << status;
    EXPECT_NE(status.find("<sessionstate error=\"-6\""), std::string::npos) << status;

    // No PDF delivered, no part of one left, nothing in "TempFiles".
    EXPECT_TRUE(FilesNamed(run / "output", ".pdf").empty());
    EXPECT_TRUE(FilesNamed(run, ".part").empty()) << FilesNamed(run, ".part").front();
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

// An earlier run left the output folder read-only (and a file in it, so
// that it stays): the driver refuses the folder where the runner sets it,
// with the folder named in the job log, and no job writes anywhere else.
TEST_F(ExampleJob, AReadOnlyOutputFolderIsRefusedAndNothingIsWrittenElsewhere) {
    const fs::path output = run / "output";
    fs::create_directories(output);
    std::ofstream(run / ".corvane-run") << "corvane-demo run folder\n";
    std::ofstream(output / "earlier.txt") << "kept\n";
    fs::permissions(output, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const Outcome probe = ShellInChild("touch " + Quote((output / "probe").string()), WithoutOverride);
    if (probe.exitCode == 126 || probe.exitCode == 0) {
        fs::permissions(output, fs::perms::owner_all, fs::perm_options::add);
        GTEST_SKIP() << "a child of this process writes into read-only folders (its override capability cannot be "
                        "dropped here)";
    }
    const Outcome r = ShellInChild(Quote(DEMO_RUNNER) + " --run " + Quote(run.string()) + " --timeout 60 --no-progress",
                                   WithoutOverride);
    fs::permissions(output, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The earlier file in the read-only folder stays, and the runner says so.
    EXPECT_NE(r.output.find("corvane-demo: not everything in " + run.string() + " could be removed: Permission denied"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::exists(output / "earlier.txt"));
    EXPECT_NE(r.output.find("corvane-demo: the output folder " + output.string() + " cannot be written"),
              std::string::npos)
        << r.output;
    const std::string log = Read(run / "job.log");
    EXPECT_NE(log.find("The output folder \"" + output.string() + "\" cannot be used: Permission denied."),
              std::string::npos)
        << log;
    EXPECT_EQ(r.output.find("cancelled"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("PDF job started"), std::string::npos) << r.output;
    EXPECT_TRUE(FilesNamed(run, ".pdf").empty()) << FilesNamed(run, ".pdf").front();
    EXPECT_TRUE(FilesNamed(run, ".part").empty()) << FilesNamed(run, ".part").front();
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
}

}  // namespace
