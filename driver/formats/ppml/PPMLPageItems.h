// PPMLPageItems: a page's printable items in the order they are drawn, and
// the measures of an item that the PPML page model needs: its bounds in its
// parent, its bounds relative to its page, and how far it reaches beyond the
// bleed box and the paper.
//
// Overhangs compare the item with its own page, both in pasteboard
// coordinates, so items of spreads away from the pasteboard's origin (and
// master items) measure as items of the first spread do.
#pragma once

#include <cstdint>

#include "PPMLPageModel.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "bus/wire/OptimizerRectList.h"

// Appends the items of page `pageIndex` of the document: the master items
// the page shows (on an output layer, not overridden) first, then the
// page's own items, each part back to front, groups replaced by their
// frames. Answers the number appended.
int32_t CollectPageItems(const UIDRef& document, int32_t pageIndex, UIDList* list);
// Appends the frames inside a group, nested groups entered.
void CollectGroupItems(const UIDRef& item, UIDList* list);

// Everything drawn as part of the item, depth first, the item last: a
// group's members' trees then the group; else each descendant (after the
// items anchored in its text, each with its own tree), the text items of
// the thread of a text frame, then the item. The host's draw filter lets
// through only listed items, so an anchored picture left out would vanish
// from its text.
void CollectItemTree(const UIDRef& item, UIDList* list);
// The same for an item's descendants and anchored items, none of them twice
// in the list, then the item.
void CollectItemTreeOnce(const UIDRef& item, UIDList* list);
// Adds the groups that enclose listed items: a listed frame inside a group
// is drawn through its groups.
void AppendEnclosingGroups(UIDList* list);

PPMLRect GetItemBoundsInParent(const UIDRef& item);
// The item's path bounds on the pasteboard (empty without geometry).
PPMLRect GetItemBoundsOnPasteboard(const UIDRef& item);
// The item's path bounds on the pasteboard, moved so that its page's
// top-left corner is 0,0.
PPMLRect GetItemBoundsOnPage(const UIDRef& item);

struct PPMLBleeds {
    double top = 0, left = 0, bottom = 0, right = 0;
};
// How far the item reaches beyond its page widened by the bleeds (the
// page's top-left corner kept), each side 0 when inside.
PPMLRect GetBleedOverhang(const UIDRef& item, const PPMLBleeds& bleeds);
// The same against the paper centred on the page.
PPMLRect GetPaperOverhang(const UIDRef& item, double paperWidth, double paperHeight);

// True when the item's bounds meet those of any pending item; both are
// taken to the pasteboard first, so items of different spreads never meet
// by having the same place on their spreads. `standsFor`, when it holds
// rectangles (pasteboard points), is what the item stands for in place of
// its own bounds: the items Pruvo replaced by the frame.
bool OverlapsPendingStatics(const UIDRef& item, const UIDList& pending, const OptimizerRectList* standsFor = nullptr);
