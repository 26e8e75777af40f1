/*
 * A file path held as text, tidied once on construction so that the name, extension and folder
 * queries can work on the text alone. Exists and IsFolder ask the file system on each call and
 * follow symbolic links, so a dangling link does not exist.
 */
#include "IDFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "PathText.h"

namespace {

// "a//b/" becomes "a/b" and "///" becomes "/"; "." and ".." components stay as they are.
std::string NormalisedPath(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (char c : in) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string CurrentFolder() {
    std::string buffer(4096, '\0');
    if (!getcwd(buffer.data(), buffer.size())) return "/";
    // Cuts the buffer at the terminator getcwd wrote.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace

IDFile::IDFile(std::string_view utf8Path) : path_(NormalisedPath(utf8Path)) {}

std::string IDFile::GetName() const { return std::string(host::LastPathComponent(path_)); }

std::string IDFile::GetExtension() const {
    const std::string name = GetName();
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".profile" has none, while "a.tar.gz"
    // gives "gz".
    if (dot == std::string::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

IDFile IDFile::GetFolder() const {
    // The parent of "/" would be "/" again, so a loop climbing the folders would not end.
    if (path_ == "/") return {};
    return IDFile(host::ParentPath(path_));
}

bool IDFile::Exists() const {
    struct stat st;
    return !path_.empty() && ::stat(path_.c_str(), &st) == 0;
}

bool IDFile::IsFolder() const {
    struct stat st;
    return !path_.empty() && ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string IDFile::GetURI() const {
    if (path_.empty()) return {};
    const std::string absolute = path_.front() == '/' ? path_ : CurrentFolder() + "/" + path_;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // Bytes are taken unsigned so that the shift gives a table index of 0 to 15; a space (0x20)
    // becomes "%20".
    for (unsigned char c : absolute) {
        if (IsUnreserved(c) || c == '/') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 0xF]);
        }
    }
    return uri;
}
