// ISpreadLayer: one document layer on one spread (interface 0x303, on
// kSpreadLayerBoss). Its children (IHierarchy) are the layer's items on that
// spread, back to front. Whether the layer is shown, locked or printed is the
// document layer's (IDocumentLayer); the spread layer answers for it.
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "UID.h"

class IDocumentLayer;

class ISpreadLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREADLAYER;

    virtual UID GetDocLayerUID() const = 0;
    // The document layer (one reference), or null.
    virtual IDocumentLayer* QueryDocLayer() const = 0;
    virtual UID GetSpreadUID() const = 0;
    // The layer that holds the spread's pages (the layer list's first
    // entry): it holds no page items.
    virtual bool IsPagesLayer() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLocked() const = 0;
};
