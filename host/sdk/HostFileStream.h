// HostFileStream: a host file opened for reading and/or writing.
//
// Contract:
// - Open never truncates. With createIfMissing a missing file is created
//   empty first; the type and creator codes are accepted as metadata and not
//   stored (this platform keeps none). A folder cannot be opened (EISDIR).
// - Reads and writes are unbuffered and work at the current position. Read
//   answers the bytes read (fewer than asked only at the end of the file),
//   Write answers all bytes or -1. On -1 GetLastError holds the errno value.
// - Every operation on a closed stream fails with EBADF. The destructor
//   closes the file; Flush makes what was written durable (fsync).
// - One stream belongs to one owner; it can be moved, not copied.
#pragma once

#include <cstdint>

#include "FourCharCode.h"
#include "HostExport.h"
#include "IDFile.h"

inline constexpr uint32_t kUnknownFileCode = MakeFourCharCode("????");

class HOST_API HostFileStream {
public:
    enum class Access { kRead, kWrite, kReadWrite };
    enum class Origin { kStart, kCurrent, kEnd };

    HostFileStream() = default;
    ~HostFileStream();
    HostFileStream(HostFileStream&& other) noexcept;
    HostFileStream& operator=(HostFileStream&& other) noexcept;
    HostFileStream(const HostFileStream&) = delete;
    HostFileStream& operator=(const HostFileStream&) = delete;

    // 0, or the errno value. An open stream is closed first.
    int32_t Open(const IDFile& file, Access access, bool createIfMissing = false,
                 uint32_t type = kUnknownFileCode, uint32_t creator = kUnknownFileCode);
    bool IsOpen() const noexcept { return fd_ >= 0; }

    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* data, int64_t count);
    // The new position, or -1.
    int64_t Seek(int64_t offset, Origin origin);
    // Moves to the end and answers the position there: the file's size.
    int64_t SeekToEnd() { return Seek(0, Origin::kEnd); }
    int64_t GetPosition();
    // Truncates or extends the file to `size`; 0 or the errno value.
    int32_t SetSize(int64_t size);
    // 0 or the errno value.
    int32_t Flush();
    // 0 or the errno value; closing a closed stream answers 0.
    int32_t Close();

    int32_t GetLastError() const noexcept { return lastError_; }

private:
    int64_t Fail();
    int fd_ = -1;
    int32_t lastError_ = 0;
};
