// SafePath: path checks for every path that comes from outside (files,
// peers, users, scripts) before it is read, written or deleted.
//
// Contract:
// - Paths are UTF-8 with "/" separators. A path that is empty or holds a NUL
//   byte is refused by every call.
// - Canonical form: absolute, with ".", ".." and every symbolic link resolved
//   for the part of the path that exists, the missing rest normalised
//   lexically, no trailing separator.
// - The checks answer for the moment of the call. Host operations that walk
//   trees (FileUtils::ListFolder, RemoveRecursively, CopyRecursively) never
//   follow symbolic links at all, so a link that appears later cannot lead
//   them out of their root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "HostExport.h"

class HOST_API SafePath {
public:
    // False when the path cannot be made absolute or resolved.
    static bool Canonicalize(const std::string& path, std::string* canonical);

    // True when `path` (absolute, or relative to `folder`) lies inside
    // `folder` or is the folder itself once both are canonical: a ".." or a
    // symbolic link that leads out, or an absolute path elsewhere, is false.
    static bool IsInsideFolder(const std::string& folder, const std::string& path);

    // For a name that comes from outside and must stay below `folder`: the
    // canonical path of folder + "/" + relative. Refuses (false, `resolved`
    // emptied) an absolute `relative`, any ".." component, and anything whose
    // canonical form lies outside `folder`.
    static bool ResolveInside(const std::string& folder, const std::string& relative, std::string* resolved);

    // Writes `size` bytes through an AtomicFileWriter: the target is replaced
    // whole or not at all. 0 or the errno value.
    static int32_t WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
};
