/*
 * Writes new content to a randomly named temporary file beside the target and renames it into
 * place, so the target's name never shows half-written data. Open starts a file, Write appends to
 * it, and Commit or Abort ends it; the destructor aborts what was not committed. A negative fd_
 * means nothing is open, and Write and Commit then answer EBADF.
 */
#include "AtomicFileWriter.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "FileDescriptors.h"
#include "PathText.h"

namespace {

// fsync of the folder makes the rename itself durable.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { Abort(); }

int32_t AtomicFileWriter::Open(const std::string& targetPath) {
    Abort();
    if (targetPath.empty() || targetPath.back() == '/' || targetPath.find('\0') != std::string::npos) return EINVAL;
    target_ = targetPath;
    struct stat old;
    const bool hadTarget = ::stat(targetPath.c_str(), &old) == 0;
    if (hadTarget && S_ISDIR(old.st_mode)) return EISDIR;

    std::random_device random;
    char suffix[32];
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(random()));
        std::string candidate = targetPath + suffix;
        // O_EXCL makes a name already taken fail with EEXIST, which leads to another random
        // suffix.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        // The umask has already trimmed the mode given to open, so the old target's permission
        // bits are set explicitly.
        if (hadTarget) ::fchmod(fd, old.st_mode & 07777);
        fd_ = fd;
        tempPath_ = std::move(candidate);
        return 0;
    }
    return EEXIST;
}

int32_t AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (fd_ < 0) return EBADF;
    return host::WriteAll(fd_, data, size);
}

int32_t AtomicFileWriter::Commit(bool replaceExisting) {
    if (fd_ < 0) return EBADF;
    int32_t error = 0;
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && !error) error = errno;
    fd_ = -1;
    if (!error) {
        // RENAME_NOREPLACE checks for an existing target and renames in one step.
        const int flags = replaceExisting ? 0 : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, tempPath_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) error = errno;
    }
    if (error) {
        ::unlink(tempPath_.c_str());
    } else {
        const std::string folder = host::ParentPath(target_);
        SyncFolder(folder.empty() ? "." : folder);
    }
    tempPath_.clear();
    return error;
}

void AtomicFileWriter::Abort() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}
