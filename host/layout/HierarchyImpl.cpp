/*
 * Keeps an item's parent and children as UIDs and answers questions about the tree around it.
 * Stored children may name objects that no longer exist, so the index-based queries skip those,
 * while edits and the record work on the stored list as it is. Questions about ancestors walk up
 * through the database each time; nothing is cached here.
 */
#include "HierarchyImpl.h"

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

std::vector<UID> HierarchyImpl::Live() const {
    std::vector<UID> live;
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : children_) {
        if (db && db->IsValidUID(uid)) live.push_back(uid);
    }
    return live;
}

IHierarchy* HierarchyImpl::QueryParent() const {
    return Query<IHierarchy>(::GetDataBase(this), parent_).forget();
}

// Callers walk the children by index: each answer counts the live ones
// in place rather than listing them all.
int32_t HierarchyImpl::GetChildCount() const {
    const IDataBase* db = ::GetDataBase(this);
    if (!db) return 0;
    int32_t count = 0;
    for (UID uid : children_) {
        if (db->IsValidUID(uid)) ++count;
    }
    return count;
}

// The index is counted down on live children only, because the && skips the decrement for gone
// ones. With children A, a gone one and C, index 1 drops to 0 at A, passes the gone one and
// answers C.
UID HierarchyImpl::GetChildUID(int32_t index) const {
    const IDataBase* db = ::GetDataBase(this);
    if (!db || index < 0) return kInvalidUID;
    for (UID uid : children_) {
        if (db->IsValidUID(uid) && index-- == 0) return uid;
    }
    return kInvalidUID;
}

IHierarchy* HierarchyImpl::QueryChild(int32_t index) const {
    return Query<IHierarchy>(::GetDataBase(this), GetChildUID(index)).forget();
}

int32_t HierarchyImpl::GetChildIndex(UID child) const {
    const IDataBase* db = ::GetDataBase(this);
    if (!db) return -1;
    int32_t index = 0;
    for (UID uid : children_) {
        if (!db->IsValidUID(uid)) continue;
        if (uid == child) return index;
        ++index;
    }
    return -1;
}

void HierarchyImpl::GetDescendents(UIDList* out, PMIID filter) const {
    if (!out) return;
    IDataBase* db = ::GetDataBase(this);
    // Depth first, each node before its children, children back to front.
    std::function<void(UID)> visit = [&](UID uid) {
        // An item that fails the filter is left out, but its children are still visited. A list
        // without a database is bound to this one at the first match.
        if (!filter.IsValid() || Has(db, uid, filter)) {
            if (out->GetDataBase() == nullptr) *out = UIDList(db);
            out->Append(uid);
        }
        // Qualified, because the member Children() would otherwise hide the free function.
        for (UID child : layout::Children(db, uid)) visit(child);
    };
    for (UID child : Live()) visit(child);
}

UID HierarchyImpl::GetSpreadLayerUID() const { return SpreadLayerOf(::GetDataBase(this), ::GetUID(this)); }
UID HierarchyImpl::GetSpreadUID() const { return SpreadOf(::GetDataBase(this), ::GetUID(this)); }

// The search starts at the item itself, so an item with its own geometry is its own owner.
UID HierarchyImpl::GetGeometryOwnerUID() const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid = ::GetUID(this); uid.IsValid(); uid = Parent(db, uid)) {
        if (Has(db, uid, IID_IGEOMETRY)) return uid;
    }
    return kInvalidUID;
}

void HierarchyImpl::SetParent(UID parent) { Change(this, parent_, parent); }

// The index counts stored entries, gone ones included, unlike the one GetChildIndex answers.
void HierarchyImpl::InsertChild(UID child, int32_t index) {
    PreDirty(this);
    const auto n = static_cast<int32_t>(children_.size());
    const int32_t at = index < 0 || index > n ? n : index;
    children_.insert(children_.begin() + at, child);
}

bool HierarchyImpl::RemoveChild(UID child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    PreDirty(this);
    children_.erase(it);
    return true;
}

void HierarchyImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(parent_);
    uint32_t count = static_cast<uint32_t>(children_.size());
    if (!XferCount(s, count, 4)) return;
    // Sized before the loop, so that one loop serves both reading and writing.
    if (s->IsReading()) children_.assign(count, kInvalidUID);
    for (UID& uid : children_) s->XferUID(uid);
}

REGISTER_PERSISTENT_IMPLEMENTATION(HierarchyImpl, kHierarchyImpl.Get());

}  // namespace host::layout
