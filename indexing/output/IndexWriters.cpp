#include "output/IndexWriters.h"

#include "TextCase.h"
#include "output/PageList.h"
#include "sort/EntryOrders.h"

namespace {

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
    LetterHeadings(const IndexWriterSettings& s, IndexGrouping grouping) : s_(s), grouping_(grouping) {}
    void Before(const IndexEntry& e, IndexTextOutput& out) {
        if (!s_.letterHeadings) return;
        const char32_t letter = UpperCaseCharacter(HeadingText(e, grouping_).GetChar(0));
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

bool Same(const PMString& a, const PMString* previous, const IndexSortRules& rules) {
    return previous && rules.CompareText(a, *previous) == 0;
}

// Levels 2 to 4 and the page list, given whether level 1 was written: a
// level repeats only under a higher level that changed, each written level
// starts its own line, and the page list ends the deepest one.
void WriteLowerLevels(IndexEntry& e, const IndexEntry* previous, bool higherWritten, const IndexWriterSettings& s,
                      IndexTextOutput& out) {
    for (int n = 1; n < 3; ++n) {
        const PMString& level = e.tag.level[n];
        const bool write =
            !level.IsEmpty() && !(!higherWritten && Same(level, previous ? &previous->tag.level[n] : nullptr, s.rules));
        if (write) {
            if (higherWritten) out.EndLine();
            out.Put(s.levelPrefix[n]);
            out.Put(level);
        }
        higherWritten = write;
    }
    const PMString& level4 = e.tag.level[3];
    if (!(Same(level4, previous ? &previous->tag.level[3] : nullptr, s.rules) && !higherWritten) &&
        !level4.IsEmpty()) {
        if (higherWritten) out.EndLine();
        out.Put(s.levelPrefix[3]);
        out.Put(level4);
    }
    WritePageList(out, e.pages, s);
    out.EndLine();
}

int32_t WriteFile(const std::string& path, const IndexTextOutput& out, int32_t count) {
    return ReplaceFileBytes(path, out.Text()) == 0 ? count : -1;
}

}  // namespace

int32_t FormatLevelIndex(IndexEntryList& entries, const IndexWriterSettings& s, IndexTextOutput& out) {
    const std::vector<int32_t> survivors = SortAndGroupEntries(entries, IndexGrouping::kLevels, s.rules);
    LetterHeadings headings(s, IndexGrouping::kLevels);
    const IndexEntry* previous = nullptr;
    for (const int32_t i : survivors) {
        IndexEntry& e = entries[i];
        headings.Before(e, out);
        const bool level1 = !Same(e.tag.level[0], previous ? &previous->tag.level[0] : nullptr, s.rules);
        if (level1) {
            out.Put(s.levelPrefix[0]);
            out.Put(e.tag.level[0]);
        }
        WriteLowerLevels(e, previous, level1, s, out);
        previous = &e;
    }
    return static_cast<int32_t>(survivors.size());
}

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
    IndexEntryList combined = PrepareCombinedEntries(entries);
    const std::vector<int32_t> survivors = SortAndGroupEntries(combined, IndexGrouping::kCombined, s.rules);
    LetterHeadings headings(s, IndexGrouping::kCombined);
    const IndexEntry* previous = nullptr;
    for (const int32_t i : survivors) {
        IndexEntry& e = combined[i];
        headings.Before(e, out);
        const PMString& mfg = e.tag.manufacturer;
        const bool mfgWritten = !mfg.IsEmpty() && !Same(mfg, previous ? &previous->tag.manufacturer : nullptr, s.rules);
        if (mfgWritten) {
            out.Put(s.mfgPrefix);
            out.Put(mfg);
        }
        const PMString& level1 = e.tag.level[0];
        const bool level1Written =
            !level1.IsEmpty() && !Same(level1, previous ? &previous->tag.level[0] : nullptr, s.rules);
        if (level1Written) {
            if (mfgWritten) out.EndLine();
            out.Put(s.levelPrefix[0]);
            out.Put(level1);
        }
        WriteLowerLevels(e, previous, level1Written, s, out);
        previous = &e;
    }
    return static_cast<int32_t>(survivors.size() + combined.size());
}

int32_t WriteLevelIndex(IndexEntryList& entries, const std::string& path, const IndexWriterSettings& settings) {
    IndexTextOutput out;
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

int32_t WriteEntryListings(const IndexEntryList& entries, const std::string& path) {
    IndexTextOutput out;
    return WriteFile(path, out, FormatEntryListings(entries, out));
}
