/*
 * Checks paths given from outside and turns them into canonical ones, for a file to read, a file
 * to write or a folder. All three functions first apply Bounded, then resolve the path and test
 * the type of what it leads to. The result is stored only on success, and the output pointer may
 * be null when just the check is wanted.
 */
#include "engine/bus/in/jobs/BusPaths.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Bounded and absolute; the length in `length`.
bool Bounded(const char* path, std::size_t* length) {
    if (!path) return false;
    *length = ::strnlen(path, kBusPathLimit);
    // A length equal to the limit means no terminator was found in 1024 bytes, so 1023 is the
    // longest path taken.
    return *length > 0 && *length < kBusPathLimit && path[0] == '/';
}

}  // namespace

bool CanonicalBusInputFile(const char* path, std::string* canonical) {
    std::size_t length = 0;
    if (!Bounded(path, &length)) return false;
    char resolved[PATH_MAX];
    if (!::realpath(path, resolved)) return false;
    struct stat st;
    if (::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (canonical) *canonical = resolved;
    return true;
}

// The file may not exist yet, and realpath needs an existing path, so only the folder is resolved
// and the name is added afterwards: "/a/b/../r.txt" becomes "/a/r.txt" when b is a plain folder.
bool CanonicalBusOutputFile(const char* path, std::string* canonical) {
    std::size_t length = 0;
    if (!Bounded(path, &length)) return false;
    const std::string text(path, length);
    const std::size_t slash = text.rfind('/');
    const std::string name = text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return false;
    const std::string folder = slash == 0 ? "/" : text.substr(0, slash);
    char resolved[PATH_MAX];
    if (!::realpath(folder.c_str(), resolved)) return false;
    struct stat st;
    if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::string joined(resolved);
    // The root resolves to "/", which already ends in a slash.
    if (joined.back() != '/') joined += '/';
    joined += name;
    // Resolving links can lengthen a path, so the limit is tested again.
    if (joined.size() >= kBusPathLimit) return false;
    // lstat looks at a link itself, where stat would report its target; a name that does not exist
    // yet passes.
    if (::lstat(joined.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    if (canonical) *canonical = joined;
    return true;
}

bool CanonicalBusFolder(const char* path, std::string* canonical) {
    std::size_t length = 0;
    if (!Bounded(path, &length)) return false;
    std::string given(path, length);
    while (given.size() > 1 && given.back() == '/') given.pop_back();
    struct stat st;
    // Trailing slashes had to go first, because lstat on "link/" would follow the link.
    if (::lstat(given.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    char resolved[PATH_MAX];
    if (!::realpath(given.c_str(), resolved)) return false;
    if (::stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (std::strlen(resolved) >= kBusPathLimit) return false;
    if (canonical) *canonical = resolved;
    return true;
}
