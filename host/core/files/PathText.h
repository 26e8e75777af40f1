// Path-text helpers shared by the host's file code (no file-system access).
#pragma once

#include <string>
#include <string_view>

namespace host {

// The last component of a "/"-separated path (the whole text without one).
std::string_view LastPathComponent(std::string_view path);
// The text before the last separator: "/" for "/name", empty without one.
std::string ParentPath(std::string_view path);
// True when `path` is `folder` or lies below it; both canonical.
bool PathContains(std::string_view folder, std::string_view path);
// A single file or folder name: not empty, no "/" or NUL, not "." or "..".
bool IsPlainName(std::string_view name);
// `folder` + "/" + `name`, without doubling the separator.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace host
