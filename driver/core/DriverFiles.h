// DriverFiles: the driver's file operations on platform paths.
//
// Results are 0 or the system error number unless stated. ClearFolder never
// follows a symbolic link: a link inside the folder is removed as a link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// True when a test file can be created in `folder` (and removed again);
// `error` (optional) receives the last error (0 or errno).
bool TestFolderWritable(const std::string& folder, int32_t* error);

// Deletes the folder's files and (with `recurse`) its subfolders, and the
// folder itself with `removeFolder`. Errors of single deletions are ignored.
int16_t ClearFolder(const std::string& folder, bool removeFolder, bool recurse);

// Copies source to destination (appending with `append`). The same path
// sets `sameFile` and answers -1. On an error a destination this call
// created is deleted, and an appended one is cut back to its old length.
// `buffer` may be null (one is allocated for the call).
int32_t CopyFileTo(const std::string& source, const std::string& destination, bool* sameFile, bool append,
                   unsigned char* buffer, std::size_t bufferSize);
inline int32_t CopyFileWithCheck(const std::string& source, const std::string& destination, bool* sameFile,
                                 unsigned char* buffer, std::size_t bufferSize) {
    return CopyFileTo(source, destination, sameFile, false, buffer, bufferSize);
}

// True when both paths are equal byte for byte after one trailing separator
// is ignored on each.
bool SamePath(const std::string& a, const std::string& b);

// The largest copy buffer worth having: three quarters of the free memory,
// halved on failure down to 100,000 bytes, never above 8 MiB. Null (and the
// memory alert) when none can be had. Free with std::free.
unsigned char* AllocateJobMemory(std::size_t* size);

// Renames `oldPath` to `newPath`: -10 when the rename fails (`result`, when
// given, holds errno), else `status` unchanged; a null path does nothing and
// answers `status`.
int16_t RenameFileWithStatus(const char* oldPath, const char* newPath, int32_t* result, int16_t status);
