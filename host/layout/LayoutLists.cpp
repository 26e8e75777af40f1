/*
 * Backs the spread, master spread and layer lists with one stored vector of UIDs. UIDVector keeps
 * the order, checks bounds and streams the entries, while the list classes add object lookup, name
 * search and an active layer. Edits name the owning object, so that PreDirty runs on it before the
 * vector changes. The same Xfer calls serve reading and writing, so their order is the stored
 * format.
 */
#include "LayoutLists.h"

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

UID UIDVector::At(int32_t index) const {
    return index >= 0 && index < Count() ? uids_[static_cast<std::size_t>(index)] : kInvalidUID;
}

int32_t UIDVector::IndexOf(UID uid) const {
    auto it = std::find(uids_.begin(), uids_.end(), uid);
    // An invalid uid gives -1 even if the vector holds such an entry.
    return it == uids_.end() || !uid.IsValid() ? -1 : static_cast<int32_t>(it - uids_.begin());
}

void UIDVector::Insert(const IPMUnknown* self, UID uid, int32_t index) {
    PreDirty(self);
    // With three entries, index 1 inserts before the second, while -1, 3 and 7 all append.
    const int32_t at = index < 0 || index > Count() ? Count() : index;
    uids_.insert(uids_.begin() + at, uid);
}

bool UIDVector::Remove(const IPMUnknown* self, UID uid) {
    auto it = std::find(uids_.begin(), uids_.end(), uid);
    // A miss returns before PreDirty, leaving the object unmarked.
    if (it == uids_.end()) return false;
    PreDirty(self);
    uids_.erase(it);
    return true;
}

void UIDVector::Xfer(IPMStream* s) {
    uint32_t count = static_cast<uint32_t>(uids_.size());
    if (!XferCount(s, count, 4)) return;
    // Sizes the vector first, because the loop below visits only existing entries.
    if (s->IsReading()) uids_.assign(count, kInvalidUID);
    for (UID& uid : uids_) s->XferUID(uid);
}

ISpread* SpreadListImpl::QueryNthSpread(int32_t index) const {
    return Query<ISpread>(::GetDataBase(this), list_.At(index)).forget();
}

void SpreadListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) list_.Xfer(s);
}

UID MasterSpreadListImpl::FindMasterSpread(const PMString& name) const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : list_.UIDs()) {
        InterfacePtr<IMasterSpread> master = Query<IMasterSpread>(db, uid);
        // List order decides: an earlier full-name match beats a later short-name match.
        if (master && (master->GetName() == name || master->GetFullName() == name)) return uid;
    }
    return kInvalidUID;
}

void MasterSpreadListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) list_.Xfer(s);
}

IDocumentLayer* LayerListImpl::QueryNthLayer(int32_t index) const {
    return Query<IDocumentLayer>(::GetDataBase(this), list_.At(index)).forget();
}

UID LayerListImpl::FindByName(const PMString& name) const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : list_.UIDs()) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid);
        if (layer && !layer->IsPagesLayer() && layer->GetName() == name) return uid;
    }
    return kInvalidUID;
}

UID LayerListImpl::GetActiveLayerUID() const {
    // Testing above 0 rejects both a missing layer (-1) and the entry at index 0.
    if (list_.IndexOf(active_) > 0) return active_;
    // With fewer than two entries this yields kInvalidUID.
    return list_.At(1);  // the first user layer
}

void LayerListImpl::SetActiveLayer(UID layer) { Change(this, active_, layer); }

void LayerListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    list_.Xfer(s);
    s->XferUID(active_);
}

REGISTER_PERSISTENT_IMPLEMENTATION(SpreadListImpl, kSpreadListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(MasterSpreadListImpl, kMasterSpreadListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(LayerListImpl, kLayerListImpl.Get());

}  // namespace host::layout
