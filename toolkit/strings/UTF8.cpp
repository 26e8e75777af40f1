/*
 * Validates and converts through PMString, and cuts UTF-8 to fit fixed buffers. Widening relies on
 * the decoder's validity flag, while narrowing checks its surrogates before encoding. Both buffer
 * writers get their length from UTF8PrefixLength, then copy that many bytes and add the length
 * byte or terminator.
 */
#include "strings/UTF8.h"

#include <algorithm>
#include <cstring>

#include "PMString.h"
#include "strings/PStr255.h"

namespace {

bool HasUnpairedSurrogate(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // A high unit followed by a low one is a pair and both are skipped: D83D DE00 passes.
        // Either of them alone reaches the next branch and is reported.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The host's one UTF-8 codec serves here too, through PMString.
bool IsValidUTF8(std::string_view text) { return WidenUTF8(text).has_value(); }

std::optional<std::u16string> WidenUTF8(std::string_view text) {
    bool valid = false;
    const PMString decoded = PMString::FromUTF8(text, &valid, PMString::kNoTranslate);
    // Decoded text is discarded unless the flag was set, so a caller never receives a partly
    // replaced string.
    if (!valid) return std::nullopt;
    return decoded.UTF16();
}

std::optional<std::string> NarrowToUTF8(std::u16string_view text) {
    if (HasUnpairedSurrogate(text)) return std::nullopt;
    return PMString(text, PMString::kNoTranslate).GetUTF8String();
}

bool HasUTF8BOM(const void* start, const void* end) {
    if (!start || !end) return false;
    const auto* s = static_cast<const unsigned char*>(start);
    const auto* e = static_cast<const unsigned char*>(end);
    // The length is tested first so that a range shorter than three bytes is not read past its
    // end.
    return e - s >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF;
}

size_t UTF8PrefixLength(std::string_view text, size_t limit) {
    // Past this point `limit` is a valid index, so text[cut] can be read below.
    if (text.size() <= limit) return text.size();
    size_t cut = limit;
    // Step back over the continuation bytes (at most three) to the start of
    // the character the limit falls in.
    for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++k) --cut;
    // For the bytes 61 C3 A9 and a limit of 2, text[2] is a continuation byte, so the cut moves
    // back to 1 and drops the half character. If no start byte turns up within three steps, the
    // input is not valid UTF-8 and the plain limit applies.
    return (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 ? limit : cut;
}

int16_t CopyUTF8ToPStr(std::string_view text, unsigned char* destination, int32_t capacity) {
    // Without room for even the length byte nothing is written, which counts as a cut only if
    // there was text to write.
    if (!destination || capacity < 1) return text.empty() ? 0 : -1;
    // A capacity of 64 allows 63 bytes, and capacities above 256 still stop at 255.
    const size_t limit = static_cast<size_t>(std::min(capacity - 1, kPStrMaxLength));
    const size_t length = UTF8PrefixLength(text, limit);
    std::memcpy(destination + 1, text.data(), length);
    destination[0] = static_cast<unsigned char>(length);
    return length < text.size() ? -1 : 0;
}

void CopyUTF8ToCStr(std::string_view text, char* destination, int32_t size) {
    if (!destination || size < 1) return;
    // A size of 1 leaves a limit of 0, so only the terminator is written. Unlike CopyUTF8ToPStr,
    // this does not tell the caller about a cut.
    const size_t length = UTF8PrefixLength(text, static_cast<size_t>(size - 1));
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}
