// One resource file compiled into a plug-in (or into the host): its path
// below the plug-in's resource folder and its bytes. The text is not
// NUL-terminated by contract; use `size`.
#pragma once

#include <cstddef>

struct HostResourceFile {
    const char* path;
    const char* data;
    std::size_t size;
};

// Whether `file` is a JSON resource file (the others are embedded pictures).
inline bool IsJsonResource(const HostResourceFile& file) {
    const char* p = file.path;
    std::size_t n = 0;
    while (p && p[n]) ++n;
    return n >= 5 && p[n - 5] == '.' && p[n - 4] == 'j' && p[n - 3] == 's' && p[n - 2] == 'o' && p[n - 1] == 'n';
}

// Generated for each plug-in from its resources/<plug-in>/ folder.
const HostResourceFile* CorvanePlugInResources(std::size_t* count);
