/*
 * Moves text between PMString and byte buffers by picking one of two encodings at the boundary.
 * Platform-encoded output passes through CopyBytesToPStr, while UTF-8 output goes to the cutting
 * helpers in UTF8.cpp. In the other direction, Bytes lets a PStr255 be read without a copy.
 */
#include "strings/PMStringConversions.h"

#include <algorithm>
#include <string>

#include "strings/PStrCopy.h"
#include "strings/UTF8.h"

namespace {

// The byte limit becomes a buffer capacity by adding one for the length byte: a maxLength of 31
// passes 32. Zero or a negative maxLength passes 1, which leaves an empty string.
void CopyBytesToPStr(const std::string& bytes, PStr255 destination, int32_t maxLength) {
    // The size is capped before the cast, so a very long text cannot turn into a negative length.
    CopySpanToPStr(destination, static_cast<int32_t>(std::min<size_t>(bytes.size(), kPStrMaxLength)), bytes.data(),
                   std::clamp(maxLength, 0, kPStrMaxLength) + 1);
}

// The view points into `p` and is good only while that buffer is alive and unchanged.
std::string_view Bytes(const PStr255 p) { return std::string_view(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

void CopyPMStringToPStr(PMString text, PStr255 destination, int32_t maxLength) {
    if (!destination) return;
    CopyBytesToPStr(text.GetPlatformString(), destination, maxLength);
}

void MakePMStringFromPStr(PMString& result, const PStr255 source, bool translatable) {
    // Starting from a fresh PMString means a null source yields empty text that still gets the
    // requested flag.
    result = PMString();
    if (source) result.SetPlatformString(Bytes(source));
    result.SetTranslatable(translatable);
}

void CopyCStrToPStrEncoded(const char* key, PStr255 destination) {
    if (!destination) return;
    // Clearing the length first is what makes a null key produce an empty string.
    destination[0] = 0;
    if (!key) return;
    const PMString text(key, PMString::kTranslateDuringCall);
    CopyBytesToPStr(text.GetPlatformString(), destination, kPStrMaxLength);
}

int16_t CopyPMStringToPStrUTF8(const PMString& text, PStr255 destination, int32_t capacity) {
    return CopyUTF8ToPStr(text.GetUTF8String(), destination, capacity);
}

void SetPMStringFromPStrUTF8(PMString& text, const PStr255 source) {
    text.SetUTF8String(source ? Bytes(source) : std::string_view());
}

void CopyPMStringToCStrUTF8(const PMString& text, char* destination, int32_t size) {
    CopyUTF8ToCStr(text.GetUTF8String(), destination, size);
}

int32_t GetPMStringUTF8Length(const PMString& text) {
    return static_cast<int32_t>(std::min<size_t>(text.GetUTF8String().size(), INT32_MAX));
}

void SetPMStringFromUTF8(PMString& text, std::string_view utf8) { text.SetUTF8String(utf8); }

void SetPMStringFromCStrUTF8(const char* utf8, PMString& text) {
    // A string_view must not be built from a null pointer, hence the test.
    text.SetUTF8String(utf8 ? std::string_view(utf8) : std::string_view());
}
