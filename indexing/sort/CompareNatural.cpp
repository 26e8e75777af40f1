#include "sort/CompareNatural.h"

#include <algorithm>
#include <string_view>

#include "TextCase.h"

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The chunk that starts at `from`: all digits or all non-digits.
std::u16string_view ChunkAt(std::u16string_view text, std::size_t from) {
    const bool digits = IsDigit(text[from]);
    std::size_t end = from + 1;
    while (end < text.size() && IsDigit(text[end]) == digits) ++end;
    return text.substr(from, end - from);
}

// Digit runs of any length by value: leading zeros aside, the longer run
// is the larger number, and runs of one length compare digit by digit.
int32_t CompareDigitRuns(std::u16string_view a, std::u16string_view b) {
    while (a.size() > 1 && a.front() == u'0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == u'0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

// The first character of a chunk, a surrogate pair kept whole.
std::u16string_view FirstCharacter(std::u16string_view chunk) {
    const bool pair = chunk.size() > 1 && chunk[0] >= 0xD800 && chunk[0] <= 0xDBFF;
    return chunk.substr(0, pair ? 2 : 1);
}

}  // namespace

int32_t CompareNatural(const PMString& left, const PMString& right, bool caseSensitive) {
    const std::u16string_view a = left.UTF16(), b = right.UTF16();
    // Sort keys often share a long start, or are the same: chunks inside
    // the identical start are equal, so the walk begins at the chunk where
    // the texts part.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t parted = 0;
    while (parted < common && a[parted] == b[parted]) ++parted;
    if (parted == a.size() && parted == b.size()) return 0;
    if (parted > 0) {
        const bool digits = IsDigit(a[parted - 1]);
        while (parted > 0 && IsDigit(a[parted - 1]) == digits) --parted;
    }
    std::size_t i = parted, j = parted;
    while (i < a.size() && j < b.size()) {
        const std::u16string_view ca = ChunkAt(a, i), cb = ChunkAt(b, j);
        const bool da = IsDigit(ca.front()), db = IsDigit(cb.front());
        int32_t order = 0;
        if (da && db)
            order = CompareDigitRuns(ca, cb);
        else if (da != db)
            // Digits and other characters never equal: the first ones decide.
            order = CompareTextUnits(FirstCharacter(ca), FirstCharacter(cb), caseSensitive);
        else
            order = CompareTextUnits(ca, cb, caseSensitive);
        if (order != 0) return order;
        i += ca.size();
        j += cb.size();
    }
    // The text whose chunks ran out first comes first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // Equal chunk by chunk ("7" and "007"): the shorter text first, then the
    // whole texts, so that only equal texts are equal.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return CompareTextUnits(a, b, caseSensitive);
}
