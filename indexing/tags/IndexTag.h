// IndexTag: one index tag of a page item (a manufacturer and up to four
// levels of entry, and a text shown in place of the item's page), and the
// ITabulonSlugData interface that holds an object's list of them.
#pragma once

#include <vector>

#include "IPMUnknown.h"
#include "PMString.h"
#include "TabulonIDs.h"
#include "UIDRef.h"

struct IndexTag {
    UIDRef item;  // the item that holds the tag; never stored
    PMString manufacturer;
    PMString level[4];
    PMString pageText;  // empty: the item's page is used
};
using IndexTagList = std::vector<IndexTag>;

class ITabulonSlugData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITABULONSLUGDATA;
    // Replaces the held list by a copy of `tags`.
    virtual void SetTags(const IndexTagList& tags) = 0;
    // A copy of the held list.
    virtual IndexTagList GetTags() = 0;
};
