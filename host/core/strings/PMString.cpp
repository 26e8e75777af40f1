/*
 * Holds text as UTF-16 but takes and returns positions counted in code points, and adds
 * conversion, editing, comparison, number and translation functions on top. UnitOffset turns a
 * character index into a unit offset for the editing and search methods. They share the flag
 * astral_: while it is false the text has no surrogates, so index and offset are equal and the
 * walks over the text are skipped. Each change of text_ must therefore update the flag, by
 * TextChanged or by merging flags. Translation and locale-aware comparison ask the session's
 * string-table service and manage without it when there is none.
 */
#include "PMString.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <climits>
#include <cstring>
#include <map>
#include <memory>

#include "ISession.h"
#include "IStringTableService.h"
#include "InterfacePtr.h"
#include "TextCase.h"
#include "TextEncoding.h"
#include "WideString.h"

namespace {

bool IsSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// Takes in all control characters below the space as well as the no-break space.
bool IsBlank(char16_t u) { return u <= 0x20 || u == 0x00A0; }

InterfacePtr<IStringTableService> StringTables() {
    return InterfacePtr<IStringTableService>(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
}

// One collator per locale and strength, kept for the thread's lifetime.
class CollatorCache {
public:
    ~CollatorCache() {
        for (auto& [key, collator] : collators_) ucol_close(collator);
    }
    // The cache keeps ownership of the returned collator, so callers must not close it. A failed
    // open is stored as null too, so that a bad locale is not tried again on each comparison. Keys
    // look like "en_US/3".
    UCollator* Get(const std::string& locale, bool caseSensitive) {
        const std::string key = locale + (caseSensitive ? "/3" : "/2");
        auto it = collators_.find(key);
        if (it != collators_.end()) return it->second;
        UErrorCode status = U_ZERO_ERROR;
        UCollator* collator = ucol_open(locale.c_str(), &status);
        if (U_FAILURE(status)) {
            if (collator) ucol_close(collator);
            collator = nullptr;
        } else {
            // Tertiary strength tells "a" from "A"; secondary strength treats them as equal but
            // still tells accented letters from plain ones.
            ucol_setStrength(collator, caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
        }
        collators_.emplace(key, collator);
        return collator;
    }

private:
    std::map<std::string, UCollator*> collators_;
};

int32_t Sign(int32_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// A null pointer gives an empty string. The flag must be settled before Translate, which hands
// this object to the string-table service.
PMString::PMString(const char* platformText, TranslationMode mode) {
    if (platformText) host::text::DecodeWindows1252(platformText, text_);
    TextChanged();
    if (mode == kNoTranslate) translatable_ = false;
    if (mode == kTranslateDuringCall) Translate();
}

PMString::PMString(std::u16string_view utf16, TranslationMode mode) : text_(utf16) {
    TextChanged();
    if (mode == kNoTranslate) translatable_ = false;
    if (mode == kTranslateDuringCall) Translate();
}

PMString::PMString(const WideString& text, TranslationMode mode) : PMString(std::u16string_view(text.UTF16()), mode) {}

PMString PMString::FromUTF8(std::string_view utf8, bool* ok, TranslationMode mode) {
    PMString s;
    const bool valid = s.SetUTF8String(utf8);
    if (ok) *ok = valid;
    if (mode == kNoTranslate) s.translatable_ = false;
    if (mode == kTranslateDuringCall) s.Translate();
    return s;
}

PMString PMString::AsNumber(PMReal value, int32_t precision, bool trailingZeros, bool roundToPrecision) {
    // Infinities and NaN have no digits to cut or pad, so they become "0".
    if (!std::isfinite(value)) return PMString("0", kNoTranslate);
    // Large enough for any double in fixed notation with 20 decimals.
    char buffer[400];
    precision = std::min(precision, int32_t{20});
    std::to_chars_result r;
    // Without a precision this form yields the shortest digits that read back as the same value.
    // It also serves when rounding is off: the digits are then cut below, so 2.678 at precision 2
    // gives "2.67", where the rounding branch gives "2.68".
    if (precision < 0 || !roundToPrecision) {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    }
    std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
    std::size_t point = text.find('.');
    if (precision >= 0) {
        // Cut (or pad) the decimal digits to the precision.
        if (point == std::string::npos) {
            point = text.size();
            if (precision > 0) text.push_back('.');
        }
        // The length to keep, counted from the start. "2.678" at precision 2 has its point at 1,
        // so 4 characters stay; "5" first gets a point and is then padded to "5.00". Precision 0
        // drops the point as well.
        const std::size_t wanted = precision > 0 ? point + 1 + std::size_t(precision) : point;
        if (text.size() > wanted) text.resize(wanted);
        while (text.size() < wanted) text.push_back('0');
    }
    // The test for a point protects whole numbers: "100" must keep its zeros, while "1.50" becomes
    // "1.5" and "2.00" becomes "2".
    if (!trailingZeros && text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text.empty()) text.push_back('0');
    // A small negative value may have lost all its nonzero digits: -0.001 at precision 2 is
    // "-0.00" here and becomes "0.00".
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return PMString(text.c_str(), kNoTranslate);
}

// Counts code points: a surrogate pair is one character, and so is an unpaired surrogate.
int32_t PMString::CharCount() const {
    if (!astral_) return static_cast<int32_t>(std::min<std::size_t>(text_.size(), INT32_MAX));
    int32_t count = 0;
    for (std::size_t offset = 0; offset < text_.size(); ++count) {
        std::size_t units = 1;
        host::text::CodePointAt(text_, offset, &units);
        offset += units;
    }
    return count;
}

// Clamps at both ends: an index of zero or less gives 0, one past the end gives the text's length.
// With U+1F600 between "a" and "b", index 2 gives offset 3, because the pair takes two units.
std::size_t PMString::UnitOffset(int32_t index) const {
    if (index <= 0) return 0;
    if (!astral_) return std::min<std::size_t>(std::size_t(index), text_.size());
    std::size_t offset = 0;
    for (int32_t i = 0; i < index && offset < text_.size(); ++i) {
        std::size_t units = 1;
        host::text::CodePointAt(text_, offset, &units);
        offset += units;
    }
    return offset;
}

char32_t PMString::GetChar(int32_t index) const {
    // UnitOffset would clamp a negative index to the first character, so it is turned away here.
    // The result 0 also stands for an index past the end.
    if (index < 0) return 0;
    const std::size_t offset = UnitOffset(index);
    if (offset >= text_.size()) return 0;
    return host::text::CodePointAt(text_, offset, nullptr);
}

// Rescans the whole text. An unpaired surrogate sets the flag too, since a later append could
// complete the pair.
void PMString::TextChanged() {
    astral_ = std::any_of(text_.begin(), text_.end(), IsSurrogate);
}

void PMString::Clear() {
    text_.clear();
    astral_ = false;
}

void PMString::SetUTF16(std::u16string_view utf16) {
    text_.assign(utf16);
    TextChanged();
}

// Malformed input returns false but still replaces the text, with replacement characters where
// decoding failed.
bool PMString::SetUTF8String(std::string_view utf8) {
    std::u16string decoded;
    const bool valid = host::text::DecodeUTF8(utf8, decoded);
    text_ = std::move(decoded);
    TextChanged();
    return valid;
}

void PMString::SetPlatformString(std::string_view platformBytes) {
    // The decoder appends to its output, so the old text has to go first.
    text_.clear();
    host::text::DecodeWindows1252(platformBytes, text_);
    TextChanged();
}

// Another encoding is refused and leaves the text as it was. Null bytes clear the text and count
// as success; a negative length means the bytes end at a NUL.
bool PMString::SetXString(const char* bytes, int32_t length, int32_t encoding) {
    if (encoding != kPlatformEncoding) return false;
    if (!bytes) {
        Clear();
        return true;
    }
    const std::size_t n = length < 0 ? std::strlen(bytes) : std::size_t(length);
    SetPlatformString(std::string_view(bytes, n));
    return true;
}

std::string PMString::GetUTF8String() const { return host::text::EncodeUTF8(text_); }

std::string PMString::GetPlatformString() const { return host::text::EncodeWindows1252(text_); }

PMString& PMString::Append(const PMString& text) {
    text_ += text.text_;
    astral_ = astral_ || text.astral_;
    return *this;
}

PMString& PMString::Append(char32_t character) {
    host::text::AppendCodePoint(text_, character);
    // Surrogates passed in singly are stored as the replacement character, so only values above
    // U+FFFF can bring a pair into the text.
    astral_ = astral_ || character > 0xFFFF;
    return *this;
}

// A position outside the text, on either side, appends instead of failing.
void PMString::Insert(const PMString& text, int32_t position) {
    if (position < 0 || position > CharCount()) {
        Append(text);
        return;
    }
    text_.insert(UnitOffset(position), text.text_);
    astral_ = astral_ || text.astral_;
}

void PMString::Remove(int32_t position, int32_t count) {
    if (position < 0) {
        count += position;  // the part before the start does not exist
        position = 0;
    }
    if (count <= 0) return;
    const std::size_t begin = UnitOffset(position);
    if (begin >= text_.size()) return;
    // Added in 64 bits, because a count of INT32_MAX, meaning "to the end", would overflow with
    // any position above 0.
    const int64_t endIndex = int64_t(position) + count;
    const std::size_t end = UnitOffset(static_cast<int32_t>(std::min<int64_t>(endIndex, INT32_MAX)));
    text_.erase(begin, end - begin);
    // The removed part may have held the last surrogates; the rescan then makes the fast path
    // available again.
    TextChanged();
}

// A negative count takes everything up to the end. A negative position becomes 0 without
// shortening the count, unlike in Remove: Substring(-2, 5) returns the first five characters,
// whereas Remove(-2, 5) deletes three. The part is marked as not translatable.
PMString PMString::Substring(int32_t position, int32_t count) const {
    PMString part;
    part.translatable_ = false;
    if (position < 0) position = 0;
    const std::size_t begin = UnitOffset(position);
    std::size_t end = text_.size();
    if (count >= 0) {
        const int64_t endIndex = int64_t(position) + count;
        end = UnitOffset(static_cast<int32_t>(std::min<int64_t>(endIndex, INT32_MAX)));
    }
    if (begin < end) part.SetUTF16(std::u16string_view(text_).substr(begin, end - begin));
    return part;
}

// Searches by units and returns a character index, or -1. A start equal to the character count is
// allowed, so an empty search text is found at the end.
int32_t PMString::IndexOf(const PMString& text, int32_t from) const {
    if (from < 0) from = 0;
    if (from > CharCount()) return -1;
    const std::size_t start = UnitOffset(from);
    std::size_t found = text_.find(text.text_, start);
    // A match must not begin on the second half of a surrogate pair.
    while (found != std::u16string::npos && found > 0 && text_[found] >= 0xDC00 && text_[found] <= 0xDFFF &&
           text_[found - 1] >= 0xD800 && text_[found - 1] <= 0xDBFF) {
        found = text_.find(text.text_, found + 1);
    }
    if (found == std::u16string::npos) return -1;
    if (!astral_) return static_cast<int32_t>(found);
    // Converts the unit offset back to a character index: a match at offset 3 behind "a" and one
    // surrogate pair is index 2.
    int32_t index = 0;
    for (std::size_t offset = 0; offset < found; ++index) {
        std::size_t units = 1;
        host::text::CodePointAt(text_, offset, &units);
        offset += units;
    }
    return index;
}

int32_t CompareTextUnits(std::u16string_view a, std::u16string_view b, bool caseSensitive) {
    // Sort keys are mostly ASCII: their common ASCII start is compared here
    // (ASCII letters fold one to one), the rest by ICU. Folding never makes
    // a character vanish, so a text that ends within that start comes first.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < common; ++i) {
        char16_t x = a[i], y = b[i];
        // Everything before i is equal at this point, so the remainder alone decides the order.
        if (x >= 0x80 || y >= 0x80) break;
        if (!caseSensitive) {
            if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
            if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    if (i == common) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    a.remove_prefix(i);
    b.remove_prefix(i);
    const auto na = static_cast<int32_t>(std::min<std::size_t>(a.size(), INT32_MAX));
    const auto nb = static_cast<int32_t>(std::min<std::size_t>(b.size(), INT32_MAX));
    // The last argument asks for code point order. By plain units U+1F600, which begins with
    // 0xD83D, would sort before U+FF5E; by code points it comes after.
    if (caseSensitive) return Sign(u_strCompare(a.data(), na, b.data(), nb, true));
    UErrorCode status = U_ZERO_ERROR;
    const int32_t r =
        u_strCaseCompare(a.data(), na, b.data(), nb, U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER, &status);
    // If folding fails, the case-sensitive order is used, so callers still get a definite result.
    return U_FAILURE(status) ? Sign(u_strCompare(a.data(), na, b.data(), nb, true)) : Sign(r);
}

// Maps one character to one character, so a letter whose capital form needs several, such as
// U+00DF, stays as it is.
char32_t UpperCaseCharacter(char32_t character) {
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(character)));
}

int32_t PMString::Compare(bool caseSensitive, const PMString& other) const {
    return CompareTextUnits(text_, other.text_, caseSensitive);
}

// Orders by the rules of the UI locale, or of en_US when there is no string-table service. If no
// collator can be opened, the order of Compare is used.
int32_t PMString::LocaleCompare(bool caseSensitive, const PMString& other) const {
    std::string locale = "en_US";
    if (auto tables = StringTables()) locale = tables->GetUILocale().GetUTF8String();
    // One cache per thread, so the map needs no lock.
    thread_local CollatorCache cache;
    UCollator* collator = cache.Get(locale, caseSensitive);
    if (!collator) return Compare(caseSensitive, other);
    const auto na = static_cast<int32_t>(std::min<std::size_t>(text_.size(), INT32_MAX));
    const auto nb = static_cast<int32_t>(std::min<std::size_t>(other.text_.size(), INT32_MAX));
    switch (ucol_strcoll(collator, text_.data(), na, other.text_.data(), nb)) {
    case UCOL_LESS: return -1;
    case UCOL_GREATER: return 1;
    default: return 0;
    }
}

// The whole trimmed text must be an optional sign and decimal digits; "12a" is an error, not 12.
// Errors return 0, so only the flag tells them from a real zero.
int32_t PMString::GetAsNumber(bool* error) const {
    if (error) *error = false;
    std::size_t begin = 0, end = text_.size();
    while (begin < end && IsBlank(text_[begin])) ++begin;
    while (end > begin && IsBlank(text_[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text_[begin] == u'+' || text_[begin] == u'-')) {
        negative = text_[begin] == u'-';
        ++begin;
    }
    // True for empty or blank text and for a sign alone.
    bool failed = begin == end;
    int64_t value = 0;
    for (std::size_t i = begin; i < end && !failed; ++i) {
        const char16_t u = text_[i];
        if (u < u'0' || u > u'9') {
            failed = true;
            break;
        }
        value = value * 10 + (u - u'0');
        // Lets 2147483648 through because it is valid after a minus sign; the check below refuses
        // it without one. Stopping here also keeps long digit strings from overflowing the 64-bit
        // value.
        if (value > int64_t(INT32_MAX) + 1) failed = true;
    }
    if (negative) value = -value;
    if (!failed && (value > INT32_MAX || value < INT32_MIN)) failed = true;
    if (failed) {
        if (error) *error = true;
        return 0;
    }
    return static_cast<int32_t>(value);
}

// Does nothing for text that is empty, already translated or marked as not translatable. Without
// the service translated_ stays false, so a later call can still succeed.
void PMString::Translate() {
    if (!translatable_ || translated_ || text_.empty()) return;
    auto tables = StringTables();
    if (!tables) return;
    text_ = tables->Translate(*this).text_;
    TextChanged();
    translated_ = true;
}

PMString operator+(const PMString& a, const PMString& b) {
    PMString sum(a);
    sum.Append(b);
    return sum;
}
