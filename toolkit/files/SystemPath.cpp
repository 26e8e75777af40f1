/*
 * Refuses null or non-UTF-8 paths with EILSEQ ahead of system calls.
 */
#include "files/SystemPath.h"

#include <cerrno>

#include "strings/UTF8.h"

namespace toolkit {

bool UsablePath(const char* path, int16_t* error) {
    if (path && IsValidUTF8(path)) return true;
    SetFileError(error, EILSEQ);
    return false;
}

}  // namespace toolkit
