// IDocumentStore: the document's attached-data store and its tag-display
// preferences, kept with the document on its workspace (interface 0xC3902).
//
// The six display operations come first, in this order; the booleans are
// 16-bit (0 or 1). New documents show data tags and chart tags and highlight
// data tags. Change the display settings through commands (they notify this
// interface's observers); the store block is set directly. Every setter
// marks the document changed, so an open command sequence can undo it.
#pragma once

#include <cstdint>
#include <vector>

#include "HostConstants.h"
#include "IPMUnknown.h"

class IDocumentStore : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTSTORE;

    virtual int16_t GetDataTagsDisplayed() const = 0;
    virtual void SetDataTagsDisplayed(int16_t displayed) = 0;
    virtual int16_t GetDataTagsHighlighted() const = 0;
    virtual void SetDataTagsHighlighted(int16_t highlighted) = 0;
    virtual void SetChartTagsDisplayed(int16_t displayed) = 0;
    virtual int16_t GetChartTagsDisplayed() const = 0;

    // Copies the store block into `block`; false (and `block` emptied) when
    // there is none.
    virtual bool GetStoreBlock(std::vector<uint8_t>* block) const = 0;
    virtual void SetStoreBlock(const std::vector<uint8_t>& block) = 0;
    virtual void ClearStoreBlock() = 0;
};
