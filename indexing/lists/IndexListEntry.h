// IndexListEntry: one entry of the index tagger's two vocabularies, the flat
// manufacturer list and the entry tree of up to four levels, and the text
// form both keep on disk: one entry a line, its depth as leading tabs,
// depth-first in each list's order, CR LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "K2Vector.h"
#include "PMString.h"

struct IndexListEntry {
    PMString text;  // marked translated: never looked up as a key
    K2Vector<IndexListEntry> subEntries;  // always empty in the manufacturer list
};
using IndexList = K2Vector<IndexListEntry>;

inline constexpr int32_t kIndexListLevels = 4;

// True when a sorts before b: the host's case-insensitive comparison.
bool CompareIndexListEntries(const IndexListEntry& a, const IndexListEntry& b);
// Stable sort of the list, then of every sub-list.
void SortIndexList(IndexList& list);

// The lines of a list file: LF, CR LF and a lone CR end a line, empty lines
// are skipped and a last line without a line end counts. `visit` gets each
// line's bytes.
template <class Visit>
void ForEachIndexListLine(std::string_view bytes, Visit&& visit) {
    std::size_t start = 0;
    for (std::size_t at = 0; at <= bytes.size(); ++at) {
        const bool end = at == bytes.size();
        if (!end && bytes[at] != '\r' && bytes[at] != '\n') continue;
        if (at > start) visit(bytes.substr(start, at - start));
        if (!end && bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        start = at + 1;
    }
}

// Reads a manufacturer file's bytes into `names`, sorted, without exact
// duplicates. False, with `names` untouched, when a line begins with a tab.
bool ParseMfgListBytes(std::string_view bytes, IndexList& names);
// Reads an entry file's bytes into `entries` (replaced), sorted.
void ParseEntryListBytes(std::string_view bytes, IndexList& entries);

// Appends the lines of `list` at `depth`, and of each sub-list one deeper.
void WriteIndexListLines(const IndexList& list, int32_t depth, std::string& out);
