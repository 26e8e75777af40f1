// What the collection of index entries gives: one IndexEntry per collected
// tag, with the page it was found on, and the caller's running numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "PMString.h"
#include "tags/IndexTag.h"

struct PageRef {
    int32_t pageNumber = 0;  // as the document's section numbering gives it
    PMString pageLabel;      // the page's name with its section prefix
    PMString pageText;       // the tag's page text; empty when it has none
};

struct IndexEntry {
    int32_t documentNumber = 0;
    int32_t itemNumber = 0;  // shared by every entry of one page item
    PMString frameKind;      // translated group, text-frame, rectangle or unknown key
    IndexTag tag;
    std::vector<PageRef> pages;  // one from the collection; grouping adds more
};
using IndexEntryList = std::vector<IndexEntry>;

// The running numbers of one collection run, owned by its caller (a batch
// build, a page proof, a panel), so that runs of different callers never
// share them.
struct IndexCollectionContext {
    int32_t documentNumber = 1;
    int32_t itemNumber = 1;  // the next item's number; moves on after each tagged item
};
