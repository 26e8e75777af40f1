/*
 * Applies the character rules for output names and builds paths for temporary files. The
 * Pascal-string functions check or edit a name in place, CleanNameText does its work on a
 * std::string, and MakeTempOutputPath composes a path from its parts. Temporary names share one
 * static counter that moves on with each name built, so a retry gets a different name.
 */
#include "DriverFileNames.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char kReplaced[] = "!\"%&'*/:<>?\\^|~";

// Testing c <= 32 first also keeps 0 away from strchr, which would match its terminating NUL.
bool IsReplaced(unsigned char c) { return c <= 32 || c == '.' || std::strchr(kReplaced, c) != nullptr; }

bool IsReservedDeviceName(const std::string& name) {
    // Only the part before the first dot counts, in capitals: "con.txt" and "lpt1" are reserved,
    // "COM0" and "COM10" are not.
    std::string stem = name.substr(0, name.find('.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::toupper(c); });
    static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* reserved : kNames)
        if (stem == reserved) return true;
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

void SanitizeFileName(unsigned char* name) {
    if (!name) return;
    for (int32_t i = 1; i <= name[0]; ++i) {
        // IsReplaced also accepts the dot, so this test must come first for a dot to become "-".
        if (name[i] == '.')
            name[i] = '-';
        else if (IsReplaced(name[i]))
            name[i] = '_';
    }
}

bool CheckPStrNameChars(const unsigned char* name, unsigned char* offending) {
    if (!name) return true;
    for (int32_t i = 1; i <= name[0]; ++i) {
        if (!IsReplaced(name[i])) continue;
        if (offending) {
            offending[0] = 1;
            offending[1] = name[i];
        }
        return false;
    }
    return true;
}

void ReplacePStrExtension(const unsigned char* extension, unsigned char* name) {
    if (!extension || !name) return;
    for (int32_t i = name[0]; i >= 1; --i) {
        if (name[i] != '.') continue;
        name[0] = static_cast<unsigned char>(i - 1);
        break;
    }
    // An extension too long for the remaining room is cut. "a.b.eps" with ".pdf" becomes
    // "a.b.pdf", since the backward scan stops at the last dot.
    const int32_t n = std::min<int32_t>(extension[0], kPStrMaxLength - name[0]);
    std::memcpy(name + 1 + name[0], extension + 1, static_cast<size_t>(n));
    name[0] = static_cast<unsigned char>(name[0] + n);
}

// Turns " ..a:b. " into "__ab_": the ends are trimmed, outer dots become underscores, then
// forbidden characters go. A text made only of forbidden characters comes back empty.
void CleanNameText(std::string& text) {
    if (text.empty()) return;
    size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
    std::string name = text.substr(first, last - first);
    for (size_t i = name.size(); i > 0 && name[i - 1] == '.'; --i) name[i - 1] = '_';
    for (size_t i = 0; i < name.size() && name[i] == '.'; ++i) name[i] = '_';
    std::string kept;
    kept.reserve(name.size());
    for (unsigned char c : name) {
        // Control characters never belong in a file name; the nine
        // characters are those no file system takes.
        if (c < 32 || c == 127 || std::strchr("<>:\"/\\|?*", c)) continue;
        kept.push_back(static_cast<char>(c));
    }
    // Checked after the removal, which can itself form a reserved name: "C:ON" becomes "CON", then
    // "_CON".
    if (IsReservedDeviceName(kept)) kept.insert(kept.begin(), '_');
    text = kept;
}

uint32_t& TempNameCounter() {
    static uint32_t counter = 0;
    return counter;
}

// The next name, the counter moved on; nothing is touched on disk.
static std::string NextTempOutputName(const TempNameParts& parts) {
    uint32_t& counter = TempNameCounter();
    const std::string counterText = std::to_string(counter);
    const std::string extension =
        parts.extension ? std::string(".") + parts.extension : (parts.exportsPDF ? ".pdf" : ".eps");
    // Bytes left for the base name: with the default extension, counter 7 and kind 1 that is 31 -
    // 4 - 1 - 2 = 24. At 0 or less the base is dropped.
    const int32_t budget = 31 - static_cast<int32_t>(parts.extension ? extension.size() : 4) -
                           static_cast<int32_t>(counterText.size()) - (parts.kind == 1 || parts.kind == 2 ? 2 : 0);
    std::string base = parts.baseName;
    if (budget <= 0)
        base.clear();
    else if (static_cast<int32_t>(base.size()) > budget)
        base.resize(static_cast<size_t>(budget));
    char timeText[16];
    std::snprintf(timeText, sizeof timeText, "%x", parts.startTime);
    std::string name = base + timeText + (parts.kind == 2 ? "_P" : parts.kind == 1 ? "_O" : "") + counterText + extension;
    ++counter;
    // The base name comes from the document or an outside client: it never
    // carries a separator into the path.
    for (char& c : name)
        if (c == '/' || (parts.zip && static_cast<unsigned char>(c) >= 128)) c = '_';
    std::string path = parts.folder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string MakeTempOutputPath(const TempNameParts& parts) {
    if (parts.keepExisting) {
        TempNameParts once = parts;
        once.keepExisting = false;
        for (int tries = 0; tries < 100000; ++tries) {
            const std::string path = NextTempOutputName(once);
            struct stat info;
            // lstat does not follow links, so a dangling link still counts as a taken name.
            if (::lstat(path.c_str(), &info) != 0) return path;
        }
        // An empty path tells the caller that 100000 names in a row were taken.
        return {};
    }
    const std::string path = NextTempOutputName(parts);
    ::unlink(path.c_str());
    return path;
}

