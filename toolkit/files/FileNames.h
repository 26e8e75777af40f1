// Deleting and exchanging files by name.
#pragma once

#include "files/FileStatus.h"

// Deletes the file whatever the incoming status, so that a failed chain can
// still clear away its temporary file. The error word is 0 on success, 2 when
// there was no such file, else errno. Returns -9 for a failure other than a
// missing file, else the incoming status. A null path returns the status.
FileStatus DeleteFile(const char* path, int16_t* error, FileStatus status);
// Exchanges two files: afterwards the file that had the first name has the
// second, and the other way round. It goes through "NW072548.TMP" in the
// first file's folder (an old file of that name is removed first) and puts
// every name back when a step fails (-12). A null path returns 0.
FileStatus RenameFile(const char* first, const char* second, FileStatus status);
