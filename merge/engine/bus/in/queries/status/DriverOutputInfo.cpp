/*
 * Converts between the texts of a bus call and the PMString entries of the driver output list,
 * which both requests share. Storing turns six arguments into one entry; reading empties the
 * outputs, looks the entry up by index and copies its texts out in the form each argument expects.
 * Entry positions 3 and 4 are the UTF-8 texts in both directions.
 */
#include "engine/bus/in/queries/status/DriverOutputInfo.h"

#include <cstring>
#include <string>

#include "PMString.h"
#include "engine/state/job/DriverOutputInfoList.h"
#include "memory/Pointers.h"

namespace {

// The length byte sets the size, so the text needs no terminating zero; null gives an empty
// string.
PMString FromPascal(const unsigned char* text) {
    PMString s;
    if (text) s.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    return s;
}

PMString FromUtf8(const char* text) { return text ? PMString::FromUTF8(text) : PMString(); }

// The buffer must hold 256 bytes, as up to 255 bytes of text follow the length.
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
    // Leaves room for the zero: a text of 300 bytes becomes 255 bytes with the zero at index 255.
    const std::size_t n = bytes.size() < 255 ? bytes.size() : 255;
    std::memcpy(out, bytes.data(), n);
    out[n] = '\0';
}

// An output that was not asked for counts as success; false means only that memory ran out, and
// *out is then null.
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

}  // namespace

int16_t SetDriverOutputInfo(const MergeBusCall& call) {
    const bool stored = AppendDriverOutputInfo(DriverOutputInfoEntry{
        FromPascal(call.ArgAs<const unsigned char>(1)), FromPascal(call.ArgAs<const unsigned char>(2)),
        FromPascal(call.ArgAs<const unsigned char>(3)), FromUtf8(call.ArgAs<const char>(4)),
        FromUtf8(call.ArgAs<const char>(5)),            FromPascal(call.ArgAs<const unsigned char>(6))});
    return stored ? 0 : -6007;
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
    if (text1) text1[0] = '\0';
    for (unsigned char* p : {text2, text3, text6})
        if (p) p[0] = 0;
    for (char** p : {text4, text5})
        if (p) *p = nullptr;
    const DriverOutputInfoEntry* found = DriverOutputInfoAt(*index);
    if (!found) return kOutputInfoIndexOutOfRange;
    const DriverOutputInfoEntry& entry = *found;
    PutField(text1, entry[0]);
    PutPascal(text2, entry[1]);
    PutPascal(text3, entry[2]);
    // The texts are made in order. If the second block fails, the first still belongs to the
    // caller, a6 is null and a7 stays empty.
    if (!PutUtf8Copy(text4, entry[3]) || !PutUtf8Copy(text5, entry[4])) return -6007;
    PutPascal(text6, entry[5]);
    return 0;
}

