/*
 * Holds the helpers for length-prefixed strings, value buffers, paths, number lists and sort
 * orders that need no state of their own. Buffer conversions decode the whole input into a string
 * first and then pass through one routine that swaps the block. Functions with a status argument
 * hand a nonzero one straight back, so a chain of calls keeps its first error.
 */
#include "records/utilities/MergeTextUtilities.h"

#include <sys/stat.h>

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <cwctype>

#include "core/PlainFileName.h"
#include "files/FileQueries.h"
#include "files/PathStrings.h"
#include "links/TransTable.h"
#include "memory/Pointers.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"
#include "system/HostServices.h"

namespace {

// A platform byte as the character it stands for.
char32_t PlatformChar(uint8_t byte) {
    const char text[2] = {static_cast<char>(byte), '\0'};
    return PMString(text, PMString::kNoTranslate).GetChar(0);
}

// Allocates before freeing: if memory runs out, the old block and its length stay valid and
// unchanged. An empty result still gets a one-byte block, so the buffer is not null afterwards.
void ReplaceBuffer(uint8_t** buffer, int32_t* length, const std::string& bytes) {
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(bytes.size() ? bytes.size() : 1)));
    if (!block) return;
    std::memcpy(block, bytes.data(), bytes.size());
    if (*buffer) DisposePtr(*buffer);
    *buffer = block;
    *length = static_cast<int32_t>(bytes.size());
}

}  // namespace

// Takes a decoded character, not a platform byte. The range 0x2000 to 0x200A stops short of the
// zero-width space 0x200B, which therefore counts as text.
bool IsWhiteSpaceChar(char32_t character) {
    return character == 0x85 || character == 0xA0 || character == 0x1680 ||
           (character >= 0x2000 && character <= 0x200A) || character == 0x2028 || character == 0x2029 ||
           character == 0x202F || character == 0x205F || character == 0x3000 ||
           (character >= 9 && character <= 13) || character == 32;
}

void TrimPStringWhiteSpace(uint8_t* text, int32_t* removed) {
    if (removed) *removed = 0;
    if (!text) return;
    int32_t first = 1;
    int32_t last = text[0];
    while (first <= last && IsWhiteSpaceChar(PlatformChar(text[first]))) ++first;
    while (last >= first && IsWhiteSpaceChar(PlatformChar(text[last]))) --last;
    // For "  ab" first is 3 and last is 4, so 2 are kept and 2 removed. For three spaces first
    // ends at 4 and last at 3, which gives 0 kept.
    const int32_t kept = last - first + 1;
    if (removed) *removed = text[0] - kept;
    std::memmove(text + 1, text + first, static_cast<std::size_t>(kept));
    text[0] = static_cast<uint8_t>(kept);
}

int16_t ComparePStringsNormalized(const uint8_t* a, const uint8_t* b, bool exact) {
    if (exact) return ComparePStr(a, b);
    // Upper-casing works on copies, so the callers' strings are not changed.
    PStr255 upperA, upperB;
    CopyPStrUpper(upperA, a);
    CopyPStrUpper(upperB, b);
    return ComparePStr(upperA, upperB);
}

int16_t DuplicatePString(const uint8_t* text, char** copy, int16_t status) {
    if (status != 0 || !copy) return status;
    // A null text is treated as empty and yields a block holding just the terminating zero.
    const uint8_t length = text ? text[0] : 0;
    *copy = static_cast<char*>(NewPtr(length + 1u));
    if (!*copy) return 113;
    if (length) std::memcpy(*copy, text + 1, length);
    (*copy)[length] = '\0';
    return 0;
}

// Neither output may be the path's own buffer, because the output lengths are cleared before the
// path is read.
void FindLastPathSeparator(const uint8_t* path, uint8_t* folder, uint8_t* name) {
    if (folder) folder[0] = 0;
    if (name) name[0] = 0;
    if (!path) return;
    const char separator = GetDirSeparator();
    // Ends at 0 when there is no separator, which makes the folder empty and the name the whole
    // path. With '/' as separator, "a/b.c" stops at 2: folder "a/", name "b.c".
    int32_t at = path[0];
    while (at >= 1 && path[at] != static_cast<uint8_t>(separator)) --at;
    if (folder) {
        std::memcpy(folder + 1, path + 1, static_cast<std::size_t>(at));
        folder[0] = static_cast<uint8_t>(at);
    }
    if (name) {
        std::memcpy(name + 1, path + 1 + at, static_cast<std::size_t>(path[0] - at));
        name[0] = static_cast<uint8_t>(path[0] - at);
    }
}

void SplitPathAtLastSeparator(const char* path, std::string* folder, std::string* name, char separator) {
    if (folder) folder->clear();
    if (name) name->clear();
    if (!path) return;
    const std::string text(path);
    // The separator found belongs to neither part: "a/b" gives "a" and "b", and "a/" gives "a" and
    // an empty name. The folder is empty both for "/b" and for a path without a separator.
    const std::size_t at = text.rfind(separator ? separator : GetDirSeparator());
    if (at == std::string::npos) {
        if (name) *name = text;
        return;
    }
    if (folder) *folder = text.substr(0, at);
    if (name) *name = text.substr(at + 1);
}

int32_t RemoveEscapesInRange(std::string* text, char escape, char opening, char closing, int32_t start,
                             int32_t end) {
    if (!text || start < 0) return 0;
    int32_t removed = 0;
    // One pass for each marker. With escape '!' and markers '(' and ')', "!(a!)" becomes "(a!)"
    // and then "(a)", and the answer is 2.
    for (const char marker : {opening, closing}) {
        int32_t limit = end < static_cast<int32_t>(text->size()) ? end : static_cast<int32_t>(text->size());
        // Both characters of a pair must lie before the limit, so an escape in the last place of
        // the range stays.
        for (int32_t i = start; i + 1 < limit; ++i) {
            if ((*text)[static_cast<std::size_t>(i)] == escape && (*text)[static_cast<std::size_t>(i) + 1] == marker) {
                text->erase(static_cast<std::size_t>(i), 1);
                // The text has moved left by one, so the limit follows; otherwise the pass would
                // run into characters beyond the range.
                --limit;
                ++removed;
            }
        }
        // The second pass starts from the shortened range for the same reason.
        end -= removed;
    }
    return removed;
}

void ConvertPlatformBufferToUtf8(uint8_t** buffer, int32_t* length) {
    if (!buffer || !length || !*buffer || *length <= 0) return;
    PMString text;
    text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(*buffer), static_cast<std::size_t>(*length)));
    ReplaceBuffer(buffer, length, text.GetUTF8String());
}

void ConvertUtf8ToLatin1Buffer(uint8_t** buffer, int32_t* length) {
    if (!buffer || !length || !*buffer || *length <= 0) return;
    const uint8_t* bytes = *buffer;
    const int32_t size = *length;
    std::u16string kept;
    for (int32_t i = 0; i < size;) {
        const uint8_t lead = bytes[i];
        // The lead byte's high bits give the sequence length. A byte that fits no pattern, such as
        // a stray continuation byte, counts as a character of its own.
        int32_t count = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the buffer is shortened, so nothing past the end is
        // read.
        if (i + count > size) count = size - i;
        // The mask keeps the payload bits of the lead byte, 0x1F for two bytes. C3 A9 gives 3,
        // then 3 x 64 + 0x29 = 233, which is kept; E2 82 AC gives 0x20AC, which is dropped.
        char32_t code = count == 1 ? lead : lead & (0x7F >> count);
        for (int32_t k = 1; k < count; ++k) code = code << 6 | (bytes[i + k] & 0x3F);
        if (code < 256) kept.push_back(static_cast<char16_t>(code));
        i += count;
    }
    const PMString text{std::u16string_view(kept), PMString::kNoTranslate};
    ReplaceBuffer(buffer, length, text.GetPlatformString());
}

// A refused name is not an error: the answer is 0 and the path an empty string that still has to
// be freed. With a nonzero status the path variable is not even cleared.
int16_t GetTransTableFilePath(const char* name, char** path, int16_t status) {
    if (status != 0 || !path) return status;
    *path = nullptr;
    std::string resolved;
    PStr255 pname;
    // A name the length byte cannot hold is refused, not cut.
    if (name && std::strlen(name) <= 255 && CopyCStrToPStr(pname, name) >= 0 && IsPlainFileName(pname)) {
        char folder[1024] = {};
        GetTransTableFolder(pname, folder, nullptr);
        resolved = PMString::FromUTF8(folder, nullptr, PMString::kNoTranslate).GetPlatformString();
    }
    *path = static_cast<char*>(NewPtrClear(static_cast<uint32_t>(resolved.size() + 1)));
    if (!*path) return 113;
    // The cleared block is one byte longer than the text, which supplies the terminating zero.
    std::memcpy(*path, resolved.data(), resolved.size());
    return 0;
}

int16_t AppendNumberRange(K2Vector<int32_t>& list, int32_t first, int32_t last) {
    if (!list.empty()) {
        // Only the start of the range is checked against the list's end. After 5, a range from 4
        // answers 4, one from 5 answers 6, and 7 to 9 is appended with the gap left open.
        if (first < list.back()) return 4;
        if (first == list.back()) return 6;
    }
    // The 64-bit counter lets the loop end when last is the largest int32. A range with last below
    // first adds nothing and still answers 0.
    for (int64_t number = first; number <= last; ++number) list.push_back(static_cast<int32_t>(number));
    return 0;
}

void ResetListCount(K2Vector<int32_t>& list) { list.clear(); }

bool IsHttpUrl(const PMString& text, bool) {
    const std::string bytes = text.GetUTF8String();
    // The prefix must be given in lower case, since only the text's bytes are lowered.
    auto starts = [&](const char* prefix) {
        const std::size_t length = std::strlen(prefix);
        if (bytes.size() < length) return false;
        for (std::size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(bytes[i])) != prefix[i]) return false;
        return true;
    };
    return starts("http:") || starts("https:");
}

bool IsNameDifferent(const uint8_t* recordName, const uint8_t* name) { return ComparePStr(recordName, name) != 0; }

int32_t CompareNamesNoCase(const char* a, const char* b) {
    for (std::size_t i = 0;; ++i) {
        // The cast matters because tolower is undefined for negative values, which bytes above 127
        // become where char is signed.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;  // a prefix ends in 0, which sorts first
        if (ca == 0) return 0;
    }
}

// Has the signature of a qsort comparison. Each element must be at least 8 bytes long.
int32_t CompareSecondInt(const void* a, const void* b) {
    int32_t first, second;
    std::memcpy(&first, static_cast<const uint8_t*>(a) + 4, 4);
    std::memcpy(&second, static_cast<const uint8_t*>(b) + 4, 4);
    // Compared rather than subtracted, because the difference of two int32 values can overflow.
    return first < second ? -1 : first > second ? 1 : 0;
}

void GetMillisecondStamp(char* text, int32_t size) {
    if (!text || size <= 0) return;
    const int64_t ms = toolkit::Host().UtcMilliseconds();
    // A buffer that is too small gets the leading digits and a terminating zero: with size 5,
    // 1234567 becomes "1234".
    std::snprintf(text, static_cast<std::size_t>(size), "%llu", static_cast<unsigned long long>(ms));
}

int16_t IsDocumentPath(const char* path, int16_t flag) {
    // Tested before the path, so a null path with the flag also gives 3.
    if (flag) return 3;
    if (!path) return 0;
    const std::string text(path);
    auto ends = [&](const char* extension) {
        const std::size_t length = std::strlen(extension);
        if (text.size() < length) return false;
        for (std::size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(text[text.size() - length + i])) != extension[i]) return false;
        return true;
    };
    return ends(".indd") || ends(".ty") ? 1 : 0;
}

bool IsSameFile(const PMString& a, const PMString& b) {
    if (a == b) return true;
    struct stat first{}, second{};
    // Device and inode together identify a file, so two spellings of a path, or a link and its
    // target, count as the same. If either path cannot be read, the files count as different.
    return ::stat(a.GetUTF8String().c_str(), &first) == 0 && ::stat(b.GetUTF8String().c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsFileOlder(const char* first, const char* second) {
    uint32_t a = 0, b = 0;
    // False also covers a missing path or an unreadable date, so it does not prove that the first
    // file is newer or equally old.
    if (!first || !second || GetFileModDate(first, &a) != 0 || GetFileModDate(second, &b) != 0) return false;
    return a < b;
}

bool IsFileOlder(const IDFile& first, const IDFile& second) {
    return IsFileOlder(first.GetPath().c_str(), second.GetPath().c_str());
}
