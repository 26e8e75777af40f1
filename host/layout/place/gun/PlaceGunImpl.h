// The stored place gun of a document (IPlaceGun): the items waiting for a
// click, in order. Load, Remove and Clear are for the place-gun commands;
// each marks the document changed first.
#pragma once

#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IPMStream.h"
#include "IPlaceGun.h"

namespace host::place {

class HOST_API PlaceGunImpl : public CPMUnknown<IPlaceGun> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsLoaded() const override { return !items_.empty(); }
    int32_t GetItemCount() const override { return static_cast<int32_t>(items_.size()); }
    UID GetNthItem(int32_t n) const override {
        return n >= 0 && n < GetItemCount() ? items_[std::size_t(n)] : kInvalidUID;
    }

    // Appends to what waits.
    void Load(const std::vector<UID>& items);
    // Drops one item from the gun (it was placed).
    void Remove(UID item);
    void Clear();
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    std::vector<UID> items_;
};

}  // namespace host::place
