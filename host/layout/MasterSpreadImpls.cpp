/*
 * Keeps a master spread's name, prefix and parent master, and for each page its master and a list
 * pairing master items with the page's own copies. Setters call PreDirty before the first field
 * changes, and most return early when nothing would change. Each ReadWrite serves both directions,
 * so the order of its transfers is the stored format and must stay the same for reading and
 * writing.
 */
#include "MasterSpreadImpls.h"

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

// Prefix "A" and name "Master" give "A-Master"; an empty prefix gives the name alone, without the
// hyphen.
PMString MasterSpreadImpl::GetFullName() const {
    PMString full = prefix_;
    full.SetTranslatable(false);
    if (!prefix_.IsEmpty()) full.Append(PMString(u"-", PMString::kNoTranslate));
    full.Append(name_);
    return full;
}

void MasterSpreadImpl::Set(const PMString& name, const PMString& prefix, UID basedOn) {
    if (name == name_ && prefix == prefix_ && basedOn == basedOn_) return;
    PreDirty(this);
    name_ = name;
    prefix_ = prefix;
    basedOn_ = basedOn;
}

void MasterSpreadImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferString(name_);
    s->XferString(prefix_);
    s->XferUID(basedOn_);
}

// kInvalidUID means the item is not overridden, which is what IsOverridden tests.
UID PageMasterImpl::GetOverride(UID masterItem) const {
    for (const auto& [item, copy] : overrides_) {
        if (item == masterItem) return copy;
    }
    return kInvalidUID;
}

UID PageMasterImpl::GetNthOverriddenItem(int32_t index) const {
    return index >= 0 && index < GetOverrideCount() ? overrides_[static_cast<std::size_t>(index)].first
                                                    : kInvalidUID;
}

UID PageMasterImpl::GetNthOverride(int32_t index) const {
    return index >= 0 && index < GetOverrideCount() ? overrides_[static_cast<std::size_t>(index)].second
                                                    : kInvalidUID;
}

// Leaves the override list alone; a caller that wants it emptied uses ClearOverrides.
void PageMasterImpl::SetMaster(UID master, int32_t index) {
    if (master == master_ && index == index_) return;
    PreDirty(this);
    master_ = master;
    index_ = index;
}

// A master item that is already listed gets the new copy in its existing entry, so GetOverride,
// which stops at the first match, finds the latest one.
void PageMasterImpl::AddOverride(UID masterItem, UID copy) {
    PreDirty(this);
    for (auto& entry : overrides_) {
        if (entry.first == masterItem) {
            entry.second = copy;
            return;
        }
    }
    overrides_.emplace_back(masterItem, copy);
}

// Searches by the copy, not by the master item. An unknown copy returns before PreDirty, so the
// object is not marked changed for nothing.
void PageMasterImpl::ForgetCopy(UID copy) {
    auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& e) { return e.second == copy; });
    if (it == overrides_.end()) return;
    PreDirty(this);
    overrides_.erase(it);
}

void PageMasterImpl::ClearOverrides() {
    if (overrides_.empty()) return;
    PreDirty(this);
    overrides_.clear();
}

void PageMasterImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(master_);
    s->XferInt32(index_);
    uint32_t count = static_cast<uint32_t>(overrides_.size());
    if (!XferCount(s, count, 8)) return;
    // When reading, the list is first sized to the stored count, so that the loop below can fill
    // the entries in place.
    if (s->IsReading()) overrides_.assign(count, {});
    for (auto& [item, copy] : overrides_) {
        s->XferUID(item);
        s->XferUID(copy);
    }
}

REGISTER_PERSISTENT_IMPLEMENTATION(MasterSpreadImpl, kMasterSpreadImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(PageMasterImpl, kPageMasterImpl.Get());

}  // namespace host::layout
