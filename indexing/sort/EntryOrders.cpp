/*
 * Sorts index entries and merges those that share a key into one survivor that carries their
 * pages. SortAndGroupEntries turns texts into integer ranks, sorts on these, moves the entries
 * into that order once, and then walks neighbours to merge them. Merging relies on the sort having
 * put equal keys side by side, so the ranked orders, the text orders and the key test have to
 * agree on what is equal. For the combined grouping, PrepareCombinedEntries splits entries that
 * have both a manufacturer and a first level.
 */
#include "sort/EntryOrders.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "sort/CompareNatural.h"

namespace {

// Entries without pages compare as a default PageRef. It is static because callers keep the
// reference, and TextIds a pointer to its label, after this returns.
const PageRef& FirstPage(const IndexEntry& entry) {
    static const PageRef kNoPage;
    return entry.pages.empty() ? kNoPage : entry.pages.front();
}

const PMString& Level(const IndexEntry& entry, int n) { return entry.tag.level[n]; }
const PMString& Mfg(const IndexEntry& entry) { return entry.tag.manufacturer; }
bool IsMfgEntry(const IndexEntry& entry) { return !Mfg(entry).IsEmpty(); }
// The text a combined-index entry sorts and heads under.
const PMString& CombinedKey(const IndexEntry& entry) { return IsMfgEntry(entry) ? Mfg(entry) : Level(entry, 0); }

// Levels `from` to 4 in text order.
int32_t CompareLevels(const IndexEntry& a, const IndexEntry& b, int from, const IndexSortRules& rules) {
    // The first differing level decides; `from` lets the combined order skip level 0, which it has
    // already compared as the key.
    for (int n = from; n < 4; ++n)
        if (const int32_t order = rules.CompareText(Level(a, n), Level(b, n))) return order;
    return 0;
}

// Uses the same text rules as the sort, so "a" and "A" merge when case is ignored. The
// manufacturer plays no part in the levels grouping: entries that differ only there become one.
bool SameKeys(const IndexEntry& a, const IndexEntry& b, IndexGrouping grouping, const IndexSortRules& rules) {
    switch (grouping) {
    case IndexGrouping::kLevels: return CompareLevels(a, b, 0, rules) == 0;
    case IndexGrouping::kMfg: return rules.CompareText(Mfg(a), Mfg(b)) == 0;
    case IndexGrouping::kCombined:
        // A manufacturer and a first level with the same text sort next to each other but stay
        // separate headings.
        if (IsMfgEntry(a) != IsMfgEntry(b)) return false;
        return IsMfgEntry(a) ? rules.CompareText(Mfg(a), Mfg(b)) == 0 : CompareLevels(a, b, 0, rules) == 0;
    }
    return false;
}

// Entries without the grouping's key are never survivors or merged; they stay in the sorted list,
// outside the returned indexes.
bool HasKey(const IndexEntry& entry, IndexGrouping grouping) {
    switch (grouping) {
    case IndexGrouping::kLevels: return !Level(entry, 0).IsEmpty();
    case IndexGrouping::kMfg: return !Mfg(entry).IsEmpty();
    case IndexGrouping::kCombined: return !Mfg(entry).IsEmpty() || !Level(entry, 0).IsEmpty();
    }
    return false;
}

// The pages merged into a survivor arrive one at a time, each to go in
// front of the ones before: they are gathered in arrival order and put in
// front reversed once, so a page found on hundreds of items costs no more
// than one move of the list.
void PutMergedPagesInFront(IndexEntry& survivor, std::vector<PageRef>& arrived) {
    if (arrived.empty()) return;
    std::vector<PageRef> pages;
    pages.reserve(arrived.size() + survivor.pages.size());
    // With 5 on the survivor and 7 then 9 arrived, the result is 9, 7, 5.
    pages.insert(pages.end(), std::make_move_iterator(arrived.rbegin()), std::make_move_iterator(arrived.rend()));
    pages.insert(pages.end(), std::make_move_iterator(survivor.pages.begin()),
                 std::make_move_iterator(survivor.pages.end()));
    survivor.pages.swap(pages);
    arrived.clear();
}

// The entries' sort keys as ranks: every distinct text is compared once
// with the others (a catalogue has a few thousand), and the sort then
// compares small numbers kept side by side instead of walking texts spread
// over the heap. Equal ranks stand for texts of equal order.
struct RankedEntry {
    // `level` and `mfg` hold TextIds numbers at first and ranks once RankEntries is done. `page`
    // holds a label's rank or a plain page number, depending on the page sort mode; `index` leads
    // back to the entry.
    int32_t level[4];
    int32_t mfg;
    int32_t page;
    bool isMfg;
    int32_t index;
};

template <class Compare>
std::vector<int32_t> RanksOf(const std::vector<const PMString*>& texts, Compare compare) {
    // Sorts positions rather than texts, then numbers them in order, raising the rank only where
    // neighbours differ. For "b", "a", "B" with case ignored, the ranks are 1, 0, 1.
    std::vector<int32_t> byOrder(texts.size());
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::sort(byOrder.begin(), byOrder.end(),
              [&](int32_t a, int32_t b) { return compare(*texts[a], *texts[b]) < 0; });
    std::vector<int32_t> ranks(texts.size());
    int32_t rank = 0;
    for (std::size_t i = 0; i < byOrder.size(); ++i) {
        if (i > 0 && compare(*texts[byOrder[i - 1]], *texts[byOrder[i]]) != 0) ++rank;
        ranks[byOrder[i]] = rank;
    }
    return ranks;
}

// Distinct texts by their units, each with its number.
class TextIds {
public:
    // Map keys are views and the list holds pointers, so the texts must stay alive and unmoved
    // while this object is in use; RankEntries is done with it before the entries are moved.
    // Numbers run from 0 in order of first sight and index Texts().
    int32_t Of(const PMString& text) {
        const auto [at, added] = ids_.try_emplace(std::u16string_view(text.UTF16()), static_cast<int32_t>(texts_.size()));
        if (added) texts_.push_back(&text);
        return at->second;
    }
    const std::vector<const PMString*>& Texts() const { return texts_; }

private:
    std::unordered_map<std::u16string_view, int32_t> ids_;
    std::vector<const PMString*> texts_;
};

std::vector<RankedEntry> RankEntries(const IndexEntryList& entries, const IndexSortRules& rules) {
    // Levels and manufacturers share one table because the combined order compares one with the
    // other; ranks from separate tables would not be comparable. Labels have their own, since they
    // follow different compare rules.
    TextIds texts, labels;
    std::vector<RankedEntry> ranked(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IndexEntry& e = entries[i];
        RankedEntry& r = ranked[i];
        for (int n = 0; n < 4; ++n) r.level[n] = texts.Of(Level(e, n));
        r.mfg = texts.Of(Mfg(e));
        r.page = rules.pageSortMode == 0 || rules.pageSortMode == 1 ? labels.Of(FirstPage(e).pageLabel)
                                                                    : FirstPage(e).pageNumber;
        r.isMfg = IsMfgEntry(e);
        r.index = static_cast<int32_t>(i);
    }
    const std::vector<int32_t> textRanks =
        RanksOf(texts.Texts(), [&](const PMString& a, const PMString& b) { return rules.CompareText(a, b); });
    std::vector<int32_t> labelRanks;
    if (rules.pageSortMode == 0 || rules.pageSortMode == 1)
        labelRanks = RanksOf(labels.Texts(), [&](const PMString& a, const PMString& b) {
            return rules.pageSortMode == 0 ? a.Compare(rules.caseSensitivePages, b)
                                           : CompareNatural(a, b, rules.caseSensitivePages);
        });
    // Swaps each number for its rank. Page numbers are already in comparable form, so in that mode
    // `labelRanks` is empty and `page` is left alone.
    for (RankedEntry& r : ranked) {
        for (int32_t& level : r.level) level = textRanks[level];
        r.mfg = textRanks[r.mfg];
        if (!labelRanks.empty()) r.page = labelRanks[r.page];
    }
    return ranked;
}

// The orders above over ranks.
bool RankedLess(const RankedEntry& a, const RankedEntry& b, IndexGrouping grouping) {
    // Gives the same order as LessByLevels, LessByMfg and LessCombined; a change to one of those
    // has to be made here as well, or sorting and the public comparisons drift apart.
    const auto levelsFrom = [&](int from) {
        for (int n = from; n < 4; ++n)
            if (a.level[n] != b.level[n]) return a.level[n] < b.level[n] ? -1 : 1;
        return 0;
    };
    switch (grouping) {
    case IndexGrouping::kLevels:
        if (const int order = levelsFrom(0)) return order < 0;
        if (a.mfg != b.mfg) return a.mfg < b.mfg;
        break;
    case IndexGrouping::kMfg:
        if (a.mfg != b.mfg) return a.mfg < b.mfg;
        break;
    case IndexGrouping::kCombined: {
        // Each entry brings its own key, so manufacturers and first levels mix in one alphabet; on
        // a tie the manufacturer entry goes first.
        const int32_t ka = a.isMfg ? a.mfg : a.level[0], kb = b.isMfg ? b.mfg : b.level[0];
        if (ka != kb) return ka < kb;
        if (a.isMfg != b.isMfg) return a.isMfg;
        if (!a.isMfg)
            if (const int order = levelsFrom(1)) return order < 0;
        break;
    }
    }
    return a.page < b.page;
}

}  // namespace

IndexSortRules IndexSortRules::FromPrefs(const TabulonPrefsRec& prefs) {
    IndexSortRules rules;
    rules.naturalSort = prefs.naturalSort != 0;
    rules.caseSensitive = prefs.caseSensitive != 0;
    rules.pageSortMode = prefs.pageSortMode;
    rules.caseSensitivePages = prefs.caseSensitivePages != 0;
    return rules;
}

int32_t IndexSortRules::CompareText(const PMString& a, const PMString& b) const {
    return naturalSort ? CompareNatural(a, b, caseSensitive) : a.Compare(caseSensitive, b);
}

bool ComparePageRefs(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules) {
    const PageRef& pa = FirstPage(a);
    const PageRef& pb = FirstPage(b);
    // Mode 0 uses the host's comparison on labels, mode 1 the natural one, and any other value the
    // page number. RankEntries makes the same choice and must be kept in step.
    switch (rules.pageSortMode) {
    case 0: return pa.pageLabel.Compare(rules.caseSensitivePages, pb.pageLabel) < 0;
    case 1: return CompareNatural(pa.pageLabel, pb.pageLabel, rules.caseSensitivePages) < 0;
    default: return pa.pageNumber < pb.pageNumber;
    }
}

bool LessByLevels(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules) {
    if (const int32_t order = CompareLevels(a, b, 0, rules)) return order < 0;
    if (const int32_t order = rules.CompareText(Mfg(a), Mfg(b))) return order < 0;
    return ComparePageRefs(a, b, rules);
}

bool LessByMfg(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules) {
    if (const int32_t order = rules.CompareText(Mfg(a), Mfg(b))) return order < 0;
    return ComparePageRefs(a, b, rules);
}

bool LessCombined(const IndexEntry& a, const IndexEntry& b, const IndexSortRules& rules) {
    if (const int32_t order = rules.CompareText(CombinedKey(a), CombinedKey(b))) return order < 0;
    if (IsMfgEntry(a) != IsMfgEntry(b)) return IsMfgEntry(a);
    if (!IsMfgEntry(a))
        if (const int32_t order = CompareLevels(a, b, 1, rules)) return order < 0;
    return ComparePageRefs(a, b, rules);
}

// An entry with both keys yields two: one with the manufacturer and only its first page, and one
// with the levels, all its pages and no manufacturer. Others are copied as they are, so each
// result has at most one of the two keys. Four entries, two of them with both, give six.
IndexEntryList PrepareCombinedEntries(const IndexEntryList& entries) {
    IndexEntryList prepared;
    prepared.reserve(entries.size() + entries.size() / 2);
    for (const IndexEntry& entry : entries) {
        if (Mfg(entry).IsEmpty() || Level(entry, 0).IsEmpty()) {
            prepared.push_back(entry);
            continue;
        }
        IndexEntry mfg;
        mfg.documentNumber = entry.documentNumber;
        mfg.itemNumber = entry.itemNumber;
        mfg.frameKind = entry.frameKind;
        mfg.tag.item = entry.tag.item;
        mfg.tag.manufacturer = entry.tag.manufacturer;
        if (!entry.pages.empty()) mfg.pages.push_back(entry.pages.front());
        prepared.push_back(std::move(mfg));
        prepared.push_back(entry);
        // Clears the copy just added, not the caller's entry.
        prepared.back().tag.manufacturer.Clear();
    }
    return prepared;
}

std::vector<int32_t> SortAndGroupEntries(IndexEntryList& entries, IndexGrouping grouping,
                                         const IndexSortRules& rules) {
    // The order is found over ranks and the entries are moved once into it.
    std::vector<RankedEntry> ranked = RankEntries(entries, rules);
    // Entries equal in keys and page have no further tie-break, so their relative order is not
    // fixed.
    std::sort(ranked.begin(), ranked.end(),
              [&](const RankedEntry& a, const RankedEntry& b) { return RankedLess(a, b, grouping); });
    std::vector<int32_t> order(ranked.size());
    for (std::size_t i = 0; i < ranked.size(); ++i) order[i] = ranked[i].index;
    IndexEntryList sorted;
    sorted.reserve(entries.size());
    // Each index occurs exactly once, so no entry is moved from twice. The old list holds only
    // moved-from entries until the swap.
    for (const int32_t i : order) sorted.push_back(std::move(entries[i]));
    entries.swap(sorted);

    std::vector<int32_t> survivors;
    std::vector<PageRef> arrived;
    // Survivors are indexes into the sorted list, and merged entries keep their places in it, so
    // callers should go by the returned indexes rather than walk the whole list.
    for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
        IndexEntry& entry = entries[i];
        if (!HasKey(entry, grouping)) continue;
        if (!survivors.empty() && SameKeys(entries[survivors.back()], entry, grouping, rules)) {
            // An entry without pages is still absorbed by the survivor; it just adds nothing.
            if (entry.pages.empty()) continue;
            IndexEntry& survivor = entries[survivors.back()];
            // The survivor's first page so far: the last one merged, else its own.
            const PageRef* first = !arrived.empty()         ? &arrived.back()
                                   : survivor.pages.empty() ? nullptr
                                                            : &survivor.pages.front();
            // Only the merged entry's first page is taken, and its label is checked against the
            // latest page alone. A survivor on page 3 followed by entries on 3 and 5 skips the
            // second 3 and ends as 5, 3.
            if (!first || !(first->pageLabel == entry.pages.front().pageLabel))
                arrived.push_back(entry.pages.front());
            continue;
        }
        // `arrived` belongs to the survivor before this one and must be emptied into it before a
        // new survivor starts, or its pages would go to the wrong entry.
        if (!survivors.empty()) PutMergedPagesInFront(entries[survivors.back()], arrived);
        survivors.push_back(i);
    }
    // The last group has no successor to trigger the step above, so its pages are put in place
    // here.
    if (!survivors.empty()) PutMergedPagesInFront(entries[survivors.back()], arrived);
    return survivors;
}
