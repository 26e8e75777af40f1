// Page-item utilities: item lists and groups. The changes run as host
// commands inside the caller's command sequence.
#pragma once

#include <cstdint>

#include "UIDList.h"
#include "UIDRef.h"
#include "items/PageItemLists.h"

// Appends the parent's frames and groups in child order; with `recurse` set
// groups are replaced by their own leaves, at every depth. Other children
// are skipped; duplicates are not checked.
void CollectGroupLeaves(const UIDRef& parent, UIDList* list, int16_t recurse);
int16_t ListHasGroup(UIDList list);
// The host's ungroup command on one group; its errors are ignored.
void Ungroup(const UIDRef& group);
// Dissolves the groups of the list to their last level; a failed ungroup
// leaves the rest as it is.
void UngroupAll(UIDList list);
// UngroupAll on every group of the merge's clone items whose asset use is
// flagged, that is not locked and that no anchored object holds.
void UngroupCloneItems();
// 1 when the item is one of the groups that anchored objects hold in its
// document (the host's list, which UngroupCloneItems leaves whole), else 0,
// also without that host utility.
int16_t IsInHostItemList(const UIDRef& item);
// A copy of the item in its place, on its layer: 0 with the copy's UID, 1
// when the item has no layer, else the host's error.
int32_t DuplicateItemInPlace(const UIDRef& item, UID* copy);
// The host's delete command on one item: its error; 1 without a command.
int32_t DeleteItem(const UIDRef& item);
// Deletes the items when `document` has a database and, when that succeeds,
// refreshes the document's font list; failures are silent.
void DeleteItemsAndRefresh(const IPMUnknown* document, const UIDList& items);
