/*
 * Stores the document layers' names and flags, and ties each spread layer to one document layer by
 * UID. A spread layer keeps no flags of its own: it looks its document layer up at every question,
 * so a change there shows at once on every spread layer that refers to it.
 */
#include "LayerImpls.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ISpread.h"
#include "LayoutImplSupport.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {

using namespace stored;

// Changes all five values under one PreDirty, and none when they are all equal to the present
// ones.
void DocumentLayerImpl::Set(const PMString& name, bool visible, bool locked, bool printable, bool pagesLayer) {
    if (name == name_ && visible == visible_ && locked == locked_ && printable == printable_ && pagesLayer == pages_) {
        return;
    }
    PreDirty(this);
    name_ = name;
    visible_ = visible;
    locked_ = locked;
    printable_ = printable;
    pages_ = pagesLayer;
}

void DocumentLayerImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferString(name_);
    s->XferBool(visible_);
    s->XferBool(locked_);
    s->XferBool(printable_);
    s->XferBool(pages_);
}

// The reference is handed to the caller; the three questions below put it in an InterfacePtr,
// which releases it.
IDocumentLayer* SpreadLayerImpl::QueryDocLayer() const {
    return Query<IDocumentLayer>(::GetDataBase(this), docLayer_).forget();
}

UID SpreadLayerImpl::GetSpreadUID() const { return Parent(::GetDataBase(this), ::GetUID(this)); }

bool SpreadLayerImpl::IsPagesLayer() const {
    InterfacePtr<IDocumentLayer> layer(QueryDocLayer());
    return layer && layer->IsPagesLayer();
}

// Without a document layer the answer is false, so such a spread layer counts as hidden, unlocked
// and not the pages layer.
bool SpreadLayerImpl::IsVisible() const {
    InterfacePtr<IDocumentLayer> layer(QueryDocLayer());
    return layer && layer->IsVisible();
}

bool SpreadLayerImpl::IsLocked() const {
    InterfacePtr<IDocumentLayer> layer(QueryDocLayer());
    return layer && layer->IsLocked();
}

void SpreadLayerImpl::SetDocLayer(UID layer) { Change(this, docLayer_, layer); }

void SpreadLayerImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferUID(docLayer_);
}

REGISTER_PERSISTENT_IMPLEMENTATION(DocumentLayerImpl, kDocumentLayerImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SpreadLayerImpl, kSpreadLayerImpl.Get());

}  // namespace host::layout
