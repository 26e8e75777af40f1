// IDocumentLayer: a layer of a document (interface 0x7F0B01, on
// kDocumentLayerBoss), listed by the document's ILayerList. A hidden layer's
// items are not drawn, a locked layer's items cannot be selected, and the
// items of a layer that is not printable are left out of print and export.
// Change the layer with kSetLayerOptionsCmdBoss (ILayerOptionsCmdData).
#pragma once

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IDocumentLayer : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLAYER;

    virtual PMString GetName() const = 0;
    virtual bool IsVisible() const = 0;
    virtual bool IsLocked() const = 0;
    virtual bool IsPrintable() const = 0;
    // The layer list's first entry: it holds the pages.
    virtual bool IsPagesLayer() const = 0;
};
