#include "records/settings/JobLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "memory/Pointers.h"
#include "strings/UTF8.h"
#include "files/PathStrings.h"

namespace {

constexpr int kOpenFlags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

char* gLogPath = nullptr;

// A log as this plug-in last left it: where, which file, its size and its
// change time. The change time moves with every write by anyone and cannot
// be set back, and the size with every append, so a file another program
// has written since, or another file that happens to reuse the inode, is not
// taken for ours.
struct FileIdentity {
    std::string path;
    dev_t device;
    ino_t inode;
    off_t size;
    struct timespec changed;
};

// The logs this plug-in created, which setting their path may empty again.
std::vector<FileIdentity>& OwnLogs() {
    static std::vector<FileIdentity> logs;
    return logs;
}

FileIdentity* FindLog(const char* path) {
    for (FileIdentity& f : OwnLogs())
        if (f.path == path) return &f;
    return nullptr;
}

bool IsOwnLog(const char* path, const struct stat& st) {
    const FileIdentity* f = FindLog(path);
    return f && f->device == st.st_dev && f->inode == st.st_ino && f->size == st.st_size &&
           f->changed.tv_sec == st.st_ctim.tv_sec && f->changed.tv_nsec == st.st_ctim.tv_nsec;
}

// Records the file at `path` as ours, as it stands now.
void RememberOwnLog(const char* path, int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return;
    FileIdentity* f = FindLog(path);
    if (!f) f = &OwnLogs().emplace_back();
    *f = {path, st.st_dev, st.st_ino, st.st_size, st.st_ctim};
}

bool AcceptablePath(const char* path) {
    const std::string_view p(path);
    return p.size() < kPathBufferSize && p.front() == '/' && p.back() != '/' && IsValidUTF8(p) &&
           !HasParentComponent(p);
}

// Opens the path for writing, refusing (-1) anything but a plain file; a
// link at the path is never followed.
int OpenPlainFile(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = open(path, kOpenFlags | flags, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// A fresh log at the path: created when missing, emptied when it is one of
// ours; any other plain file is left as it is.
void StartLog(const char* path) {
    int fd = OpenPlainFile(path, O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
        RememberOwnLog(path, fd);
        close(fd);
        return;
    }
    fd = OpenPlainFile(path, 0);
    if (fd < 0) return;
    struct stat st;
    // A log that cannot be emptied simply goes on after its old lines.
    if (fstat(fd, &st) == 0 && IsOwnLog(path, st) && ftruncate(fd, 0) == 0) RememberOwnLog(path, fd);
    close(fd);
}

bool WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int16_t OpenErrorLogFile(const void* text, int32_t length) {
    if (!gLogPath) return 0;
    const char* bytes = static_cast<const char*>(text);
    const size_t count = bytes && length > 0 ? static_cast<size_t>(length) : 0;
    int fd = OpenPlainFile(gLogPath, O_APPEND | O_CREAT | O_EXCL, 0666);
    bool ours = fd >= 0;
    if (fd < 0) {
        fd = OpenPlainFile(gLogPath, O_APPEND);
        struct stat st;
        ours = fd >= 0 && fstat(fd, &st) == 0 && IsOwnLog(gLogPath, st);
    }
    if (fd < 0) return -1;
    const bool endsLine = count > 0 && (bytes[count - 1] == '\r' || bytes[count - 1] == '\n');
    bool written = WriteAll(fd, bytes, count) && (endsLine || WriteAll(fd, "\r\n", 2));
    if (ours) RememberOwnLog(gLogPath, fd);
    if (close(fd) != 0) written = false;
    return written ? 0 : -1;
}

int16_t SetLogFilePath(const char* path) {
    DisposeLogFilePath();
    if (!path || !*path) return 0;
    if (!AcceptablePath(path)) return kJobLogPathRefused;
    struct stat st;
    if (lstat(path, &st) == 0 && !S_ISREG(st.st_mode)) return kJobLogPathRefused;
    const size_t size = std::strlen(path) + 1;
    char* copy = static_cast<char*>(NewPtr(static_cast<uint32_t>(size)));
    if (!copy) return kJobLogOutOfMemory;
    std::memcpy(copy, path, size);
    StartLog(copy);
    gLogPath = copy;
    return 0;
}

const char* GetLogFilePath() { return gLogPath; }

void DisposeLogFilePath() {
    DisposePtr(gLogPath);
    gLogPath = nullptr;
}
