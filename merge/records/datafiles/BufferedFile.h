// Buffered work files of the record engine: one buffer in front of a file
// of the file layer, for reading ahead or for collecting writes.
//
// A buffered file, its buffer and its extra state come from the caller's
// pool; CloseBufferedFile closes the descriptor and gives the blocks back
// (freeing the pool also frees them). Every call takes the incoming status
// last and returns it unchanged when it is non-zero; on failure it returns
// the engine code the caller names, so that each step of a build reports
// its own code. A file is used either for reading or for writing between
// two positionings, never for both.
#pragma once

#include <cstdint>

#include "memory/Pools.h"

struct BufferedFile {
    int16_t descriptor;    // -1 when not open
    int32_t filePosition;  // file position of the buffer's first byte
    uint8_t* buffer;
    int32_t capacity;
    int32_t held;          // bytes in the buffer (read or waiting to be written)
    int32_t index;         // next byte to read
    uint8_t end;           // a read returned fewer bytes than asked
    void* extra;           // zeroed state of the caller's, `extraSize` bytes
    // Writes the buffer out in one request to the system rather than in the
    // file layer's requests of under 64 KB: for the large buffers of a
    // build that writes a whole index from memory.
    uint8_t wholeWrites;
};

// Opens the file (permission as OpenFile), positions it (mode as SetFilePos,
// at 0) and allocates the buffer and the extra state. 13 when opening or
// positioning fails, 14 when memory is short (nothing is left open).
int16_t OpenBufferedFile(MemPoolPage** pool, const char* path, int16_t permission, int16_t mode, int32_t capacity,
                         int32_t extraSize, BufferedFile** file, int16_t status);
// Closes the file and frees its blocks; null does nothing.
void CloseBufferedFile(MemPoolPage** pool, BufferedFile* file);

// Reading. Keeps the unread bytes and fills the rest of the buffer; a short
// read sets `end`. `failure` on a read error.
int16_t FillBufferedFile(BufferedFile* file, int16_t failure, int16_t status);
// Makes `count` (at most the capacity) unread bytes contiguous at
// buffer + index, refilling as needed; *bytes is null when the file ends
// first. `failure` on a read error or a count beyond the capacity.
int16_t PeekBufferedBytes(BufferedFile* file, int32_t count, const uint8_t** bytes, int16_t failure,
                          int16_t status);
// Positions the file for reading from `position`; the buffer is emptied.
int16_t SeekBufferedFile(BufferedFile* file, int32_t position, int16_t failure, int16_t status);

// Writing. Appends bytes, writing the buffer out whenever it is full.
int16_t WriteBufferedBytes(BufferedFile* file, const void* bytes, int32_t count, int16_t failure, int16_t status);
// Room for `count` bytes (at most the capacity) at the end of the buffer,
// writing the buffer out first when it lacks it; the caller fills them.
// Null, with *status set to `failure`, when writing fails.
uint8_t* ReserveBufferedBytes(BufferedFile* file, int32_t count, int16_t failure, int16_t* status);
// Writes out what the buffer holds.
int16_t FlushBufferedFile(BufferedFile* file, int16_t failure, int16_t status);
// The file position the next written byte goes to.
inline int32_t BufferedWritePosition(const BufferedFile* file) { return file->filePosition + file->held; }

// The size of the file at `path`; `failure` when it cannot be opened or its
// size read.
int16_t WorkFileSize(const char* path, int32_t* size, int16_t failure);
