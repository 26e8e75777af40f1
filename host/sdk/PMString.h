// PMString: the host's text value, UTF-16 inside.
//
// Contract:
// - Positions and counts are in characters (Unicode code points): a
//   surrogate pair is one character and is never split by an operation.
//   Out-of-range positions are clamped as each operation says; nothing here
//   throws on bad input.
// - Byte text comes in and goes out in one of two encodings: UTF-8, or the
//   platform 8-bit encoding (Windows-1252). A `const char*` without a stated
//   encoding is platform text. Invalid UTF-8 is refused with a false result;
//   the string then holds the valid parts with U+FFFD in place of each bad
//   sequence. A character the platform encoding lacks goes out as '?'.
// - A string may be a message key. It carries two marks: translatable (the
//   host may replace it by the key's text in the user-interface locale when
//   it is shown) and translated already (it holds such a text, or must never
//   be looked up). Translate() does the lookup once; a key with no text
//   stays as it is. Without a host session no lookup happens.
// - Equality and ordering operators compare the text only, never the marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "HostExport.h"
#include "PMReal.h"

class WideString;

class HOST_API PMString {
public:
    enum TranslationMode {
        kDontTranslateDuringCall,  // translatable, looked up later (when shown)
        kTranslateDuringCall,      // the key is looked up now
        kNoTranslate,              // plain text, never looked up
    };
    // Byte encodings of SetXString.
    enum : int32_t { kPlatformEncoding = 0 };

    PMString() = default;
    // Platform-encoded text (a key, or plain text), NUL-terminated; null is
    // the empty string.
    PMString(const char* platformText, TranslationMode mode = kDontTranslateDuringCall);
    explicit PMString(std::u16string_view utf16, TranslationMode mode = kDontTranslateDuringCall);
    explicit PMString(const WideString& text, TranslationMode mode = kNoTranslate);

    // From UTF-8; `ok` (when given) is false for invalid UTF-8.
    static PMString FromUTF8(std::string_view utf8, bool* ok = nullptr,
                             TranslationMode mode = kDontTranslateDuringCall);
    // The text of a real number: precision -1 writes the shortest decimal
    // form that reads back as the same value; otherwise `precision` digits
    // after the point, rounded or (without `roundToPrecision`) cut, and
    // trailing zeros dropped unless `trailingZeros`. Always "." and never
    // an exponent; "-0" is written "0", and a value that is not finite "0".
    static PMString AsNumber(PMReal value, int32_t precision = -1, bool trailingZeros = false,
                             bool roundToPrecision = false);

    // Content -------------------------------------------------------------
    bool IsEmpty() const { return text_.empty(); }
    int32_t CharCount() const;
    // The character at `index`, or 0 outside 0..CharCount()-1.
    char32_t GetChar(int32_t index) const;
    const std::u16string& UTF16() const { return text_; }
    void Clear();

    // Setting (the marks stay as they are) ---------------------------------
    void SetUTF16(std::u16string_view utf16);
    bool SetUTF8String(std::string_view utf8);
    void SetPlatformString(std::string_view platformBytes);
    // `length` -1 reads up to the NUL. Only kPlatformEncoding is known; any
    // other encoding leaves the string alone and answers false.
    bool SetXString(const char* bytes, int32_t length = -1, int32_t encoding = kPlatformEncoding);

    // Reading out ---------------------------------------------------------
    // Always valid UTF-8 (an unpaired surrogate is written as U+FFFD).
    std::string GetUTF8String() const;
    std::string GetPlatformString() const;

    // Editing (positions in characters) ------------------------------------
    PMString& Append(const PMString& text);
    PMString& Append(char32_t character);
    PMString& operator+=(const PMString& text) { return Append(text); }
    // Inserts before character `position`; a position outside
    // 0..CharCount() (such as -1) appends.
    void Insert(const PMString& text, int32_t position);
    // Removes up to `count` characters from `position`; out-of-range parts
    // are ignored.
    void Remove(int32_t position, int32_t count);
    // Up to `count` characters from `position` (-1: to the end); the copy
    // is not translatable.
    PMString Substring(int32_t position, int32_t count = -1) const;

    // Searching and comparing ---------------------------------------------
    // The character position of the first `text` at or after `from`, or -1.
    // Exact, case-sensitive; an empty `text` is found at `from`.
    int32_t IndexOf(const PMString& text, int32_t from = 0) const;
    bool Contains(const PMString& text) const { return IndexOf(text) >= 0; }
    // Code point order; without `caseSensitive` both sides are case-folded
    // first. Negative, zero or positive.
    int32_t Compare(bool caseSensitive, const PMString& other) const;
    // The order of the user-interface locale (accents and case as its
    // language sorts them); without `caseSensitive` texts that differ only
    // in case are equal. Negative, zero or positive.
    int32_t LocaleCompare(bool caseSensitive, const PMString& other) const;

    // Numbers -------------------------------------------------------------
    // The text as a decimal 32-bit integer: blanks around it, one sign and
    // at least one digit 0-9 and nothing else. On any other text, or a value
    // out of range, answers 0 and sets `error` (when given) to true.
    int32_t GetAsNumber(bool* error = nullptr) const;

    // Translation ---------------------------------------------------------
    bool IsTranslatable() const { return translatable_; }
    void SetTranslatable(bool translatable) { translatable_ = translatable; }
    bool HasTranslated() const { return translated_; }
    // Marks the text as translated already: it is never looked up.
    void SetTranslated() { translated_ = true; }
    // When translatable and not yet translated, replaces the key by its text
    // in the user-interface locale (it stays when it has none) and marks the
    // string translated.
    void Translate();

    friend bool operator==(const PMString& a, const PMString& b) { return a.text_ == b.text_; }
    friend bool operator<(const PMString& a, const PMString& b) { return a.Compare(true, b) < 0; }

private:
    // Code unit offset of character `index` (clamped to the end).
    std::size_t UnitOffset(int32_t index) const;
    void TextChanged();

    std::u16string text_;
    bool translatable_ = true;
    bool translated_ = false;
    bool astral_ = false;  // holds surrogates: character and unit offsets differ
};

HOST_API PMString operator+(const PMString& a, const PMString& b);
