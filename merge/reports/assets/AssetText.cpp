/*
 * Converts asset texts between raw bytes, UTF-8 and PMString. The char overload of DataText
 * measures the text up to its zero and hands it to the length-based one, where the encoding is
 * chosen.
 */
#include "reports/assets/AssetText.h"

#include <cstring>

namespace assettext {

PMString DataText(const char* bytes, int16_t encoding) {
    if (!bytes) return PMString();
    return DataText(reinterpret_cast<const uint8_t*>(bytes), static_cast<int32_t>(std::strlen(bytes)), encoding);
}

PMString DataText(const uint8_t* bytes, int32_t length, int16_t encoding) {
    PMString text;
    if (bytes && length > 0) {
        // The bytes need no closing zero, since the view carries the length.
        const std::string_view view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
        if (encoding == 1)
            text = PMString::FromUTF8(view, nullptr, PMString::kNoTranslate);
        else
            text.SetPlatformString(view);
    }
    text.SetTranslatable(false);
    return text;
}

PMString FromUtf8(std::string_view utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.Translate();
    return text;
}

PMString Plain(const char* text) { return PMString(text, PMString::kNoTranslate); }

// With "aé" (3 bytes) and a size of 3, the zero leaves room for 2 bytes; byte 2 continues the "é",
// so the cut moves back to 1 and only "a" is copied.
void CopyUtf8(const std::string& utf8, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return;
    size_t length = utf8.size();
    if (length >= static_cast<size_t>(size)) {
        length = static_cast<size_t>(size) - 1;
        // Back up over continuation bytes so no character is cut in two.
        while (length > 0 && (static_cast<uint8_t>(utf8[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(buffer, utf8.data(), length);
    buffer[length] = 0;
}

}  // namespace assettext
