/*
 * Builds the level, manufacturer and combined indexes and writes them, or the entry listing, to a
 * file. An index formatter sorts and groups the entries, then walks the surviving positions in
 * order, putting letter headings, changed texts and page lists into an IndexTextOutput. Leaving
 * out repeated texts depends on that order, because an entry is compared only with the survivor
 * just before it. The Write functions pair a formatter with one file replacement.
 */
#include "output/IndexWriters.h"

#include "TextCase.h"
#include "output/PageList.h"
#include "sort/EntryOrders.h"

namespace {

// The text that supplies an entry's heading letter. In the combined index an entry without a
// manufacturer is filed under its level 1 text.
const PMString& HeadingText(const IndexEntry& e, IndexGrouping grouping) {
    switch (grouping) {
    case IndexGrouping::kMfg: return e.tag.manufacturer;
    case IndexGrouping::kCombined: return e.tag.manufacturer.IsEmpty() ? e.tag.level[0] : e.tag.manufacturer;
    case IndexGrouping::kLevels: break;
    }
    return e.tag.level[0];
}

// A heading line each time the upper-cased first letter changes; the
// current letter starts as a space, so entries beginning with one get none.
class LetterHeadings {
public:
    // Keeps a reference to the settings, which must outlive this object.
    LetterHeadings(const IndexWriterSettings& s, IndexGrouping grouping) : s_(s), grouping_(grouping) {}
    void Before(const IndexEntry& e, IndexTextOutput& out) {
        if (!s_.letterHeadings) return;
        const char32_t letter = UpperCaseCharacter(HeadingText(e, grouping_).GetChar(0));
        // Only the last letter is remembered, so the entries must arrive sorted. "apple",
        // "Avocado", "bean" give the headings A and B; a letter that came back later would get a
        // second heading.
        if (letter == current_) return;
        current_ = letter;
        PMString text;
        text.Append(letter);
        out.Put(s_.groupHeadingPrefix);
        out.Put(text);
        out.EndLine();
    }

private:
    const IndexWriterSettings& s_;
    IndexGrouping grouping_;
    char32_t current_ = U' ';
};

// Equality is the sort rules' own comparison, so texts that differ only in ways the rules ignore
// count as repeats. Without a previous text nothing is a repeat.
bool Same(const PMString& a, const PMString* previous, const IndexSortRules& rules) {
    return previous && rules.CompareText(a, *previous) == 0;
}

// A level or manufacturer line's start: the prefix and the text, unless
// the text is empty or the previous survivor's; a line end first when
// `lineBefore`. Answers whether it was written.
bool PutChanged(IndexTextOutput& out, const std::string& prefix, const PMString& text, const PMString* previous,
                bool lineBefore, const IndexSortRules& rules) {
    if (text.IsEmpty() || Same(text, previous, rules)) return false;
    if (lineBefore) out.EndLine();
    out.Put(prefix);
    out.Put(text);
    return true;
}

// Levels 2 to 4 and the page list, given whether level 1 was written: a
// level repeats only under a higher level that changed, each written level
// starts its own line, and the page list ends the deepest one.
void WriteLowerLevels(IndexEntry& e, const IndexEntry* previous, bool higherWritten, const IndexWriterSettings& s,
                      IndexTextOutput& out) {
    for (int n = 1; n < 4; ++n) {
        // A null `above` switches the repeat test off. After A/B/C, the entry A/B/D writes only D.
        // The entry A/X/C writes X and then C on a new line, although C equals the previous level
        // 3, because it now stands under another level 2.
        const PMString* above = higherWritten || !previous ? nullptr : &previous->tag.level[n];
        higherWritten = PutChanged(out, s.levelPrefix[n], e.tag.level[n], above, higherWritten, s.rules);
    }
    WritePageList(out, e.pages, s);
    out.EndLine();
}

// Turns any errno value into -1; the count passes through only when the file was replaced.
int32_t WriteFile(const std::string& path, const IndexTextOutput& out, int32_t count) {
    return ReplaceFileBytes(path, out.Text()) == 0 ? count : -1;
}

}  // namespace

int32_t FormatLevelIndex(IndexEntryList& entries, const IndexWriterSettings& s, IndexTextOutput& out) {
    const std::vector<int32_t> survivors = SortAndGroupEntries(entries, IndexGrouping::kLevels, s.rules);
    LetterHeadings headings(s, IndexGrouping::kLevels);
    // Points into `entries`, which must not grow or be reordered during the loop.
    const IndexEntry* previous = nullptr;
    for (const int32_t i : survivors) {
        IndexEntry& e = entries[i];
        headings.Before(e, out);
        // Level 1 is never empty here: such entries are left out.
        const bool level1 =
            PutChanged(out, s.levelPrefix[0], e.tag.level[0], previous ? &previous->tag.level[0] : nullptr, false,
                       s.rules);
        WriteLowerLevels(e, previous, level1, s, out);
        // Moves on even when level 1 was a repeat, so the next comparison is with the nearest
        // survivor and not with the last one that printed a level 1.
        previous = &e;
    }
    return static_cast<int32_t>(survivors.size());
}

// Has no repeat test: each survivor gives one full line of prefix, manufacturer and pages.
int32_t FormatMfgIndex(IndexEntryList& entries, const IndexWriterSettings& s, IndexTextOutput& out) {
    const std::vector<int32_t> survivors = SortAndGroupEntries(entries, IndexGrouping::kMfg, s.rules);
    LetterHeadings headings(s, IndexGrouping::kMfg);
    for (const int32_t i : survivors) {
        IndexEntry& e = entries[i];
        headings.Before(e, out);
        out.Put(s.mfgPrefix);
        out.Put(e.tag.manufacturer);
        WritePageList(out, e.pages, s);
        out.EndLine();
    }
    return static_cast<int32_t>(survivors.size());
}

int32_t FormatCombinedIndex(IndexEntryList& entries, const IndexWriterSettings& s, IndexTextOutput& out) {
    // The survivors' positions refer to this prepared list, not to `entries`, so the loop must
    // index `combined`.
    IndexEntryList combined = PrepareCombinedEntries(entries);
    const std::vector<int32_t> survivors = SortAndGroupEntries(combined, IndexGrouping::kCombined, s.rules);
    LetterHeadings headings(s, IndexGrouping::kCombined);
    const IndexEntry* previous = nullptr;
    for (const int32_t i : survivors) {
        IndexEntry& e = combined[i];
        headings.Before(e, out);
        const bool mfgWritten = PutChanged(out, s.mfgPrefix, e.tag.manufacturer,
                                           previous ? &previous->tag.manufacturer : nullptr, false, s.rules);
        // `mfgWritten` serves as `lineBefore`: level 1 ends the manufacturer's line if there is
        // one, and otherwise starts the line itself. An entry with only a manufacturer gets its
        // page list straight after the name.
        const bool level1Written = PutChanged(out, s.levelPrefix[0], e.tag.level[0],
                                              previous ? &previous->tag.level[0] : nullptr, mfgWritten, s.rules);
        WriteLowerLevels(e, previous, level1Written, s, out);
        previous = &e;
    }
    return static_cast<int32_t>(survivors.size() + combined.size());
}

int32_t WriteLevelIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings) {
    IndexTextOutput out;
    // The formatter fills `out` while the arguments are evaluated; WriteFile holds only a
    // reference and reads the text in its body, when it is complete.
    return WriteFile(path, out, FormatLevelIndex(entries, settings, out));
}

int32_t WriteMfgIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings) {
    IndexTextOutput out;
    return WriteFile(path, out, FormatMfgIndex(entries, settings, out));
}

int32_t WriteCombinedIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings) {
    IndexTextOutput out;
    return WriteFile(path, out, FormatCombinedIndex(entries, settings, out));
}

// Takes the entries as const and neither sorts nor groups them, so the listing can show what the
// index formatters would merge.
int32_t WriteEntryListings(const IndexEntryList& entries, const std::string& path) {
    IndexTextOutput out;
    return WriteFile(path, out, FormatEntryListings(entries, out));
}
