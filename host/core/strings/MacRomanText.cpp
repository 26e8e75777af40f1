#include "MacRomanText.h"

#include "TextEncoding.h"

void AppendMacRomanBytes(std::string& out, std::u16string_view text) {
    std::size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) ++ascii;
    // Index texts are mostly ASCII: those go over without a scratch copy.
    if (ascii == text.size()) {
        for (const char16_t c : text) out.push_back(static_cast<char>(c));
        return;
    }
    out += host::text::EncodeMacRoman(text);
}

std::u16string DecodeMacRomanBytes(std::string_view bytes) {
    std::u16string text;
    host::text::DecodeMacRoman(bytes, text);
    return text;
}
