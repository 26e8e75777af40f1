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

// Generated for each plug-in from its resources/<plug-in>/ folder.
const HostResourceFile* CorvanePlugInResources(std::size_t* count);
