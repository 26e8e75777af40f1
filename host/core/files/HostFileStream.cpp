/*
 * Unbuffered file access over one POSIX descriptor. Open places the descriptor in fd_, where -1
 * means closed, and reading, writing, seeking, resizing and flushing answer EBADF while it is
 * closed. Calls that give a count or position return -1 on failure and leave the code in
 * lastError_; the others return the code itself. A successful Read, Write or Seek does not reset
 * an older lastError_.
 */
#include "HostFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "FileDescriptors.h"

HostFileStream::~HostFileStream() { Close(); }

// The source is left closed, so two objects never close the same descriptor.
HostFileStream::HostFileStream(HostFileStream&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lastError_(other.lastError_) {}

HostFileStream& HostFileStream::operator=(HostFileStream&& other) noexcept {
    // Without this check a self-move would close the very file it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        lastError_ = other.lastError_;
    }
    return *this;
}

// Call it straight after the failing call, before anything else can change errno.
int64_t HostFileStream::Fail() {
    lastError_ = errno;
    return -1;
}

int32_t HostFileStream::Open(const IDFile& file, Access access, bool createIfMissing, uint32_t /*type*/,
                             uint32_t /*creator*/) {
    Close();
    if (file.IsEmpty()) return lastError_ = ENOENT;
    int flags = O_CLOEXEC;
    switch (access) {
        case Access::kRead: flags |= O_RDONLY; break;
        case Access::kWrite: flags |= O_WRONLY; break;
        case Access::kReadWrite: flags |= O_RDWR; break;
    }
    // There is no O_TRUNC, so an existing file keeps its content; SetSize is the way to shorten
    // it.
    if (createIfMissing) flags |= O_CREAT;
    int fd;
    do {
        fd = ::open(file.GetPath().c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return lastError_ = errno;
    struct stat st;
    // The system lets a folder be opened for reading, so it has to be refused here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return lastError_ = EISDIR;
    }
    fd_ = fd;
    return lastError_ = 0;
}

int64_t HostFileStream::Read(void* buffer, int64_t count) {
    // The comma operator stores the code first and then returns -1.
    if (fd_ < 0) return lastError_ = EBADF, -1;
    if (count < 0 || (count > 0 && !buffer)) return lastError_ = EINVAL, -1;
    const int64_t got = host::ReadFully(fd_, buffer, static_cast<std::size_t>(count));
    return got < 0 ? Fail() : got;
}

int64_t HostFileStream::Write(const void* data, int64_t count) {
    if (fd_ < 0) return lastError_ = EBADF, -1;
    if (count < 0 || (count > 0 && !data)) return lastError_ = EINVAL, -1;
    if (int32_t error = host::WriteAll(fd_, data, static_cast<std::size_t>(count))) return lastError_ = error, -1;
    return count;
}

int64_t HostFileStream::Seek(int64_t offset, Origin origin) {
    if (fd_ < 0) return lastError_ = EBADF, -1;
    const int whence = origin == Origin::kStart ? SEEK_SET : origin == Origin::kEnd ? SEEK_END : SEEK_CUR;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return at < 0 ? Fail() : static_cast<int64_t>(at);
}

int64_t HostFileStream::GetPosition() { return Seek(0, Origin::kCurrent); }

int32_t HostFileStream::SetSize(int64_t size) {
    if (fd_ < 0) return lastError_ = EBADF;
    if (size < 0) return lastError_ = EINVAL;
    // Resizing does not move the read/write position.
    return lastError_ = ::ftruncate(fd_, static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int32_t HostFileStream::Flush() {
    if (fd_ < 0) return lastError_ = EBADF;
    return lastError_ = ::fsync(fd_) == 0 ? 0 : errno;
}

int32_t HostFileStream::Close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // Cleared even when close fails, because the system may already have given the number to
    // another file.
    fd_ = -1;
    return lastError_ = result == 0 ? 0 : errno;
}
