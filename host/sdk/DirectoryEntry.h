// DirectoryEntry: one entry of a folder listing (FileUtils::ListFolder).
//
// The listing fills every field; the caller owns the entries. Symbolic links
// are reported with isSymbolicLink set and the kind, size and date of what
// they point to (kOther when that is missing). Host walks never descend into
// a linked folder; a caller that walks on by itself must not either.
#pragma once

#include <cstdint>
#include <string>

#include "IDFile.h"

struct DirectoryEntry {
    enum class Kind { kFile, kFolder, kOther };

    std::string name;          // the entry's own name
    std::string relativePath;  // from the listed folder, "/"-separated
    IDFile file;               // the full path
    Kind kind = Kind::kOther;
    bool isSymbolicLink = false;
    int64_t size = 0;               // bytes, for files; 0 otherwise
    uint32_t modificationDate = 0;  // as FileUtils::GetModificationDate
};
