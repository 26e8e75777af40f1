// The document's place gun and the commands that load, clear and empty it.
// Items wait in the gun outside the layout: loading takes an item out of
// its parent (keeping where it lay on the pasteboard), clearing deletes
// what still waits there, emptying forgets items a click has placed.
#include <algorithm>
#include <vector>

#include "CommandSupport.h"
#include "IPlaceGun.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "LayoutImplSupport.h"
#include "PlaceGunImpl.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"

namespace host::place {

using namespace layout::stored;

void PlaceGunImpl::Load(const std::vector<UID>& items) {
    if (items.empty()) return;
    PreDirty(this);
    items_.insert(items_.end(), items.begin(), items.end());
}

void PlaceGunImpl::Remove(UID item) {
    const auto at = std::find(items_.begin(), items_.end(), item);
    if (at == items_.end()) return;
    PreDirty(this);
    items_.erase(at);
}

void PlaceGunImpl::Clear() {
    if (items_.empty()) return;
    PreDirty(this);
    items_.clear();
}

void PlaceGunImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    uint32_t count = static_cast<uint32_t>(items_.size());
    if (!XferCount(s, count, 4)) return;
    if (s->IsReading()) items_.assign(count, UID());
    for (UID& uid : items_) s->XferUID(uid);
}

namespace {

// Tells the document's observers, once, what changed the gun.
void NotifyGun(ICommand* cmd, IDataBase* db) { layout::NotifyChanged(cmd, db, {}, IID_IPLACEGUN); }

// A gun command on the items of its item list (of one document): Change
// gets the document's gun; an empty list or a missing gun fails.
class ItemListGunCmd : public Command {
public:
    using Command::Command;
    void SetUpTarget() override { SetTarget(GetItemList().GetDataBase()); }
    void Do() override {
        IDataBase* db = GetTarget();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return layout::Fail();
        layout::Held<PlaceGunImpl> gun(db, db->GetRootUID(), IID_IPLACEGUN);
        if (!gun) return layout::Fail();
        Change(db, gun.get());
    }
    void DoNotify() override { NotifyGun(this, GetTarget()); }

protected:
    virtual void Change(IDataBase* db, PlaceGunImpl* gun) = 0;
};

// Item list: the page items or placed files to load.
class LoadPlaceGunCmd : public ItemListGunCmd {
public:
    using ItemListGunCmd::ItemListGunCmd;
    PMString CreateName() override { return PMString("Load Place Gun"); }

protected:
    void Change(IDataBase* db, PlaceGunImpl* gun) override {
        std::vector<UID> items;
        for (UID item : GetItemList()) {
            if (!db->IsValidUID(item) || !(layout::IsPageItem(db, item) || IsPlacedItem(db, item)))
                return layout::Fail();
            if (std::find(items.begin(), items.end(), item) != items.end()) continue;
            if (layout::Parent(db, item).IsValid()) {
                if (layout::IsItemLocked(db, item)) return layout::Fail();
                const PMMatrix onPasteboard = layout::InnerToPasteboard(db, item);
                layout::RemoveFromParent(db, item);
                layout::SetMatrix(db, item, onPasteboard);
            }
            items.push_back(item);
        }
        gun->Load(items);
    }
};

// IUIDData: the document. What waits in the gun outside the layout goes.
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
        layout::Held<PlaceGunImpl> gun(db, data->GetUID(), IID_IPLACEGUN);
        if (!gun) return layout::Fail();
        for (int32_t i = 0; i < gun->GetItemCount(); ++i) {
            const UID item = gun->GetNthItem(i);
            if (!db->IsValidUID(item) || layout::Parent(db, item).IsValid()) continue;
            if (layout::Has(db, item, IID_IHIERARCHY)) layout::DeleteTree(db, item);
            else db->DeleteUID(item);
        }
        gun->Clear();
    }
    void DoNotify() override { NotifyGun(this, GetTarget()); }
};

// Item list: the items a click placed; they leave the gun.
class EmptyPlaceGunCmd : public ItemListGunCmd {
public:
    using ItemListGunCmd::ItemListGunCmd;
    PMString CreateName() override { return PMString("Place"); }

protected:
    void Change(IDataBase*, PlaceGunImpl* gun) override {
        for (UID item : GetItemList()) gun->Remove(item);
    }
};

REGISTER_PERSISTENT_IMPLEMENTATION(PlaceGunImpl, kPlaceGunImpl.Get());
REGISTER_IMPLEMENTATION(LoadPlaceGunCmd, kLoadPlaceGunCmdImpl.Get());
REGISTER_IMPLEMENTATION(ClearPlaceGunCmd, kClearPlaceGunCmdImpl.Get());
REGISTER_IMPLEMENTATION(EmptyPlaceGunCmd, kEmptyPlaceGunCmdImpl.Get());

}  // namespace
}  // namespace host::place
