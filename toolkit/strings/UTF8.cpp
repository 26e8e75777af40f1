#include "strings/UTF8.h"

#include <algorithm>
#include <cstring>

#include "strings/PStr255.h"

namespace {

// Decodes one character at `i`; false for an invalid sequence.
bool Decode(std::string_view text, size_t& i, char32_t& code) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int more = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        ++i;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3, code = lead & 0x07, min = 0x10000;
    } else {
        return false;
    }
    if (i + more >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return false;
        code = (code << 6) | (c & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += more + 1;
    return true;
}

void AppendUTF8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

bool IsValidUTF8(std::string_view text) {
    char32_t code;
    for (size_t i = 0; i < text.size();) {
        if (!Decode(text, i, code)) return false;
    }
    return true;
}

std::optional<std::u16string> WidenUTF8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    char32_t code;
    for (size_t i = 0; i < text.size();) {
        if (!Decode(text, i, code)) return std::nullopt;
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::optional<std::string> NarrowToUTF8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            return std::nullopt;
        }
        AppendUTF8(out, code);
    }
    return out;
}

bool HasUTF8BOM(const void* start, const void* end) {
    if (!start || !end) return false;
    const auto* s = static_cast<const unsigned char*>(start);
    const auto* e = static_cast<const unsigned char*>(end);
    return e - s >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF;
}

size_t UTF8PrefixLength(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t cut = limit;
    // Step back over the continuation bytes (at most three) to the start of
    // the character the limit falls in.
    for (int k = 0; k < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++k) --cut;
    return (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 ? limit : cut;
}

int16_t CopyUTF8ToPStr(std::string_view text, unsigned char* destination, int32_t capacity) {
    if (!destination || capacity < 1) return text.empty() ? 0 : -1;
    const size_t limit = static_cast<size_t>(std::min(capacity - 1, kPStrMaxLength));
    const size_t length = UTF8PrefixLength(text, limit);
    std::memcpy(destination + 1, text.data(), length);
    destination[0] = static_cast<unsigned char>(length);
    return length < text.size() ? -1 : 0;
}

void CopyUTF8ToCStr(std::string_view text, char* destination, int32_t size) {
    if (!destination || size < 1) return;
    const size_t length = UTF8PrefixLength(text, static_cast<size_t>(size - 1));
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}
