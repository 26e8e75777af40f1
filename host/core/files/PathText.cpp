/*
 * Pure text operations on "/"-separated paths, with no normalising of their own: doubled
 * separators and ".." are taken literally.
 */
#include "PathText.h"

namespace host {

// The view points into the caller's text and must not outlive it; "/" gives an empty name.
std::string_view LastPathComponent(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string ParentPath(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
}

bool PathContains(std::string_view folder, std::string_view path) {
    if (folder.empty() || path.empty()) return false;
    if (path == folder || folder == "/") return true;
    // The separator check keeps "/a/bc" out of "/a/b"; the size check keeps that index in range.
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

bool IsPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    // An empty folder adds no separator, so a relative name stays relative.
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out.append(name);
    return out;
}

}  // namespace host
