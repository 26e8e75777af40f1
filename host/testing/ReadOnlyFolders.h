// ReadOnlyFolders: lets a test see a folder's permissions hold when it runs
// as root. Root writes into read-only folders through its override
// capability; the guard lowers that capability (and the read-search one)
// from this thread's effective set for its life, and raises it again at
// the end (it stays permitted all along). For any other user it does
// nothing, as the permissions hold for them anyway.
//
//   ReadOnlyFolders guard;
//   if (!guard.Hold(folder)) GTEST_SKIP() << ...;  // the capability stays
//
// One thread: the file operations under test run on the thread that made
// the guard.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace hosttest {

class ReadOnlyFolders {
public:
    ReadOnlyFolders() {
        if (::geteuid() != 0) return;
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &head, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &head, lowered) == 0;
    }
    ~ReadOnlyFolders() {
        if (!lowered_) return;
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &head, saved_);
    }
    ReadOnlyFolders(const ReadOnlyFolders&) = delete;
    ReadOnlyFolders& operator=(const ReadOnlyFolders&) = delete;

    // True when this thread may not create a file in `folder` (a read-only
    // folder is read-only to it).
    static bool Hold(const std::string& folder) {
        const std::string probe = folder + "/.read-only-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace hosttest
