// FirstOnLinkTracker: answers, during a merge's first-on pass, which link
// lies in a chosen corner of a page or spread, so that a link whose key is
// "link on page" (key type 1) or "link on spread" (key type 2) can take its
// key from it.
//
// Per page (or spread) a table holds one name entry per extraction record
// whose links occur there; each entry keeps, for every (corner, order)
// slot, the best rectangle met so far and a copy of its link. Corners: 0
// top-left, 1 bottom-left, 2 top-right, 3 bottom-right; order 0 compares
// the vertical coordinate first, any other value the horizontal one.
// Coordinates closer than 1e-8 count as equal. A table is filled the first
// time it is asked for and kept for the merge; a fill that fails keeps
// nothing, so the next question tries again. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "PMRect.h"
#include "UIDRef.h"
#include "links/VarLinkRec.h"

inline constexpr int32_t kFirstOnSlots = 8;

struct FirstOnNameEntry {
    uint8_t name[256];  // the extraction record's name, length-prefixed
    PMRect rects[kFirstOnSlots];
    dbLinkRec links[kFirstOnSlots];  // key-list handles cleared
};

struct FirstOnTable {
    int32_t index = 0;
    int32_t kind = 0;  // 2 page table, 3 spread table
    std::vector<FirstOnNameEntry> nameEntries;
};

// The slot of (corner, order); -1 for a corner outside 0..3.
int32_t FirstOnSlot(int16_t corner, int16_t order);
// True when `candidate` beats `best` in `slot`.
bool FirstOnBetter(int32_t slot, const PMRect& candidate, const PMRect& best);
// The entry of that extraction record name, added (initial rectangles,
// zeroed links) when missing.
FirstOnNameEntry& FindOrAddNameEntry(std::vector<FirstOnNameEntry>& entries, const uint8_t* name);
// Offers a link's rectangle to every slot of its name entry.
void OfferFirstOnCandidate(FirstOnTable& table, const uint8_t* extractionName, const PMRect& bounds,
                           const dbLinkRec& link);
// The link of slot (corner, order) among the entries (or in the named
// one); `output` (may be null) receives it.
bool SelectFirstOnLink(const FirstOnTable& table, int16_t corner, int16_t order, const uint8_t* name,
                       dbLinkRec* output);

class FirstOnLinkTracker {
public:
    // Fills a new table (page or spread index); false when filling failed.
    using TableFiller = std::function<bool(const UIDRef& document, FirstOnTable& table)>;

    explicit FirstOnLinkTracker(const UIDRef& document);
    // A tracker whose tables are filled by `filler` instead of the document walk.
    FirstOnLinkTracker(const UIDRef& document, TableFiller filler);
    virtual ~FirstOnLinkTracker();

    bool FindOnPage(int32_t pageIndex, int16_t corner, int16_t order, const uint8_t* name, dbLinkRec* output);
    bool FindOnSpread(int32_t spreadIndex, int16_t corner, int16_t order, const uint8_t* name, dbLinkRec* output);

    const std::vector<FirstOnTable>& PageTables() const { return pageTables; }
    const std::vector<FirstOnTable>& SpreadTables() const { return spreadTables; }

private:
    bool Find(std::vector<FirstOnTable>& tables, int32_t kind, int32_t index, int16_t corner, int16_t order,
              const uint8_t* name, dbLinkRec* output);

    UIDRef document;
    TableFiller filler;
    std::vector<FirstOnTable> pageTables;
    std::vector<FirstOnTable> spreadTables;
};

// The document walk that fills a table: every link on the page (or
// spread), on page items and in their text, whose extraction record's key
// type is neither 1 nor 2, with its bounds in spread coordinates; an item
// or a link counts for the page of its outermost anchor (groups, table
// cells and anchored frames alike). False without a current record
// definition.
bool FillFirstOnTable(const UIDRef& document, FirstOnTable& table);
