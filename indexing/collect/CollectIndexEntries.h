// The collection of index entries from one document: its spreads, pages and
// page items in page order, one IndexEntry per tag an item carries (or, in
// search-key mode, per search key the merge plug-in's price mode knows for
// it), with the page it lies on.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "collect/IndexEntry.h"

inline constexpr char kTabulonAuxLayerMissingKey[] = "0x13c700kTbErrorAuxLayerDoesNotExistKey";

// `document` invalid: the front document; without one nothing happens.
// Layer scope 0 takes every item, 1 only items on the auxiliary layer (the
// preference `auxLayerName`), 2 only items not on it; without that layer
// the error alert says so and nothing is collected.
void CollectIndexEntries(const UIDRef& document, IndexEntryList& entries, bool searchKeyMode, bool emptyFirst,
                         int32_t layerScope, IndexCollectionContext& context);

// The tags of one item as found on `page`: its own, those of the inline
// items anchored in the text it shows that lie on that page, and for a
// group those of every member, each once.
void CollectItemTags(const UIDRef& item, bool searchKeyMode, UID page, IndexTagList& tags);
// The item's own tags, or its search keys.
void ReadItemIndexTags(const UIDRef& item, bool searchKeyMode, IndexTagList& tags);
// 1 when the item is to be collected under `layerScope`; `auxLayer` is the
// auxiliary layer (kInvalidUID when the document has none).
int16_t IsItemInLayerScope(const UIDRef& item, int32_t layerScope, UID auxLayer);
