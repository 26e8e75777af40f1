#include "files/HeapPaths.h"

#include <cstring>
#include <string>
#include <string_view>

#include "files/PathStrings.h"
#include "memory/Pointers.h"

namespace {

// A zero-filled heap copy of `text`, or null.
char* HeapCopy(std::string_view text) {
    auto* copy = static_cast<char*>(NewPtrClear(static_cast<uint32_t>(text.size() + 1)));
    if (copy && !text.empty()) std::memcpy(copy, text.data(), text.size());
    return copy;
}

// Replaces the held string by a copy of `text`. The copy is made before the
// old string goes, since `text` may lie inside it.
int16_t Replace(char** holder, std::string_view text, bool keepOldOnFailure) {
    char* copy = HeapCopy(text);
    if (!copy && keepOldOnFailure) return -1;
    DisposePtr(*holder);
    *holder = copy;
    return copy ? 0 : -1;
}

}  // namespace

int16_t AppendPathComponent(char** holder, const char* component) {
    if (!holder) return -1;
    std::string path = *holder ? *holder : "";
    const char separator = GetDirSeparator();
    if (!path.empty() && path.back() != separator) path.push_back(separator);
    if (component) path += component;
    return Replace(holder, path, true);
}

int16_t SetHeapCStr(char** holder, const char* text) {
    if (!holder) return -1;
    return Replace(holder, text ? text : "", false);
}

int16_t SetHeapPathToFolder(char** holder, const char* path) {
    if (!holder) return -1;
    std::string_view text = path ? path : "";
    const size_t last = text.rfind(GetDirSeparator());
    return Replace(holder, last == std::string_view::npos ? std::string_view() : text.substr(0, last), false);
}

int16_t DisposeHeapCStr(char** holder) {
    if (!holder) return -1;
    DisposePtr(*holder);
    *holder = nullptr;
    return 0;
}
