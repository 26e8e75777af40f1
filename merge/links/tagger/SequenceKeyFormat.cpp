/*
 * Rewrites a key in place and narrows a cell's text range, both steered by the application
 * preferences. The key path copies the key and both affixes into strings, builds and strips the
 * result there, and then overwrites the key. The range path moves a front and a back position
 * toward each other, asking one predicate about each character, and leaves the text itself alone.
 * Neither path keeps state between calls.
 */
#include "links/tagger/SequenceKeyFormat.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/prefs/VNCVAppPrefsRec.h"
#include "records/utilities/MergeTextUtilities.h"
#include "strings/PStrClean.h"

namespace {

constexpr std::size_t kMaxAffixEntries = 32;
constexpr std::size_t kMaxAffixEntryLength = 15;

std::string KeyBytes(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

void StoreKey(PStr255 key, const std::string& bytes) {
    // The length byte holds at most 255, so a longer result loses its tail.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 255);
    key[0] = static_cast<uint8_t>(n);
    std::memcpy(key + 1, bytes.data(), n);
}

bool IsKeyDigit(char c) { return c >= '0' && c <= '9'; }
bool IsKeyLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The entries of a comma-separated affix list, spaces left out.
std::vector<std::string> AffixEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::string entry;
    auto finish = [&] {
        // An empty, over-long or surplus entry is dropped whole, and a dropped entry takes up none
        // of the 32 places.
        if (!entry.empty() && entry.size() <= kMaxAffixEntryLength && entries.size() < kMaxAffixEntries)
            entries.push_back(entry);
        entry.clear();
    };
    for (char c : list) {
        if (c == ',')
            finish();
        else if (c != ' ')
            entry += c;
    }
    finish();
    return entries;
}

bool KeyStartsWith(const std::string& text, const std::string& head) {
    return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}
bool KeyEndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void RemoveAffix(std::string* result, int16_t mode, const std::string& affix, bool front) {
    auto matches = [&](const std::string& entry) { return front ? KeyStartsWith(*result, entry) : KeyEndsWith(*result, entry); };
    // A cut of 0 means nothing to remove, as in mode 1 or without a match. In mode 3 the list
    // "A,AB" on "ABC1" raises it from 1 to 2 and leaves "C1"; the longest match wins whatever the
    // list order.
    std::size_t cut = 0;
    if (mode == 2 && !affix.empty() && matches(affix)) cut = affix.size();
    if (mode == 3)
        for (const std::string& entry : AffixEntries(affix))
            if (entry.size() > cut && matches(entry)) cut = entry.size();
    if (cut == 0) return;
    if (front)
        result->erase(0, cut);
    else
        result->erase(result->size() - cut);
}

bool IsDigit16(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether the narrowing drops `c` at `at` of `text` from the given end.
bool DropsCellChar(const std::u16string& text, std::size_t at, bool front, int16_t trimWhiteSpace) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const char16_t c = text[at];
    if (c == u'\r' || c == u'\n' || c == u'\t' || c == 8) return true;
    if (trimWhiteSpace && IsWhiteSpaceChar(c)) return true;
    if (c == u'$' && prefs.tagTrimDollar) return true;
    const int16_t trim = prefs.tagNumberTrimMode;
    if (front && (trim == 2 || trim == 4)) {
        // The lookahead reads the whole text, not just the range: "..5" loses its first point and
        // keeps ".5".
        const bool pointBeforeDigit = c == u'.' && at + 1 < text.size() && IsDigit16(text[at + 1]);
        return !IsDigit16(c) && c != u'$' && !pointBeforeDigit;
    }
    if (!front && (trim == 3 || trim == 4)) return !IsDigit16(c);
    return false;
}

}  // namespace

void FormatSequenceNumberText(PStr255 key) {
    if (!key) return;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const std::string prefix = KeyBytes(prefs.tagKeyPrefix);
    const std::string suffix = KeyBytes(prefs.tagKeySuffix);
    const std::string original = KeyBytes(key);
    std::string result = prefs.tagKeyPrefixMode == 1 ? prefix : std::string();
    // The filter touches the original key alone. An added prefix or suffix keeps its punctuation,
    // and the removals below match against the filtered text.
    if (prefs.tagKeyDigitsOnly || prefs.tagKeyLettersOnly) {
        for (char c : original)
            if ((prefs.tagKeyDigitsOnly && IsKeyDigit(c)) || (prefs.tagKeyLettersOnly && IsKeyLetter(c)))
                result += c;
    } else {
        result += original;
    }
    if (prefs.tagKeySuffixMode == 1) result += suffix;
    RemoveAffix(&result, prefs.tagKeyPrefixMode, prefix, true);
    RemoveAffix(&result, prefs.tagKeySuffixMode, suffix, false);
    StoreKey(key, result);
    RemoveAngleCodesFromPStr(key);
}

void FormatPastedKeyText(PStr255 key) {
    if (AppPrefs().formatPastedKeys) FormatSequenceNumberText(key);
}

int16_t TrimCellTextRange(const std::u16string& text, int32_t* start, int32_t* length, int16_t trimWhiteSpace) {
    if (!start || !length) return 0;
    int32_t first = *start;
    int32_t end = *start + std::max(*length, 0);
    auto inText = [&](int32_t at) { return at >= 0 && static_cast<std::size_t>(at) < text.size(); };
    // The front moves first and the back stops where it stands, so a range of nothing but skipped
    // characters ends with length 0, never a negative one. With number trim 4 and the "$" option
    // off, "$12.50 ea" at start 0, length 9 becomes 0 and 6.
    while (first < end && (!inText(first) || DropsCellChar(text, static_cast<std::size_t>(first), true, trimWhiteSpace)))
        ++first;
    while (end > first &&
           (!inText(end - 1) || DropsCellChar(text, static_cast<std::size_t>(end - 1), false, trimWhiteSpace)))
        --end;
    *start = first;
    *length = end - first;
    return 0;
}
