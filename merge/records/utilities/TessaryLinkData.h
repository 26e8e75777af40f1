// The item-group link data of a page item, as the outside frame-tagging
// module ('ZvqG', selector 1353) hands it over.
//
// The module's block: a 16-bit kind word, a 16-bit entry count, then per
// entry two length-prefixed strings (first, second), all in the machine's
// byte order. The block comes from outside, so every read is checked
// against its length; a block that ends early yields the entries before
// the cut. Main thread only.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "dialogs/NameLists.h"

// For a block of kind 1, appends each entry's second string and then its
// first string to `*list` (a new handle when null); frees the block.
// Answers the module's status.
int16_t GetTessaryLinkData(const UIDRef& item, PStrList* list);

// The same for a block already in hand (the parser of the module's block).
void AppendTessaryLinkEntries(const uint8_t* block, int32_t length, PStrList* list);
