/*
 * Stores six texts per driver output in a process-wide list that bus calls append to and read back
 * by an index from 0. The texts become PMStrings on the way in and leave as length-prefixed,
 * zero-ended or newly allocated UTF-8 text. An append that finds the list full enlarges it first,
 * and clearing gives the storage back.
 */
#include "engine/state/DriverOutputInfo.h"

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "PMString.h"
#include "memory/Pointers.h"

namespace {

using OutputInfoEntry = std::array<PMString, 6>;

struct OutputInfoList {
    std::unique_ptr<OutputInfoEntry[]> entries;
    int32_t count = 0;
    int32_t capacity = 0;
};

OutputInfoList& List() {
    static OutputInfoList list;
    return list;
}

PMString FromPascal(const unsigned char* text) {
    PMString s;
    if (text) s.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    return s;
}

PMString FromUtf8(const char* text) { return text ? PMString::FromUTF8(text) : PMString(); }

// The length byte can say 255 at most, so longer text is cut there; no closing zero is written.
void PutPascal(unsigned char* out, const PMString& text) {
    if (!out) return;
    const std::string bytes = text.GetPlatformString();
    const std::size_t n = bytes.size() < 255 ? bytes.size() : 255;
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, bytes.data(), n);
}

// Text 1 goes into the client's 256-byte field: never past it.
void PutField(char* out, const PMString& text) {
    if (!out) return;
    const std::string bytes = text.GetPlatformString();
    // 255 bytes and the closing zero fill the 256-byte field exactly.
    const std::size_t n = bytes.size() < 255 ? bytes.size() : 255;
    std::memcpy(out, bytes.data(), n);
    out[n] = '\0';
}

// The block comes from NewPtr and passes to the caller; nothing here frees it. When memory runs
// out *out is null and the answer false, while a null `out` counts as success.
bool PutUtf8Copy(char** out, const PMString& text) {
    if (!out) return true;
    const std::string bytes = text.GetUTF8String();
    char* block = static_cast<char*>(NewPtr(static_cast<uint32_t>(bytes.size() + 1)));
    *out = block;
    if (!block) return false;
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = '\0';
    return true;
}

// Makes room for at least one more entry: 8 at first, then 12, 18, 27. The old array is let go
// after the new one is allocated and filled, so a failed allocation leaves the list as it was.
bool Grow(OutputInfoList& list) {
    int32_t capacity = list.capacity < 4 ? 8 : list.capacity;
    while (capacity <= list.count) capacity = capacity * 3 / 2;
    std::unique_ptr<OutputInfoEntry[]> grown(new (std::nothrow) OutputInfoEntry[static_cast<std::size_t>(capacity)]);
    if (!grown) return false;
    for (int32_t i = 0; i < list.count; ++i) grown[i] = std::move(list.entries[i]);
    list.entries = std::move(grown);
    list.capacity = capacity;
    return true;
}

}  // namespace

int16_t SetDriverOutputInfo(const MergeBusCall& call) {
    OutputInfoList& list = List();
    if (list.count >= list.capacity && !Grow(list)) return -6007;
    // Argument n becomes entry n - 1. Arguments 4 and 5 are zero-ended UTF-8, the others
    // length-prefixed platform text; a null argument is stored as an empty text.
    list.entries[list.count++] = OutputInfoEntry{
        FromPascal(call.ArgAs<const unsigned char>(1)), FromPascal(call.ArgAs<const unsigned char>(2)),
        FromPascal(call.ArgAs<const unsigned char>(3)), FromUtf8(call.ArgAs<const char>(4)),
        FromUtf8(call.ArgAs<const char>(5)),            FromPascal(call.ArgAs<const unsigned char>(6))};
    return 0;
}

int16_t GetDriverOutputInfo(const MergeBusCall& call) {
    const int32_t* index = call.ArgAs<const int32_t>(1);
    if (!index) return 1;
    auto* text1 = call.ArgAs<char>(2);
    auto* text2 = call.ArgAs<unsigned char>(3);
    auto* text3 = call.ArgAs<unsigned char>(4);
    auto* text4 = call.ArgAs<char*>(5);
    auto* text5 = call.ArgAs<char*>(6);
    auto* text6 = call.ArgAs<unsigned char>(7);
    // The outputs are emptied before the index is checked, so an index out of range leaves empty
    // texts and null pointers behind, not old contents.
    if (text1) text1[0] = '\0';
    for (unsigned char* p : {text2, text3, text6})
        if (p) p[0] = 0;
    for (char** p : {text4, text5})
        if (p) *p = nullptr;
    const OutputInfoList& list = List();
    if (*index < 0 || *index >= list.count) return kOutputInfoIndexOutOfRange;
    const OutputInfoEntry& entry = list.entries[*index];
    PutField(text1, entry[0]);
    PutPascal(text2, entry[1]);
    PutPascal(text3, entry[2]);
    if (!PutUtf8Copy(text4, entry[3]) || !PutUtf8Copy(text5, entry[4])) return -6007;
    PutPascal(text6, entry[5]);
    return 0;
}

// With the capacity back at 0 the next append allocates afresh.
void ClearDriverOutputInfo() {
    OutputInfoList& list = List();
    list.entries.reset();
    list.count = 0;
    list.capacity = 0;
}

int32_t DriverOutputInfoCount() { return List().count; }
int32_t DriverOutputInfoCapacity() { return List().capacity; }
