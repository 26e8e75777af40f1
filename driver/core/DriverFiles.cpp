/*
 * Tests, clears, copies and renames files on platform paths through direct POSIX calls. CopyFileTo
 * ties the helpers together: it takes its buffer from the caller or from AllocateJobMemory, lets
 * CopyContents read block by block and WriteAll put each block out, then undoes what a failed copy
 * left behind. Its -1 means the same path or no buffer, while other failures come back as errno
 * values.
 */
#include "DriverFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CAlert.h"
#include "memory/PhysicalMemory.h"

namespace {

std::string Join(const std::string& folder, const char* name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path += '/';
    return path + name;
}

// Writes all of `n` bytes; 0 or errno.
int32_t WriteAll(int fd, const unsigned char* bytes, std::size_t n) {
    while (n > 0) {
        // write may take fewer bytes than asked, so the loop advances by what went out: of 1000
        // bytes with 600 taken, the next call sends 400.
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return 0;
}

int32_t CopyContents(int from, int to, unsigned char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(from, buffer, size);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        if (const int32_t error = WriteAll(to, buffer, static_cast<std::size_t>(got))) return error;
    }
}

}  // namespace

bool TestFolderWritable(const std::string& folder, int32_t* error) {
    const std::string path = Join(folder, "KVTTestFile.txt");
    int32_t last = 0;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        last = errno;  // a leftover test file that cannot go: not writable
    } else {
        // O_EXCL makes the open fail if the name exists again since the unlink, so another file is
        // not mistaken for the test file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (fd < 0) {
            last = errno;
        } else {
            ::close(fd);
            if (::unlink(path.c_str()) != 0) last = errno;
        }
    }
    if (error) *error = last;
    return last == 0;
}

int16_t ClearFolder(const std::string& folder, bool removeFolder, bool recurse) {
    if (folder.empty() || folder.size() > 1024) return 0;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    // Entries are gathered first and deleted after closedir, so deletions cannot disturb the
    // listing and the recursion keeps no directory open per level.
    std::vector<std::string> folders, files;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name == "." || name == "..") continue;
        const std::string path = Join(folder, name.c_str());
        struct stat info {};
        // lstat: a link is an entry of its own, deleted as a link; what it
        // points at stays.
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (recurse) folders.push_back(path);
        } else {
            files.push_back(path);
        }
    }
    ::closedir(dir);
    for (const std::string& sub : folders) ClearFolder(sub, true, true);
    for (const std::string& file : files) ::unlink(file.c_str());
    // rmdir takes just an empty directory: a subfolder skipped without `recurse`, or an entry that
    // would not go, keeps the folder in place. The answer is 0 even then.
    if (removeFolder) ::rmdir(folder.c_str());
    return 0;
}

bool SamePath(const std::string& a, const std::string& b) {
    auto trimmed = [](const std::string& p) {
        // One separator goes, not a run of them: "/a/b/" equals "/a/b", but "/a/b//" becomes
        // "/a/b/" and differs from it.
        return !p.empty() && p.back() == '/' ? p.substr(0, p.size() - 1) : p;
    };
    return trimmed(a) == trimmed(b);
}

int32_t CopyFileTo(const std::string& source, const std::string& destination, bool* sameFile, bool append,
                   unsigned char* buffer, std::size_t bufferSize) {
    if (source == destination) {
        // `sameFile` is written on this path alone, so the caller must set it to false beforehand.
        if (sameFile) *sameFile = true;
        return -1;
    }
    const int from = ::open(source.c_str(), O_RDONLY);
    if (from < 0) return errno;
    off_t originalLength = 0;
    bool created = false;
    int to = -1;
    if (append) {
        // Without O_CREAT, appending to a missing file fails with ENOENT. The end offset is both
        // where writing starts and the length to restore after an error.
        to = ::open(destination.c_str(), O_WRONLY);
        if (to >= 0) originalLength = ::lseek(to, 0, SEEK_END);
    } else {
        to = ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        created = to >= 0;
    }
    if (to < 0) {
        // Saved before close, which may overwrite errno.
        const int32_t error = errno;
        ::close(from);
        return error;
    }
    unsigned char* owned = nullptr;
    if (!buffer || bufferSize == 0) {
        owned = AllocateJobMemory(&bufferSize);
        buffer = owned;
    }
    int32_t error = buffer ? CopyContents(from, to, buffer, bufferSize) : -1;
    std::free(owned);
    if (error != 0 && !created && append && ::ftruncate(to, originalLength) != 0) error = error ? error : errno;
    // close can report a write error that was held back, so it counts too, unless an earlier error
    // is already kept.
    if (::close(to) != 0 && error == 0) error = errno;
    ::close(from);
    if (error != 0 && created) ::unlink(destination.c_str());
    return error;
}

unsigned char* AllocateJobMemory(std::size_t* size) {
    constexpr std::size_t kMinimum = 100000;
    constexpr std::size_t kMost = 8u << 20;  // a copy buffer gains nothing beyond a few MiB
    const std::size_t free = static_cast<std::size_t>(std::max<int32_t>(GetFreePhysicalMemory(), 0));
    const std::size_t usable = free - free / 4;
    unsigned char* block = nullptr;
    // With 16 MiB free, 12 MiB are usable and the first try is 8 MiB; failed tries halve it down
    // to 131,072, as 65,536 is below the minimum. A quarter of the free memory must also reach the
    // minimum, so nothing is tried below 400,000 free bytes.
    std::size_t want = std::min(usable, kMost);
    if (usable >= kMinimum && free / 4 >= kMinimum) {
        while (want >= kMinimum && !(block = static_cast<unsigned char*>(std::malloc(want)))) want /= 2;
    }
    if (block && size) *size = want;
    if (block) return block;
    const std::string text = "Error: There is not enough memory available to process the PPML job. Bytes Available:" +
                             std::to_string(free) + " Minimum:" + std::to_string(free / 4) +
                             " Useable:" + std::to_string(usable);
    CAlert::ErrorAlert(PMString(text.c_str(), PMString::kNoTranslate));
    if (size) *size = 0;
    return nullptr;
}

int16_t RenameFileWithStatus(const char* oldPath, const char* newPath, int32_t* result, int16_t status) {
    if (!oldPath || !newPath) return status;
    const int rc = std::rename(oldPath, newPath);
    if (result) *result = rc == 0 ? 0 : errno;
    return rc == 0 ? status : static_cast<int16_t>(-10);
}
