// WideString: text as the text model holds it, UTF-16 code units.
//
// Contract:
// - Indexes and lengths count code units, as story positions do: a
//   character outside the Basic Multilingual Plane takes two (a surrogate
//   pair). CharAt reads a whole character at an index.
// - Reads outside the text answer 0; nothing here throws on bad input.
// - Converting to PMString keeps every code unit; GetUTF8String writes an
//   unpaired surrogate as U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "HostExport.h"

class PMString;

class HOST_API WideString {
public:
    WideString() = default;
    explicit WideString(std::u16string_view utf16) : text_(utf16) {}
    explicit WideString(const PMString& text);

    int32_t Length() const;
    bool IsEmpty() const { return text_.empty(); }
    // The code unit at `index`, or 0 outside 0..Length()-1.
    char16_t operator[](int32_t index) const;
    // The character that starts at `index` and (in `units`) its length, 1 or
    // 2; 0 with length 0 outside the text. An unpaired surrogate is answered
    // as itself.
    char32_t CharAt(int32_t index, int32_t* units = nullptr) const;

    void Clear() { text_.clear(); }
    // A surrogate or a value above U+10FFFF appends U+FFFD.
    WideString& Append(char32_t character);
    WideString& Append(const WideString& text);

    const std::u16string& UTF16() const { return text_; }
    std::string GetUTF8String() const;

    friend bool operator==(const WideString&, const WideString&) = default;

private:
    std::u16string text_;
};
