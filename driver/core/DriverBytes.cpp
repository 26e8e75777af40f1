/*
 * Small helpers on Pascal strings (a length byte followed by up to 255 bytes), raw bytes, paths
 * and toolkit handles. They keep no state of their own, but the two handle functions clear the
 * shared MemErrorWord before working and return it afterwards, so an earlier failure is not
 * reported as theirs.
 */
#include "DriverBytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "memory/Handles.h"
#include "memory/MemErrorWord.h"

namespace {
constexpr int16_t kParamErr = -50;
}  // namespace

// strchr also matches the terminating NUL, so 0 has to be ruled out first.
bool IsBreakCharacter(unsigned char c) { return c == 13 || (c != 0 && std::strchr("!(/;<^-", c) != nullptr); }

bool FindBytes(const void* buffer, std::size_t length, const void* pattern, std::size_t n) {
    if (!buffer || !pattern || n == 0) return true;
    const std::string_view hay(static_cast<const char*>(buffer), length);
    return hay.find(std::string_view(static_cast<const char*>(pattern), n)) != std::string_view::npos;
}

// Compares unsigned bytes over the shorter length, then the lengths: C string "AB" against Pascal
// "ABC" gives -1. A null argument gives 0, the same as equal.
int16_t ComparePStringToCString(const unsigned char* pstr, const char* cstr) {
    if (!pstr || !cstr) return 0;
    const std::size_t clen = std::strlen(cstr);
    const std::size_t n = clen < pstr[0] ? clen : pstr[0];
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(cstr[i]);
        if (c != pstr[1 + i]) return c < pstr[1 + i] ? -1 : 1;
    }
    if (clen == pstr[0]) return 0;
    return clen < pstr[0] ? -1 : 1;
}

void CStrToPStrInPlace(unsigned char* buffer) {
    if (!buffer) return;
    std::size_t n = 0;
    while (n < 255 && buffer[n]) ++n;
    // The ranges overlap, hence memmove. "abc" becomes 3, 'a', 'b', 'c' and loses its NUL; a
    // longer text is cut at 255 bytes and fills 256.
    std::memmove(buffer + 1, buffer, n);
    buffer[0] = static_cast<unsigned char>(n);
}

void ReplaceSpecialCharsInPMString(PMString& text) {
    // Works on UTF-16 units, so a character stored as a surrogate pair turns into two underscores.
    std::u16string chars = text.UTF16();
    for (char16_t& c : chars)
        if (c >= 128) c = u'_';
    text.SetUTF16(chars);
}

std::string GetFileNameFromPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void AppendPStrPathComponent(std::string& path, const unsigned char* name) {
    if (!path.empty() && path.back() != '/') path += '/';
    if (name) path.append(reinterpret_cast<const char*>(name + 1), name[0]);
}

int32_t RenameFileAtPath(const std::string& path, const unsigned char* newName) {
    if (!newName) return -1;
    const std::string name(reinterpret_cast<const char*>(newName + 1), newName[0]);
    // The new name stays in the old file's folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return EINVAL;
    const std::size_t slash = path.rfind('/');
    // Path "/a/b.txt" and name "c.txt" give "/a/c.txt". On POSIX, rename replaces an existing file
    // of that name.
    const std::string target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
    return std::rename(path.c_str(), target.c_str()) == 0 ? 0 : errno;
}

int16_t HandAndHand(MemHandle source, MemHandle destination) {
    if (!source || !destination) return kParamErr;
    MemErrorWord = 0;
    // Appending a handle to itself reads the bytes before the resize moves them.
    const int32_t size = GetHandleSize(source);
    if (source == destination) {
        std::string copy(*source, static_cast<size_t>(size));
        PtrAndHand(copy.data(), destination, size);
    } else {
        PtrAndHand(*source, destination, size);
    }
    return MemErrorWord;
}

int16_t PtrToHand(const void* source, MemHandle* out, int32_t n) {
    if (!out) return kParamErr;
    MemErrorWord = 0;
    *out = NewHandle(n < 0 ? 0 : n);
    // A null source still leaves the new handle in place, with nothing copied into it; a negative
    // n counts as 0.
    if (*out && source && n > 0) CopyBytesToHandle(*out, source, n);
    return MemErrorWord;
}

void ResetDriverMemError() { ResetMemError(); }
