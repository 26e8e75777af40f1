// Questions about files by name.
#pragma once

#include <cstdint>

// True when the path names an existing file that is not a folder.
bool FileExists(const char* path);
// The host's modification date of an existing file that is not a folder
// (callers only compare two dates); returns 0, or -1 when the path is empty
// or missing, names a folder, or the date cannot be read.
int16_t GetFileModDate(const char* path, uint32_t* date);
// Opens the file read-only, reads its size and closes it: returns the size
// with the error word 0, or 0 with errno when it cannot be opened.
int32_t OpenFileReadOnlyChecked(const char* path, int16_t* error);
