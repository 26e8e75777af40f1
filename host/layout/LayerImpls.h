// Layers: the document's layers and each spread's layer of one of them.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IDocumentLayer.h"
#include "IPMStream.h"
#include "ISpreadLayer.h"

namespace host::layout {

class HOST_API DocumentLayerImpl : public CPMUnknown<IDocumentLayer> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return name_; }
    bool IsVisible() const override { return visible_; }
    bool IsLocked() const override { return locked_; }
    bool IsPrintable() const override { return printable_; }
    bool IsPagesLayer() const override { return pages_; }

    void Set(const PMString& name, bool visible, bool locked, bool printable, bool pagesLayer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMString name_;
    bool visible_ = true;
    bool locked_ = false;
    bool printable_ = true;
    bool pages_ = false;
};

class HOST_API SpreadLayerImpl : public CPMUnknown<ISpreadLayer> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetDocLayerUID() const override { return docLayer_; }
    IDocumentLayer* QueryDocLayer() const override;
    UID GetSpreadUID() const override;
    bool IsPagesLayer() const override;
    bool IsVisible() const override;
    bool IsLocked() const override;

    void SetDocLayer(UID layer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UID docLayer_;
};

}  // namespace host::layout
