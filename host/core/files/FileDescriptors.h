// Loops over the raw descriptor calls shared by the host's file code:
// they retry on EINTR and carry on after short transfers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace host {

// 0, or the errno value of the write that failed.
int32_t WriteAll(int fd, const void* data, std::size_t size);
// The bytes read (fewer than asked only at the end of the file), or -1 with
// errno set.
int64_t ReadFully(int fd, void* buffer, std::size_t size);
// Reads `from` to its end in chunks and hands each chunk to `sink`, which
// answers 0 or an errno value; 0 or the first error.
int32_t CopyDescriptor(int from, const std::function<int32_t(const char*, std::size_t)>& sink);

}  // namespace host
