/*
 * Each edit works on 16-bit units rather than on encoded bytes. Replacing and trimming take a copy
 * of the units, change the copy and write it back only if something changed, so an edit without
 * effect never touches the caller's PMString. Joining builds a new PMString instead.
 */
#include "strings/PMStringEdits.h"

#include <string>

namespace {

bool IsLineControl(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

size_t TrimLeading(std::u16string& text) {
    size_t n = 0;
    while (n < text.size() && IsLineControl(text[n])) ++n;
    text.erase(0, n);
    return n;
}

size_t TrimTrailing(std::u16string& text) {
    size_t n = 0;
    while (n < text.size() && IsLineControl(text[text.size() - 1 - n])) ++n;
    text.resize(text.size() - n);
    return n;
}

}  // namespace

int16_t ReplaceAllInPMString(PMString& text, const PMString& from, const PMString& to) {
    const std::u16string& pattern = from.UTF16();
    if (pattern.empty()) return -1;
    // Since the edits go to a copy, `pattern` and `replacement` stay valid through the loop even
    // if `from` or `to` is the same object as `text`.
    std::u16string units = text.UTF16();
    const std::u16string& replacement = to.UTF16();
    size_t at = 0;
    bool changed = false;
    while ((at = units.find(pattern, at)) != std::u16string::npos) {
        units.replace(at, pattern.size(), replacement);
        // Skipping the inserted text keeps the loop finite when the replacement contains the
        // pattern. Replacing "aa" by "a" in "aaa" gives "aa": the new "a" is not matched again
        // with the one after it.
        at += replacement.size();
        changed = true;
    }
    if (changed) text.SetUTF16(units);
    return -1;
}

PMString JoinPMStrings(const K2Vector<PMString>& items, const char* separator) {
    const PMString between(separator, PMString::kNoTranslate);
    PMString joined("", PMString::kNoTranslate);
    for (const auto& item : items) {
        // The test looks at the joined text, not at the item's position. With ",", the items "",
        // "a", "", "b" give "a,,b": the leading empty item leaves no separator, the later one
        // does.
        if (!joined.IsEmpty()) joined.Append(between);
        joined.Append(item);
    }
    return joined;
}

int32_t TrimPMString(PMString& text, int16_t mode) {
    std::u16string units = text.UTF16();
    size_t removed = 0;
    switch (mode) {
        case 0:
            removed = TrimLeading(units);
            break;
        case 1:
            removed = TrimTrailing(units);
            break;
        case 2:
            // Either call may run first with the same total. If the text is all line controls, the
            // first call removes everything and the second counts 0.
            removed = TrimTrailing(units) + TrimLeading(units);
            break;
        case 3:
            // Unlike the other modes, this one also removes spaces, and in the middle of the text
            // as well.
            removed = std::erase_if(units, [](char16_t c) { return c <= 32; });
            break;
        default:
            break;
    }
    if (removed > 0) text.SetUTF16(units);
    return static_cast<int32_t>(removed);
}
