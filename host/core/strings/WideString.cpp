/*
 * Wraps a UTF-16 string whose lengths and indexes count code units, and leaves the encoding work
 * to the shared text codecs.
 */
#include "WideString.h"

#include <algorithm>
#include <climits>

#include "PMString.h"
#include "TextEncoding.h"

WideString::WideString(const PMString& text) : text_(text.UTF16()) {}

// Clamped before the cast, so an oversized string can't give a negative length.
int32_t WideString::Length() const { return static_cast<int32_t>(std::min<std::size_t>(text_.size(), INT32_MAX)); }

char16_t WideString::operator[](int32_t index) const {
    return index >= 0 && std::size_t(index) < text_.size() ? text_[std::size_t(index)] : char16_t(0);
}

// U+1F600 gives `units` 2, so a caller steps by that; an out-of-range index gives 0.
char32_t WideString::CharAt(int32_t index, int32_t* units) const {
    if (index < 0 || std::size_t(index) >= text_.size()) {
        if (units) *units = 0;
        return 0;
    }
    std::size_t length = 1;
    const char32_t c = host::text::CodePointAt(text_, std::size_t(index), &length);
    if (units) *units = static_cast<int32_t>(length);
    return c;
}

WideString& WideString::Append(char32_t character) {
    host::text::AppendCodePoint(text_, character);
    return *this;
}

WideString& WideString::Append(const WideString& text) {
    text_ += text.text_;
    return *this;
}

std::string WideString::GetUTF8String() const { return host::text::EncodeUTF8(text_); }
