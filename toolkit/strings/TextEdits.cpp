/*
 * Applies trimming and replacing directly to the caller's string, while joining returns a new one.
 * The functions hold no state and do not depend on each other. Positions and counts are in 16-bit
 * units, so a character above U+FFFF counts as two.
 */
#include "strings/TextEdits.h"

#include <algorithm>

namespace {

// A space is not included, so modes 0 to 2 stop at one and leave it in place.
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

int32_t TrimText(std::u16string& text, int16_t mode) {
    size_t removed = 0;
    switch (mode) {
        case 0:
            removed = TrimLeading(text);
            break;
        case 1:
            removed = TrimTrailing(text);
            break;
        case 2:
            // The evaluation order of the two calls does not matter, because the second sees only
            // what the first left and no unit is counted twice.
            removed = TrimTrailing(text) + TrimLeading(text);
            break;
        case 3: {
            const size_t before = text.size();
            std::erase_if(text, [](char16_t c) { return c <= 32; });
            removed = before - text.size();
            break;
        }
        default:
            break;
    }
    return static_cast<int32_t>(removed);
}

int16_t ReplaceAllInText(std::u16string& text, std::u16string_view from, std::u16string_view to) {
    // An empty pattern would match at every position. The return value is the same whether or not
    // anything was replaced.
    if (from.empty()) return -1;
    size_t at = 0;
    while ((at = text.find(from, at)) != std::u16string::npos) {
        // `from` and `to` are views that are read again on each pass, so they must not point into
        // `text`, which changes here.
        text.replace(at, from.size(), to);
        // Moving past the insertion keeps replacing "a" by "aa" from matching its own output
        // forever.
        at += to.size();
    }
    return -1;
}

std::u16string JoinTexts(const std::vector<std::u16string>& items, std::u16string_view separator) {
    std::u16string joined;
    for (const auto& item : items) {
        // Empty items at the front add no separator, but an empty item after some text does.
        if (!joined.empty()) joined.append(separator);
        joined.append(item);
    }
    return joined;
}
