// IDFile: a file or folder named by its path.
//
// Contract:
// - The path is UTF-8 with "/" as the separator. It is kept as the caller
//   gave it, except that repeated separators collapse into one and a trailing
//   separator is dropped (the root "/" stays "/"). Nothing is resolved: "..",
//   symbolic links and relative paths stay until a caller canonicalises them
//   (SafePath.h); paths that come from outside go through SafePath first.
// - An IDFile may name something that does not exist. Exists and IsFolder ask
//   the file system on every call; nothing is opened, locked or cached.
// - A default-constructed IDFile is empty and names nothing.
// - Two IDFiles compare equal when their path texts are equal; to ask whether
//   two paths name the same file use FileUtils::IsEqual.
#pragma once

#include <string>
#include <string_view>

#include "HostExport.h"

class HOST_API IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::string_view utf8Path);

    bool IsEmpty() const noexcept { return path_.empty(); }
    // The path as UTF-8 text.
    const std::string& GetPath() const noexcept { return path_; }
    // The last component ("report.txt" of "/a/report.txt"); empty for "/".
    std::string GetName() const;
    // The text after the last "." of the name, without the dot; empty when
    // the name has no dot or its only dot is its first character.
    std::string GetExtension() const;
    // The folder that holds this entry; empty for "/" and for a bare name.
    IDFile GetFolder() const;
    // True when something (file, folder, ...) exists at the path; a symbolic
    // link counts by what it points to.
    bool Exists() const;
    bool IsFolder() const;
    // A "file://" URI of the absolute path (a relative path is taken from the
    // current folder), every byte outside the unreserved set and "/" written
    // as %XX.
    std::string GetURI() const;

    friend bool operator==(const IDFile&, const IDFile&) = default;

private:
    std::string path_;
};
