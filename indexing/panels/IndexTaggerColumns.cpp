/*
 * Turns list entries into row texts and back, maps rows to entries, and finds the next column for
 * the keyboard.
 */
#include "panels/IndexTaggerColumns.h"

namespace {

constexpr char32_t kColumnRowBullet = 0x2022;

}  // namespace

PMString IndexListRowText(const IndexListEntry& entry) {
    PMString row(u"", PMString::kNoTranslate);
    // Exactly one marker character goes first, since IndexListRowEntryText strips exactly one.
    row.Append(entry.subEntries.empty() ? U' ' : kColumnRowBullet);
    row.Append(entry.text);
    row.SetTranslated();
    return row;
}

PMString IndexListRowEntryText(const PMString& rowText) {
    PMString text = rowText.CharCount() > 0 ? rowText.Substring(1) : PMString();
    text.SetTranslatable(false);
    text.SetTranslated();
    return text;
}

int32_t IndexListRowEntry(int32_t row, int32_t count, bool descending) {
    if (row < 0 || row >= count) return -1;
    return descending ? count - 1 - row : row;
}

int32_t NextActiveColumn(int32_t active, bool forward, const std::array<bool, kTaggerColumnCount>& usable) {
    if (active < 0 || active >= kTaggerColumnCount) return -1;
    // Going back is a step of 4 modulo 5, which keeps the sum positive: from column 0 it gives
    // column 4. The loop's fifth step lands on the active column itself, so that one is tried
    // last.
    const int32_t step = forward ? 1 : kTaggerColumnCount - 1;
    for (int32_t n = 1; n <= kTaggerColumnCount; ++n) {
        const int32_t column = (active + n * step) % kTaggerColumnCount;
        if (usable[column]) return column;
    }
    return -1;
}
