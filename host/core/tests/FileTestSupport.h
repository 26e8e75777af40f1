// Helpers for the file-system tests: a fresh scratch folder per test inside
// the test process's temporary home, and small file writers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestHome.h"

namespace filetest {

// Owns its folder and deletes it with everything in it at the end of its scope. Copying is
// forbidden because two owners would both delete the same folder.
class Scratch {
public:
    Scratch() {
        std::string pattern = (hosttest::TestHome::Current() / "scratch-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        // The form with an error code does not throw for a failed removal, which matters in a
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on file before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    // A missing file reads as an empty string, so use Exists to tell the two apart.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void MakeFolders(const std::string& path) { std::filesystem::create_directories(path); }

inline bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace filetest
