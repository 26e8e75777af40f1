/*
 * Keeps one memory buffer in front of a file descriptor and moves bytes through it in either
 * direction. For reading, PeekBufferedBytes calls FillBufferedFile until enough unread bytes lie
 * together, and the caller advances `index` itself. For writing, WriteBufferedBytes and
 * ReserveBufferedBytes add to `held`, and FlushBufferedFile sends the buffer out. Closing does not
 * flush, so a writer has to call FlushBufferedFile last.
 */
#include "records/datafiles/BufferedFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/FileCalls.h"
#include "records/sources/RecordEngine.h"

int16_t OpenBufferedFile(MemPoolPage** pool, const char* path, int16_t permission, int16_t mode, int32_t capacity,
                         int32_t extraSize, BufferedFile** file, int16_t status) {
    if (status != 0) return status;
    if (!file) return 0;
    *file = nullptr;
    int16_t descriptor = -1;
    if (OpenFile(path, permission, &descriptor, nullptr, 0) != 0 || descriptor < 0) return kEngineWorkFileOpen;
    if (SetFilePos(descriptor, mode, 0, nullptr, 0) != 0) {
        CloseFile(descriptor);
        return kEngineWorkFileOpen;
    }
    auto* opened = static_cast<BufferedFile*>(NewPoolPtr(sizeof(BufferedFile), pool));
    // Each allocation is tried only if the one before it succeeded, so a failure leaves the later
    // pointers null, which DisposePoolPtr ignores. A capacity of 0 or less ends as a memory
    // failure too.
    uint8_t* buffer = opened && capacity > 0 ? static_cast<uint8_t*>(NewPoolPtr(capacity, pool)) : nullptr;
    void* extra = buffer && extraSize > 0 ? NewPoolPtr(extraSize, pool) : nullptr;
    if (!opened || !buffer || (extraSize > 0 && !extra)) {
        DisposePoolPtr(extra, pool);
        DisposePoolPtr(buffer, pool);
        DisposePoolPtr(opened, pool);
        CloseFile(descriptor);
        return kEngineWorkFileMemory;
    }
    // NewPoolPtr does not clear its blocks, and the caller is promised zeroed state.
    if (extra) std::memset(extra, 0, extraSize);
    *opened = BufferedFile{descriptor, 0, buffer, capacity, 0, 0, 0, extra, 0};
    *file = opened;
    return 0;
}

void CloseBufferedFile(MemPoolPage** pool, BufferedFile* file) {
    if (!file) return;
    // The blocks go after this in reverse order of need: `extra` and `buffer` are read from the
    // structure, so the structure itself is freed last.
    if (file->descriptor >= 0) CloseFile(file->descriptor);
    DisposePoolPtr(file->extra, pool);
    DisposePoolPtr(file->buffer, pool);
    DisposePoolPtr(file, pool);
}

int16_t FillBufferedFile(BufferedFile* file, int16_t failure, int16_t status) {
    if (status != 0) return status;
    const int32_t kept = file->held - file->index;
    // Moves the unread tail to the front. With a capacity of 100, 100 bytes held and the index at
    // 90, 10 bytes move, filePosition grows by 90 and the read below asks for 90.
    if (kept > 0 && file->index > 0) std::memmove(file->buffer, file->buffer + file->index, kept);
    file->filePosition += file->index;
    file->index = 0;
    file->held = kept > 0 ? kept : 0;
    int32_t count = file->capacity - file->held;
    // A buffer full of unread bytes has no room, so nothing is read and `end` stays as it was.
    if (count <= 0) return 0;
    const int32_t asked = count;
    if (ReadFile(file->descriptor, file->buffer + file->held, &count, nullptr, 0) != 0) return failure;
    file->held += count;
    if (count < asked) file->end = 1;
    return 0;
}

int16_t PeekBufferedBytes(BufferedFile* file, int32_t count, const uint8_t** bytes, int16_t failure,
                          int16_t status) {
    if (status != 0) return status;
    *bytes = nullptr;
    // A count above the capacity could never be met, and the loop below would not finish.
    if (count > file->capacity || count < 0) return failure;
    while (file->held - file->index < count) {
        // Too few bytes before the end of the file is no error: the status is 0 and *bytes stays
        // null. The remaining bytes can still be had with a smaller count.
        if (file->end) return 0;
        status = FillBufferedFile(file, failure, status);
        if (status != 0) return status;
    }
    *bytes = file->buffer + file->index;
    return 0;
}

// Bytes still waiting to be written are dropped here, so a writer flushes first. Clearing `end`
// lets a file that was read to its end be read again.
int16_t SeekBufferedFile(BufferedFile* file, int32_t position, int16_t failure, int16_t status) {
    if (status != 0) return status;
    if (SetFilePos(file->descriptor, 1, position, nullptr, 0) != 0) return failure;
    file->filePosition = position;
    file->held = 0;
    file->index = 0;
    file->end = 0;
    return 0;
}

namespace {

// Writes all `count` bytes at the descriptor's position, going on after a
// write the system cuts short or interrupts.
bool WriteWhole(int16_t descriptor, const uint8_t* bytes, int32_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, static_cast<size_t>(count));
        // An interrupted call has written nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<int32_t>(written);
    }
    return true;
}

}  // namespace

int16_t FlushBufferedFile(BufferedFile* file, int16_t failure, int16_t status) {
    if (status != 0) return status;
    // On failure below, `held` and filePosition keep their values.
    if (file->held == 0) return 0;
    if (file->wholeWrites) {
        if (!WriteWhole(file->descriptor, file->buffer, file->held)) return failure;
    } else {
        int32_t count = file->held;
        if (WriteFile(file->descriptor, file->buffer, &count, nullptr, 0) != 0 || count != file->held) return failure;
    }
    // Moving the position by what was held keeps BufferedWritePosition the same before and after a
    // flush.
    file->filePosition += file->held;
    file->held = 0;
    return 0;
}

int16_t WriteBufferedBytes(BufferedFile* file, const void* bytes, int32_t count, int16_t failure, int16_t status) {
    if (status != 0) return status;
    const auto* from = static_cast<const uint8_t*>(bytes);
    while (count > 0) {
        // A full buffer is written when the next byte arrives, not when it fills up, so the last
        // bytes stay in memory until a flush.
        if (file->held == file->capacity) {
            status = FlushBufferedFile(file, failure, status);
            if (status != 0) return status;
        }
        int32_t room = file->capacity - file->held;
        const int32_t take = count < room ? count : room;
        std::memcpy(file->buffer + file->held, from, take);
        file->held += take;
        from += take;
        count -= take;
    }
    return 0;
}

// The bytes count as held from this moment, so the caller must fill them before the next call that
// may flush. With a capacity of 100 and 90 held, a request for 20 first writes out the 90 and then
// returns the start of the buffer.
uint8_t* ReserveBufferedBytes(BufferedFile* file, int32_t count, int16_t failure, int16_t* status) {
    if (*status != 0) return nullptr;
    if (count < 0 || count > file->capacity) {
        *status = failure;
        return nullptr;
    }
    if (file->capacity - file->held < count) {
        *status = FlushBufferedFile(file, failure, *status);
        if (*status != 0) return nullptr;
    }
    uint8_t* at = file->buffer + file->held;
    file->held += count;
    return at;
}

// Opens the file for reading just long enough to ask for its size, apart from any BufferedFile on
// the same path.
int16_t WorkFileSize(const char* path, int32_t* size, int16_t failure) {
    int16_t descriptor = -1;
    if (OpenFile(path, 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) return failure;
    const int16_t result = GetFileEOF(descriptor, size, nullptr, 0);
    CloseFile(descriptor);
    return result == 0 ? 0 : failure;
}
