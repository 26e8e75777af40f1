/*
 * Decides whether a path lies within a folder by bringing both to canonical form and comparing the
 * texts. Canonicalize does the file-system work for both checks, and its output is what
 * PathContains expects. The atomic write stands apart from these checks and takes its path as
 * given.
 */
#include "SafePath.h"

#include <filesystem>
#include <string_view>

#include "AtomicFileWriter.h"
#include "PathText.h"

namespace fs = std::filesystem;

namespace {

// C file calls stop at a NUL, so a text holding one would name a different file than the string
// shows.
bool Usable(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

// Compares whole components: "a/../b" matches, "a..b" does not.
bool HasDotDotComponent(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool SafePath::Canonicalize(const std::string& path, std::string* canonical) {
    if (canonical) canonical->clear();
    if (!Usable(path)) return false;
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec) return false;
    // Symbolic links are resolved in the part that exists and the rest is appended as text, so a
    // file yet to be created can be checked too.
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) return false;
    std::string text = resolved.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (canonical) *canonical = std::move(text);
    return true;
}

bool SafePath::IsInsideFolder(const std::string& folder, const std::string& path) {
    if (!Usable(folder) || !Usable(path)) return false;
    std::string root;
    std::string candidate;
    if (!Canonicalize(folder, &root)) return false;
    // Unlike ResolveInside, this accepts absolute paths and "..", and judges only where they end
    // up.
    const std::string joined = path.front() == '/' ? path : host::JoinPath(folder, path);
    if (!Canonicalize(joined, &candidate)) return false;
    return host::PathContains(root, candidate);
}

bool SafePath::ResolveInside(const std::string& folder, const std::string& relative, std::string* resolved) {
    if (resolved) resolved->clear();
    if (!Usable(folder) || !Usable(relative) || relative.front() == '/' || HasDotDotComponent(relative)) return false;
    std::string root;
    std::string candidate;
    if (!Canonicalize(folder, &root) || !Canonicalize(host::JoinPath(folder, relative), &candidate)) return false;
    // Still needed after the ".." check, since a symbolic link below the folder can lead out of
    // it.
    if (!host::PathContains(root, candidate)) return false;
    if (resolved) *resolved = std::move(candidate);
    return true;
}

int32_t SafePath::WriteFileAtomically(const std::string& path, const void* data, std::size_t size) {
    AtomicFileWriter writer;
    // The first nonzero code skips the remaining steps and is returned, so Commit runs only after
    // a complete write.
    int32_t error = writer.Open(path);
    if (!error) error = writer.Write(data, size);
    if (!error) error = writer.Commit();
    return error;
}
