/*
 * Wraps the POSIX file calls so that they can be written one after another with a single status
 * handed along. A call that receives a non-zero status returns it at once, leaving file, outputs
 * and error word alone, so the first failure survives to the end of the chain. Otherwise the call
 * clears the error word, does its work, and on failure returns a code of its own. CloseFile takes
 * no status and therefore also works after a failure. The file position belongs to the descriptor,
 * so reads, writes and seeks on it affect one another.
 */
#include "files/FileCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "files/SystemPath.h"

namespace {

using toolkit::SetFileError;

// No single request reaches 65,535 bytes.
constexpr int32_t kChunkLimit = 65535;
constexpr int32_t kChunkSize = 65534;

// 65,534 is asked for whole, while 65,535 is split into 65,534 and 1.
int32_t NextChunk(int32_t remaining) { return remaining < kChunkLimit ? remaining : kChunkSize; }

int OpenFlags(int16_t permission) {
    switch (permission) {
        case 0:
        case 3:
            return O_RDWR;
        case 2:
            return O_WRONLY;
        default:
            return O_RDONLY;
    }
}

// A position as the layer carries it, or false (EOVERFLOW) past 32 bits.
bool ToPosition(off_t at, int32_t& position) {
    // Negative results of lseek must be sorted out by the caller first, as only the upper limit is
    // tested. Setting errno lets callers report this case just as they report a failed seek.
    if (at > INT32_MAX) {
        errno = EOVERFLOW;
        return false;
    }
    position = static_cast<int32_t>(at);
    return true;
}

}  // namespace

FileStatus CreateFileWithType(const char* path, uint32_t, uint32_t, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    if (!path) return 0;
    if (!toolkit::UsablePath(path, error)) return kFileCreateFailed;
    // O_EXCL makes the test for an existing file and the creation one step, so a file that is
    // already there is never opened or emptied.
    const int fd = ::open(path, O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetFileError(error, errno);
        return kFileCreateFailed;
    }
    ::close(fd);
    return 0;
}

FileStatus OpenFile(const char* path, int16_t permission, int16_t* descriptor, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    // With a null path the descriptor is not even set to -1; it keeps the value the caller gave
    // it.
    if (!path || !descriptor) return 0;
    *descriptor = -1;
    if (!toolkit::UsablePath(path, error)) return kFileOpenFailed;
    const int fd = ::open(path, OpenFlags(permission) | O_CLOEXEC);
    if (fd < 0) {
        SetFileError(error, errno);
        return kFileOpenFailed;
    }
    // A number above 32,767 would change when cut to 16 bits and name another descriptor, so the
    // file is closed again and the case reported as too many open files.
    if (fd > INT16_MAX) {
        // Not representable in the layer's descriptor.
        ::close(fd);
        SetFileError(error, EMFILE);
        return kFileOpenFailed;
    }
    *descriptor = static_cast<int16_t>(fd);
    return 0;
}

void CloseFile(int16_t descriptor) {
    // Lets the -1 left by a failed OpenFile be passed here without harm.
    if (descriptor > 0) ::close(descriptor);
}

FileStatus ReadFile(int16_t descriptor, void* buffer, int32_t* count, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    if (!count) return 0;
    // A count of 0 or less, or a null buffer, skips the loop and returns 0 with a count of 0.
    const int32_t wanted = *count > 0 && buffer ? *count : 0;
    auto* bytes = static_cast<char*>(buffer);
    int32_t total = 0;
    FileStatus result = 0;
    // read may deliver less than asked, so the loop goes on until a read gives nothing. Asking for
    // 100 bytes with 60 left takes 60, then meets the end: count 60, end-of-file error word,
    // status 0.
    while (total < wanted) {
        const ssize_t got = ::read(descriptor, bytes + total, NextChunk(wanted - total));
        if (got < 0) {
            SetFileError(error, errno);
            result = kFileReadFailed;
            break;
        }
        if (got == 0) {
            SetFileError(error, kFileErrEndOfFile);
            break;
        }
        total += static_cast<int32_t>(got);
    }
    *count = total;
    return result;
}

FileStatus WriteFile(int16_t descriptor, const void* data, int32_t* count, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    if (!count) return 0;
    const int32_t wanted = *count > 0 && data ? *count : 0;
    const auto* bytes = static_cast<const char*>(data);
    int32_t total = 0;
    FileStatus result = 0;
    while (total < wanted) {
        const int32_t ask = NextChunk(wanted - total);
        const ssize_t put = ::write(descriptor, bytes + total, ask);
        if (put < 0) {
            SetFileError(error, errno);
            result = kFileWriteFailed;
            break;
        }
        // Counted before the test for a short write, so the caller learns how much went out: 600
        // of 1,000 gives count 600 and a failure status.
        total += static_cast<int32_t>(put);
        if (put < ask) {
            result = kFileWriteFailed;
            break;
        }
    }
    *count = total;
    return result;
}

FileStatus GetFilePos(int16_t descriptor, int32_t* position, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    // Moving by 0 from the current position reports it without changing it.
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    int32_t value = 0;
    if (at < 0 || !ToPosition(at, value)) {
        SetFileError(error, errno);
        return kFileGetPosFailed;
    }
    if (position) *position = value;
    return 0;
}

FileStatus SetFilePos(int16_t descriptor, int16_t mode, int32_t offset, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    int whence;
    switch (mode) {
        case 0:
        case 1:
            whence = SEEK_SET;
            break;
        case 2:
            whence = SEEK_END;
            break;
        case 3:
            whence = SEEK_CUR;
            break;
        default:
            return kFileSetPosFailed;
    }
    // The offset is signed: mode 2 with -10 lands 10 bytes before the end.
    if (::lseek(descriptor, offset, whence) < 0) {
        SetFileError(error, errno);
        return kFileSetPosFailed;
    }
    return 0;
}

FileStatus GetFileEOF(int16_t descriptor, int32_t* size, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    if (!size) return status;
    const off_t here = ::lseek(descriptor, 0, SEEK_CUR);
    // The size is found by seeking to the end, which is tried only when the position to return to
    // is known. At 120 in a 500-byte file, the seeks give 120, then 500, then go back to 120.
    const off_t end = here < 0 ? -1 : ::lseek(descriptor, 0, SEEK_END);
    int32_t value = 0;
    const bool ok = end >= 0 && ToPosition(end, value);
    // Saved before the seek back, which could overwrite errno.
    const int failure = errno;
    if (here >= 0) ::lseek(descriptor, here, SEEK_SET);
    if (!ok) {
        SetFileError(error, failure);
        return kFileEOFUnreadable;
    }
    *size = value;
    return 0;
}

FileStatus SetFileEOF(int16_t descriptor, int32_t size, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    if (descriptor == 0) return 0;
    if (size < 0) {
        SetFileError(error, EINVAL);
        return kFileSetSizeFailed;
    }
    // ftruncate does not move the file position, so after a cut it may lie past the new end; bytes
    // added by extending read as zeros.
    if (::ftruncate(descriptor, size) != 0) {
        SetFileError(error, errno);
        return kFileSetSizeFailed;
    }
    return 0;
}

FileStatus PassFileStatus(int16_t, const void*, int16_t* error, FileStatus status) {
    if (status != 0) return status;
    SetFileError(error, 0);
    return 0;
}
