// The orders of index entries and of their page references, and the
// grouping of equal entries after a sort. The rules come from the
// preferences once per index, so the comparisons read no globals.
#pragma once

#include <cstdint>
#include <vector>

#include "collect/IndexEntry.h"
#include "prefs/TabulonPrefs.h"

struct IndexSortRules {
    bool naturalSort = true;
    bool caseSensitive = false;
    int32_t pageSortMode = 1;  // 0 label text, 1 label in natural order, other: page number
    bool caseSensitivePages = false;

    static IndexSortRules FromPrefs(const TabulonPrefsRec& prefs);
    // The text order of level and manufacturer texts.
    int32_t CompareText(const PMString& a, const PMString& b) const;
};

// True when the first page reference of `a` comes before that of `b`.
bool ComparePageRefs(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules);

// Strict orders for a sort.
bool LessByLevels(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules);
bool LessByMfg(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules);
// On an equal primary text a manufacturer entry comes before product
// entries, so the manufacturer's line stands above its products.
bool LessCombined(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules);

// The index kinds that sort and group.
enum class IndexGrouping { kLevels, kMfg, kCombined };

// Every entry with both a manufacturer and a level 1 becomes a manufacturer
// entry (the manufacturer and its first page) followed by a product entry
// (the entry without its manufacturer); the others are copied.
IndexEntryList PrepareCombinedEntries(const IndexEntryList& entries);

// Sorts `entries` in the order of `grouping`, then merges each run of
// entries with equal keys into its first entry (the survivor), whose pages
// gain the first page of each merged entry. Entries without a key are left
// out. Answers the survivors' indexes into `entries`, in order.
std::vector<int32_t> SortAndGroupEntries(IndexEntryList& entries, IndexGrouping grouping,
                                         const IndexSortRules& rules);
