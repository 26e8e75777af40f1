// The status-passing file calls on numbered descriptors.
//
// Paths are UTF-8 C strings; one that is not valid UTF-8 fails the call with
// its own status and EILSEQ in the error word. Descriptors are the C
// runtime's, carried as 16-bit numbers; -1 means not open. Reads and writes
// go to the system in chunks of at most 65,534 bytes. Positions and sizes
// are 32-bit; a file position past that range fails the call (EOVERFLOW).
// Type and creator codes are accepted and not stored on this platform.
#pragma once

#include <cstdint>

#include "FourCharCode.h"

#include "files/FileStatus.h"

// The type code of a plain text file.
inline constexpr uint32_t kTextFileType = MakeFourCharCode("TEXT");

// Creates a new empty file (failing when it exists, errno 17) and closes it.
// Returns the status, 0, or -11. A null path returns 0.
FileStatus CreateFileWithType(const char* path, uint32_t creator, uint32_t type, int16_t* error,
                              FileStatus status);
// Opens an existing file: permission 0 or 3 read-write, 2 write-only, any
// other value read-only. Stores the descriptor (or -1). Returns the status,
// 0, or -2. A null path or descriptor pointer returns 0 without opening.
FileStatus OpenFile(const char* path, int16_t permission, int16_t* descriptor, int16_t* error, FileStatus status);
// Closes the descriptor when it is greater than 0.
void CloseFile(int16_t descriptor);
// Reads until `count` bytes arrived, the end of the file (error word -1,
// result still 0) or a failure (-5). On return `count` holds the bytes read.
FileStatus ReadFile(int16_t descriptor, void* buffer, int32_t* count, int16_t* error, FileStatus status);
// Writes `count` bytes; -6 on a failure (with errno) or a short write
// (error word untouched). On return `count` holds the bytes written.
FileStatus WriteFile(int16_t descriptor, const void* data, int32_t* count, int16_t* error, FileStatus status);
// The current position; -7 on failure.
FileStatus GetFilePos(int16_t descriptor, int32_t* position, int16_t* error, FileStatus status);
// Mode 0 or 1 from the start, 2 from the end, 3 from the current position;
// any other mode returns -8 with the error word 0; a failure returns -8.
FileStatus SetFilePos(int16_t descriptor, int16_t mode, int32_t offset, int16_t* error, FileStatus status);
// The end-of-file position; the file position is kept. -3 on failure; a
// null size pointer returns the status.
FileStatus GetFileEOF(int16_t descriptor, int32_t* size, int16_t* error, FileStatus status);
// Truncates or extends the file to `size`; descriptor 0 returns 0; -4 on
// failure.
FileStatus SetFileEOF(int16_t descriptor, int32_t size, int16_t* error, FileStatus status);
// Ends a chain without a file call: the status when non-zero, else clears the
// error word and returns 0. The first two arguments are not used.
FileStatus PassFileStatus(int16_t unusedDescriptor, const void* unused, int16_t* error, FileStatus status);
