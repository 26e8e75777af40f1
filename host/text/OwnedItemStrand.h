// The host's owned-item strand (class 0x208): the inline items of a story
// by anchor index. The story's edits move the anchors with the text.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "CPMUnknown.h"
#include "IPMStream.h"
#include "IOwnedItemStrand.h"

namespace host {

class OwnedItemStrandImpl : public CPMUnknown<IOwnedItemStrand> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetOwnedItems(int32_t start, int32_t end, std::vector<OwnedItem>* items) const override;
    UID GetOwnedUID(int32_t index) const override;

    const std::vector<OwnedItem>& Items() const { return items_; }
    // Places `item` at `index`; false when an item stands there already.
    bool Add(int32_t index, UID item);
    bool Remove(UID item);
    // Text of `count` characters was inserted at `at`.
    void Inserted(int32_t at, int32_t count);
    // [start, start + count) was deleted: its items are taken off and
    // answered, the anchors after it move back.
    std::vector<UID> Deleted(int32_t start, int32_t count);
    // Drops anchors at or past `length` (a damaged file) and those whose
    // item is gone (`exists` answers false).
    void Conform(int32_t length, const std::function<bool(UID)>& exists);

    void ReadWrite(IPMStream* s, ImplementationID id);

private:
    std::vector<OwnedItem> items_;  // by index
};

}  // namespace host
