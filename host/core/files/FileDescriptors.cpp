/*
 * Builds whole-buffer writes, whole-buffer reads and a chunked copy from single system calls, with
 * CopyDescriptor relying on ReadFully to fill each chunk.
 */
#include "FileDescriptors.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace host {

int32_t WriteAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

// An error after some bytes were read still answers -1, so the partial count is lost to the
// caller.
int64_t ReadFully(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t done = ::read(fd, bytes + total, size - total);
        if (done < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (done == 0) break;
        total += static_cast<std::size_t>(done);
    }
    return static_cast<int64_t>(total);
}

int32_t CopyDescriptor(int from, const std::function<int32_t(const char*, std::size_t)>& sink) {
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const int64_t got = ReadFully(from, buffer.data(), buffer.size());
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (int32_t error = sink(buffer.data(), static_cast<std::size_t>(got))) return error;
        // ReadFully returns less than a full buffer only at the end, so a short chunk is the last.
        // A file of exactly 65536 bytes needs one more round, which reads 0.
        if (static_cast<std::size_t>(got) < buffer.size()) return 0;
    }
}

}  // namespace host
