// The page-item operations of a pass: the items of one page on one layer in
// stacking order, the item counts behind the progress, the spread walk that
// gathers every item for the merge layer, the overlap test, stacking moves,
// deleting, overriding master items and the page lookups.
//
// Pages are named by kind (1 document, 2 master) and index: a document
// page by its absolute index over all spreads, a master page by its index
// on master spread `masterIndex`. Missing interfaces, spreads or pages give
// the neutral answer (false, 0, null) and change nothing.
#pragma once

#include <cstdint>

#include "ItemManipulator.h"
#include "LayerMask.h"
#include "UIDList.h"
#include "UIDRef.h"

inline constexpr int32_t kPruvoDocumentPages = 1;
inline constexpr int32_t kPruvoMasterPages = 2;

int32_t GetDocumentPageCount(const UIDRef& document);
int32_t GetMasterSpreadCount(const UIDRef& document);
int32_t GetMasterSpreadPageCount(const UIDRef& document, int32_t masterIndex);
UID GetPageUID(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex);
// The spread that holds the page and the page's index on it.
bool FindPageSpread(const UIDRef& document, int32_t pageKind, int32_t pageIndex, int32_t masterIndex,
                    UIDRef* spread, int32_t* indexInSpread);

// The page's items on document layer `layer`, back to front: groups give
// their frames (nested groups entered), frames stay, anything else is left
// out; locked items are unlocked. `list` is emptied first and `count` (when
// given) set to the number found. False when the page's spread is missing.
bool CollectPageItems(const UIDRef& document, int32_t pageIndex, UIDList* list, int32_t* count, int32_t pageKind,
                      int32_t masterIndex, UID layer);
int32_t CountDocumentPageItems(const UIDRef& document);
int32_t CountMasterPageItems(const UIDRef& document);

// The item callback of the spread walk: every item but pages goes on the
// list and its members are visited too.
class KVTItemManipulator : public ItemManipulator {
public:
    explicit KVTItemManipulator(UIDList* list) : list_(list) {}
    int32_t ManipulateItem(const UIDRef& item) override;

private:
    UIDList* list_;
};

// The layer filter of the spread walk: visits the content layers whose
// items reach output (shown on the spread, printable), apart from the
// target layer.
class KVTLayerMask : public LayerMask {
public:
    explicit KVTLayerMask(UID target) : target_(target) {}
    int32_t IncludeLayer(ISpreadLayer* layer) override;

private:
    UID target_;
};

// The item's pasteboard bounds meet those of an item of the list.
bool IntersectsAny(const UIDRef& item, const UIDList& list);
// Sends the item backward until it lies behind the anchor; a failing
// command leaves it where it stands. 0 or the failing command's error.
int32_t MoveBehind(const UIDRef& item, const UIDRef& anchor);
// One delete command over the list (nothing for an empty list).
int32_t DeleteItems(const UIDList& list);
// Overrides every master item onto the spread's pages and detaches them
// from their master. 0 or the failing command's error.
int32_t OverrideMasterItems(const UIDRef& document, const UIDRef& spread);
