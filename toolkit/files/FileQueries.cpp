/*
 * Answers questions about a file from its path: existence and date come from the host services,
 * the size from a short open, measure and close.
 */
#include "files/FileQueries.h"

#include "files/FileCalls.h"
#include "files/SystemPath.h"
#include "system/HostServices.h"

bool FileExists(const char* path) {
    return path && toolkit::UsablePath(path, nullptr) && toolkit::Host().IsExistingFile(path);
}

int16_t GetFileModDate(const char* path, uint32_t* date) {
    if (!path || !*path || !date || !toolkit::UsablePath(path, nullptr)) return -1;
    // The host fills a local, so the caller's date stays as it was on failure.
    uint32_t value = 0;
    if (!toolkit::Host().FileModificationDate(path, value)) return -1;
    *date = value;
    return 0;
}

int32_t OpenFileReadOnlyChecked(const char* path, int16_t* error) {
    int16_t descriptor = -1;
    int16_t openError = 0;
    if (OpenFile(path, 1, &descriptor, &openError, 0) != 0 || descriptor < 0) {
        toolkit::SetFileError(error, openError);
        return 0;
    }
    int32_t size = 0;
    int16_t sizeError = 0;
    // A failed size query still goes on to CloseFile, so the descriptor is released. The result is
    // then 0, as for an empty file; only the error word can tell them apart.
    if (GetFileEOF(descriptor, &size, &sizeError, 0) != 0) size = 0;
    CloseFile(descriptor);
    toolkit::SetFileError(error, sizeError);
    return size;
}
