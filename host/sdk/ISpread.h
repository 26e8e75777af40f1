// ISpread: a spread or a master spread (interface 0x502).
//
// A spread's pages lie side by side from left to right, their tops at y = 0
// of spread coordinates, the first page's left edge at x = 0 (see
// IGeometry.h for the coordinate spaces). Its items lie on its spread layers,
// one per document layer.
//
// An item is on a page when its path bounds, in spread coordinates, overlap
// the page's bounds; an item that overlaps two pages is on both. An item on
// no page lies on the pasteboard.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "UID.h"
#include "UIDList.h"

class ISpreadLayer;
class ItemManipulator;
class LayerMask;

class ISpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREAD;

    virtual int32_t GetNumPages() const = 0;
    virtual UID GetNthPageUID(int32_t index) const = 0;
    // The index of `page` on this spread, or -1.
    virtual int32_t GetPageIndex(UID page) const = 0;
    // The bounds of page `index` in spread coordinates (empty outside).
    virtual PMRect GetPageBounds(int32_t index) const = 0;
    // The union of the pages' bounds, in spread coordinates.
    virtual PMRect GetPagesBounds() const = 0;

    // Appends the top-level items on page `index` in stacking order (the
    // layer list's order, each layer back to front); `includePage` appends
    // the page itself first. Items on hidden layers are included.
    virtual void GetItemsOnPage(int32_t index, UIDList* items, bool includePage) const = 0;
    // Appends the top-level items that lie on no page of the spread.
    virtual void GetPasteboardItems(UIDList* items) const = 0;

    // The spread layer of document layer `docLayer`; the guide layer is
    // asked for with `wantGuideLayer` (the host keeps guides nowhere, so that
    // asks for nothing). kInvalidUID / null when the spread has none.
    virtual UID GetSpreadLayerUID(UID docLayer, bool wantGuideLayer = false) const = 0;
    virtual ISpreadLayer* QueryLayer(UID docLayer, bool wantGuideLayer = false) const = 0;

    // Walks the items of the spread's layers (see ItemManipulator.h and
    // LayerMask.h); the mask may be null. Answers false when the spread's
    // structure cannot be read.
    virtual bool WalkItems(ItemManipulator* visitor, LayerMask* mask) const = 0;

    virtual bool IsMasterSpread() const = 0;
};
