/*
 * Finds which link lies nearest a given corner of a page or spread, separately for each extraction
 * name. A table is filled once per index by the filler and kept, so later lookups only read it.
 * While it fills, each offered link is compared with the best so far in every slot of its name, a
 * slot being one corner combined with one order of comparing top and left. Selection then reads
 * the slot of the wanted name, or compares that slot across all names.
 */
#include "engine/walk/FirstOnLinkTracker.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTie = 1e-8;
// Must exceed any real coordinate: the starting rectangles use it as the worst value, so that the
// first link offered beats them.
constexpr double kFar = 1000000.0;

// One slot's rule: the primary coordinate first, the secondary on a tie;
// `smaller` says which way is better.
struct SlotRule {
    bool topFirst;
    bool smallerTop;
    bool smallerLeft;
    PMRect initial;
};

// Slots in order (corner, vertical), (corner, horizontal) for corners 0..3.
// Bottom-left takes the largest top and smallest left, top-right the
// smallest top and largest left, in either order, so that every slot can
// take a link.
const SlotRule kRules[kFirstOnSlots] = {
    {true, true, true, PMRect(kFar, kFar, -kFar, -kFar)},     // 0 top-left, vertical
    {false, true, true, PMRect(kFar, kFar, -kFar, -kFar)},    // 0 top-left, horizontal
    {true, false, true, PMRect(kFar, -kFar, -kFar, kFar)},    // 1 bottom-left, vertical
    {false, false, true, PMRect(kFar, -kFar, -kFar, kFar)},   // 1 bottom-left, horizontal
    {true, true, false, PMRect(-kFar, kFar, kFar, -kFar)},    // 2 top-right, vertical
    {false, true, false, PMRect(-kFar, kFar, kFar, -kFar)},   // 2 top-right, horizontal
    {true, false, false, PMRect(-kFar, -kFar, kFar, kFar)},   // 3 bottom-right, vertical
    {false, false, false, PMRect(-kFar, -kFar, kFar, kFar)},  // 3 bottom-right, horizontal
};

// +1 candidate better, -1 worse, 0 equal within the tie distance.
int Compare(double candidate, double best, bool smaller) {
    // Without the tolerance, rounding noise in the primary coordinate would decide and the
    // secondary would never be consulted.
    if (std::fabs(candidate - best) < kTie) return 0;
    return (smaller ? candidate < best : candidate > best) ? 1 : -1;
}

bool SameName(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

}  // namespace

// Corner 2 with order 0 gives slot 4, with any other order slot 5. The result must match the row
// order of kRules; -1 marks a corner out of range.
int32_t FirstOnSlot(int16_t corner, int16_t order) {
    if (corner < 0 || corner > 3) return -1;
    return corner * 2 + (order == 0 ? 0 : 1);
}

// `slot` must be 0 to 7, as it is not checked here. For slot 0, a candidate at top 50, left 20
// beats a best at top 50, left 30: the tops tie and the smaller left decides. A tie on both
// returns false, so the earlier link stays.
bool FirstOnBetter(int32_t slot, const PMRect& candidate, const PMRect& best) {
    const SlotRule& rule = kRules[slot];
    const int top = Compare(candidate.Top(), best.Top(), rule.smallerTop);
    const int left = Compare(candidate.Left(), best.Left(), rule.smallerLeft);
    const int primary = rule.topFirst ? top : left;
    const int secondary = rule.topFirst ? left : top;
    return primary > 0 || (primary == 0 && secondary > 0);
}

// The returned reference lasts only until the next entry is added, since the vector may then move
// its storage.
FirstOnNameEntry& FindOrAddNameEntry(std::vector<FirstOnNameEntry>& entries, const uint8_t* name) {
    for (FirstOnNameEntry& entry : entries)
        if (SameName(entry.name, name)) return entry;
    if (entries.capacity() == 0) entries.reserve(8);
    else if (entries.size() == entries.capacity()) entries.reserve(entries.capacity() + entries.capacity() / 2);
    FirstOnNameEntry& entry = entries.emplace_back();
    entry = FirstOnNameEntry{};
    std::memcpy(entry.name, name, static_cast<std::size_t>(name[0]) + 1);
    // A zeroed rectangle would act as a real position at the origin and beat links in the top-left
    // slots.
    for (int32_t slot = 0; slot < kFirstOnSlots; ++slot) entry.rects[slot] = kRules[slot].initial;
    return entry;
}

void OfferFirstOnCandidate(FirstOnTable& table, const uint8_t* extractionName, const PMRect& bounds,
                           const dbLinkRec& link) {
    FirstOnNameEntry& entry = FindOrAddNameEntry(table.nameEntries, extractionName);
    for (int32_t slot = 0; slot < kFirstOnSlots; ++slot) {
        // One link can take several slots; the first link offered under a name normally takes all
        // eight.
        if (!FirstOnBetter(slot, bounds, entry.rects[slot])) continue;
        entry.rects[slot] = bounds;
        entry.links[slot] = link;
        entry.links[slot].auxKey = nullptr;  // the copy owns no key list
    }
}

// Returns true once an entry is chosen. With a corner outside 0 to 3, `output` is then left as the
// caller set it.
bool SelectFirstOnLink(const FirstOnTable& table, int16_t corner, int16_t order, const uint8_t* name,
                       dbLinkRec* output) {
    if (table.nameEntries.empty()) return false;
    const int32_t slot = FirstOnSlot(corner, order);
    const FirstOnNameEntry* chosen = nullptr;
    if (name && name[0]) {
        for (const FirstOnNameEntry& entry : table.nameEntries)
            if (SameName(entry.name, name)) {
                chosen = &entry;
                break;
            }
        if (!chosen) return false;
    } else {
        // With no name given, the names compete with their own best links for this slot; on a full
        // tie the earlier entry stays.
        chosen = &table.nameEntries.front();
        if (slot >= 0)
            for (const FirstOnNameEntry& entry : table.nameEntries)
                if (FirstOnBetter(slot, entry.rects[slot], chosen->rects[slot])) chosen = &entry;
    }
    if (output && slot >= 0) *output = chosen->links[slot];
    return true;
}

FirstOnLinkTracker::FirstOnLinkTracker(const UIDRef& document) : FirstOnLinkTracker(document, FillFirstOnTable) {}

FirstOnLinkTracker::FirstOnLinkTracker(const UIDRef& document, TableFiller filler)
    : document(document), filler(std::move(filler)) {}

FirstOnLinkTracker::~FirstOnLinkTracker() = default;

// A filled table is kept even if it has no entries, so an index without links is not scanned
// again. A filler that returns false leaves nothing behind, and the next call tries again.
bool FirstOnLinkTracker::Find(std::vector<FirstOnTable>& tables, int32_t kind, int32_t index, int16_t corner,
                              int16_t order, const uint8_t* name, dbLinkRec* output) {
    if (output) *output = dbLinkRec{};
    // Only the index is compared, not the kind, so one vector must hold tables of a single kind.
    // Page 0 and spread 0 stay apart because each has its own vector.
    for (const FirstOnTable& table : tables)
        if (table.index == index) return SelectFirstOnLink(table, corner, order, name, output);
    FirstOnTable table;
    table.index = index;
    table.kind = kind;
    if (!filler || !filler(document, table)) return false;
    if (tables.capacity() == 0) tables.reserve(8);
    else if (tables.size() == tables.capacity()) tables.reserve(tables.capacity() + tables.capacity() / 2);
    tables.push_back(std::move(table));
    return SelectFirstOnLink(tables.back(), corner, order, name, output);
}

bool FirstOnLinkTracker::FindOnPage(int32_t pageIndex, int16_t corner, int16_t order, const uint8_t* name,
                                    dbLinkRec* output) {
    return Find(pageTables, 2, pageIndex, corner, order, name, output);
}

bool FirstOnLinkTracker::FindOnSpread(int32_t spreadIndex, int16_t corner, int16_t order, const uint8_t* name,
                                      dbLinkRec* output) {
    return Find(spreadTables, 3, spreadIndex, corner, order, name, output);
}
