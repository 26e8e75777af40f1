/*
 * Deletes a file, or swaps two files' names, with the system's unlink and the C library's rename,
 * and reports through a FileStatus that callers can chain. The swap is three renames by way of a
 * temporary name, so no contents are copied. When a step fails, the steps before it are taken back
 * in reverse order.
 */
#include "files/FileNames.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "files/SystemPath.h"

namespace {

constexpr const char* kExchangeName = "NW072548.TMP";

// The folder part keeps its slash: "/a/b.txt" gives "/a/NW072548.TMP", while a bare "b.txt" gives
// the name alone, relative to the current folder.
std::string ExchangePath(const std::string& first) {
    const size_t slash = first.rfind('/');
    return (slash == std::string::npos ? std::string() : first.substr(0, slash + 1)) + kExchangeName;
}

bool Rename(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

}  // namespace

FileStatus DeleteFile(const char* path, int16_t* error, FileStatus status) {
    if (!path) return status;
    toolkit::SetFileError(error, 0);
    if (!toolkit::UsablePath(path, error)) return kFileDeleteFailed;
    if (::unlink(path) == 0) return status;
    if (errno == ENOENT) {
        toolkit::SetFileError(error, kFileErrNotFound);
        return status;
    }
    toolkit::SetFileError(error, errno);
    return kFileDeleteFailed;
}

FileStatus RenameFile(const char* first, const char* second, FileStatus status) {
    if (status != 0) return status;
    if (!first || !second) return 0;
    if (!toolkit::UsablePath(first, nullptr) || !toolkit::UsablePath(second, nullptr)) return kFileExchangeFailed;
    const std::string a = first;
    const std::string b = second;
    const std::string temporary = ExchangePath(a);
    ::unlink(temporary.c_str());
    if (!Rename(a, temporary)) return kFileExchangeFailed;
    // The first name is free by now; a POSIX rename replaces an existing target, so the first file
    // had to move away before this step.
    if (!Rename(b, a)) {
        Rename(temporary, a);
        return kFileExchangeFailed;
    }
    if (!Rename(temporary, b)) {
        // The order matters: the first name now holds the second file, which must go back before
        // the temporary takes that name, or it would be overwritten.
        Rename(a, b);
        Rename(temporary, a);
        return kFileExchangeFailed;
    }
    return 0;
}
