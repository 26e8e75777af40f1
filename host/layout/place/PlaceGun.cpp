// The document's place gun and the command that clears it.
#include <vector>

#include "CommandSupport.h"
#include "IPlaceGun.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "LayoutImplSupport.h"
#include "PlaceGunImpl.h"
#include "PlugInRegistration.h"

namespace host::place {

using namespace layout::stored;

// Replaces the whole load rather than adding to it. PreDirty must come before the change to the
// stored items, here and in Clear.
void PlaceGunImpl::Load(std::vector<UID> items) {
    PreDirty(this);
    items_ = std::move(items);
}

void PlaceGunImpl::Clear() {
    // An empty gun returns before PreDirty, so clearing it again does not mark the object as
    // changed.
    if (items_.empty()) return;
    PreDirty(this);
    items_.clear();
}

// One routine serves both directions, so the order of the transfers is the stored format. When
// reading, count is replaced by the stored number and the list is sized to it before the loop
// fills each UID in place.
void PlaceGunImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(items_.size());
    if (!XferCount(s, count, 4)) return;
    if (s->IsReading()) items_.assign(count, UID());
    for (UID& uid : items_) s->XferUID(uid);
}

namespace {

// The command data names the object that carries the gun and its database; Do and DoNotify both
// look it up there.
class ClearPlaceGunCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Clear Place Gun"); }
    void SetUpTarget() override {
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        SetTarget(data ? data->GetItemDataBase() : nullptr);
    }
    void Do() override {
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        IDataBase* db = GetTarget();
        if (!data || !IsLiveDataBase(db)) return layout::Fail();
        // Fails if the named object has no gun, whereas a gun that is already empty counts as
        // success.
        layout::Held<PlaceGunImpl> gun(db, data->GetUID(), IID_IPLACEGUN);
        if (!gun) return layout::Fail();
        gun->Clear();
    }
    void DoNotify() override {
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        // Sent for an already empty gun too, so observers must not take it as proof that something
        // was loaded.
        if (data) layout::NotifyChanged(this, GetTarget(), {data->GetUID()}, IID_IPLACEGUN);
    }
};

REGISTER_PERSISTENT_IMPLEMENTATION(PlaceGunImpl, kPlaceGunImpl.Get());
REGISTER_IMPLEMENTATION(ClearPlaceGunCmd, kClearPlaceGunCmdImpl.Get());

}  // namespace
}  // namespace host::place
