// The search keys that the merge plug-in's price mode knows for a page item
// (selector 591) and for the text a frame shows (selector 592), asked under
// 'ZvqL', which switches the merge plug-in to its price mode first. Each
// key found becomes a tag with the key as its level-1 text.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "bus/ModuleCallBlock.h"
#include "tags/IndexTag.h"

// Appends a tag for the item's own price link, when it has one.
void ReadItemSearchKey(const UIDRef& item, IndexTagList& tags);
// Appends a tag for each data tag in the text the frame shows.
void CollectTextSearchKeys(const UIDRef& frame, IndexTagList& tags);

// How the questions reach the merge plug-in: the plug-in's router by
// default; tests put a recording stand-in of the receiver here.
using SearchKeyTransport = int32_t (*)(ModuleCallBlock* block);
void SetSearchKeyTransport(SearchKeyTransport transport);  // null: the router
