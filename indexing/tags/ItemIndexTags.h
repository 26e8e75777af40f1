// The index tags of single page items, as the suite, the panels and the
// collection of index entries read and store them.
#pragma once

#include "UIDList.h"
#include "UIDRef.h"
#include "tags/IndexTag.h"

// Appends the item's tags (stored order, each naming the item) to `tags`;
// an item without index-tag data adds nothing.
void GetItemIndexTags(const UIDRef& item, IndexTagList& tags);
// Stores `tags` on the item through the slug command (one undoable change)
// and keeps the item's marker in step: on while it holds tags, off without.
// Answers the command's result.
int32_t SetItemIndexTags(const UIDRef& item, const IndexTagList& tags);
// The items the tag operations work on: walked from the last entry, each
// group stays when `keepGroups` is set, an item with geometry stays, any
// other is replaced by its nearest parent with geometry, or removed when it
// has none.
void NormaliseTargetItems(UIDList& items, bool keepGroups);
