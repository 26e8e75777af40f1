/*
 * Takes path strings apart and converts host paths, which use the host's separator, to full paths
 * separated by "/". The separator comes from the host services and is cached; results go into
 * buffers that the caller provides.
 */
#include "files/PathStrings.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "strings/UTF8.h"
#include "system/HostServices.h"

// The cache is tied to the address of the host services, so installing another host object makes
// the next call ask again.
char GetDirSeparator() {
    static const toolkit::HostServices* askedOf = nullptr;
    static char separator = '/';
    toolkit::HostServices& host = toolkit::Host();
    if (askedOf != &host) {
        separator = host.DirectorySeparator();
        askedOf = &host;
    }
    return separator;
}

const char* GetDirSeparatorString() {
    static char text[2] = {'/', '\0'};
    text[0] = GetDirSeparator();
    return text;
}

// "report.tar.gz" gives ".gz"; ".profile" gives an empty string.
void GetFileExtension(const char* path, char* destination) {
    if (!destination) return;
    destination[0] = '\0';
    if (!path) return;
    const char* dot = std::strrchr(path, '.');
    if (dot && dot != path) std::strcpy(destination, dot);
}

void GetParentFolderPath(const char* path, char* destination, int32_t size) {
    if (!destination || size < 1) return;
    destination[0] = '\0';
    if (!path || !IsValidUTF8(path)) return;
    CopyUTF8ToCStr(toolkit::Host().ParentFolder(path), destination, size);
}

// With ":" as separator, "Disk:Docs:a/b" becomes "/Volumes/Disk/Docs/a:b" for flag 0 and
// "/Docs/a:b" for a set flag. Without any separator nothing is skipped: "Disk" with the flag set
// gives "/Disk".
int16_t MakeFullPath(char* destination, const char* path, int16_t flag) {
    if (!destination || !path || !*path) return -1;
    if (path[0] == '/') {
        std::strcpy(destination, path);
        return 0;
    }
    const char separator = GetDirSeparator();
    std::string full = flag == 0 ? "/Volumes/" : "/";
    const char* rest = path;
    if (flag != 0) {
        const char* first = std::strchr(path, separator);
        if (first) rest = first + 1;
    }
    for (const char* c = rest; *c; ++c) {
        if (*c == separator) {
            full.push_back('/');
        } else if (*c == '/') {
            full.push_back(':');
        } else {
            full.push_back(*c);
        }
    }
    // The longer prefix has 9 characters and each path character yields one, so with the
    // terminator this writes at most the path's length + 10 bytes.
    std::memcpy(destination, full.c_str(), full.size() + 1);
    return 0;
}

bool HasParentComponent(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        // After the last "/" the find gives npos, which is clamped to the path's length so that a
        // final ".." is compared too. Whole components are compared: "a/.." matches, "a..b" does
        // not.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}
