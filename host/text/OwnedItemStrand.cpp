/*
 * Holds a story's inline items as one list sorted by anchor index, with at most one item per
 * index, and shifts the anchors as text is inserted or deleted. Each edit calls PreDirty before it
 * touches the list, and one that would change nothing returns ahead of that call. The edits
 * preserve the sort order, which ReadWrite demands of what it reads.
 */
#include "OwnedItemStrand.h"

#include <algorithm>

#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host {
namespace {

constexpr uint16_t kOwnedItemStrandVersion = 1;

}  // namespace

// The range is half-open: [3, 7) takes an anchor at 3 but not one at 7. With null `items` the
// matches are only counted.
int32_t OwnedItemStrandImpl::GetOwnedItems(int32_t start, int32_t end, std::vector<OwnedItem>* items) const {
    int32_t found = 0;
    for (const OwnedItem& item : items_) {
        if (item.index < start || item.index >= end) continue;
        if (items) items->push_back(item);
        ++found;
    }
    return found;
}

UID OwnedItemStrandImpl::GetOwnedUID(int32_t index) const {
    for (const OwnedItem& item : items_) {
        if (item.index == index) return item.item;
    }
    return kInvalidUID;
}

bool OwnedItemStrandImpl::Add(int32_t index, UID item) {
    // A valid answer from GetOwnedUID means the index is taken; refusing it keeps indices unique.
    if (index < 0 || !item.IsValid() || GetOwnedUID(index).IsValid()) return false;
    PreDirty(this);
    auto it = std::lower_bound(items_.begin(), items_.end(), index,
                               [](const OwnedItem& o, int32_t i) { return o.index < i; });
    items_.insert(it, OwnedItem{index, item});
    return true;
}

bool OwnedItemStrandImpl::Remove(UID item) {
    auto it = std::find_if(items_.begin(), items_.end(), [item](const OwnedItem& o) { return o.item == item; });
    if (it == items_.end()) return false;
    PreDirty(this);
    items_.erase(it);
    return true;
}

void OwnedItemStrandImpl::Inserted(int32_t at, int32_t count) {
    if (count <= 0 || std::none_of(items_.begin(), items_.end(), [at](const OwnedItem& o) { return o.index >= at; })) {
        return;
    }
    PreDirty(this);
    for (OwnedItem& item : items_) {
        // An anchor exactly at `at` moves too: inserting 3 at 5 turns anchor 5 into 8 and leaves 4
        // alone.
        if (item.index >= at) item.index += count;
    }
}

std::vector<UID> OwnedItemStrandImpl::Deleted(int32_t start, int32_t count) {
    std::vector<UID> gone;
    if (count <= 0 || std::none_of(items_.begin(), items_.end(), [start](const OwnedItem& o) { return o.index >= start; })) {
        return gone;
    }
    PreDirty(this);
    std::vector<OwnedItem> kept;
    // With start 4 and count 3, anchors 2, 5 and 9 become 2 and 6, and the item at 5 is answered
    // in `gone`.
    for (const OwnedItem& item : items_) {
        if (item.index < start) kept.push_back(item);
        else if (item.index < start + count) gone.push_back(item.item);
        else kept.push_back(OwnedItem{item.index - count, item.item});
    }
    items_ = std::move(kept);
    return gone;
}

void OwnedItemStrandImpl::Conform(int32_t length, const std::function<bool(UID)>& exists) {
    auto stale = [&](const OwnedItem& o) { return o.index >= length || !exists(o.item); };
    if (std::none_of(items_.begin(), items_.end(), stale)) return;
    PreDirty(this);
    std::erase_if(items_, stale);
}

void OwnedItemStrandImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kOwnedItemStrandVersion)) return;
    uint32_t count = static_cast<uint32_t>(items_.size());
    if (!XferCount(s, count, 8)) return;
    // Sized before the loop, so the same loop fills the list when reading and writes it otherwise.
    if (s->IsReading()) items_.assign(count, OwnedItem{});
    // Starting at -1 accepts a first anchor at 0 but fails a negative one.
    int32_t previous = -1;
    for (OwnedItem& item : items_) {
        s->XferInt32(item.index);
        s->XferUID(item.item);
        // Anchors are kept in text order, one item each.
        if (s->IsReading() && (item.index <= previous || !item.item.IsValid())) {
            FailStream(s);
            items_.clear();
            return;
        }
        previous = item.index;
    }
}

REGISTER_PERSISTENT_IMPLEMENTATION(OwnedItemStrandImpl, kOwnedItemStrandImpl.Get());

}  // namespace host
