// The host's own document commands: write a page-item store, add and remove
// adornments (the layout's commands live with the layout). Each fails with
// the global error code 1 when its item list is empty, an item is gone, or
// an item lacks the interface it writes; the command processor then restores
// whatever the command changed before it failed.
#include "Command.h"
#include "CommandFailure.h"
#include "DocumentSignals.h"
#include "GlobalErrorCode.h"
#include "IAdornmentList.h"
#include "IAdornmentShape.h"
#include "IClassIDData.h"
#include "IPageItemStore.h"
#include "CreateObject.h"
#include "InterfacePtr.h"
#include "PageItemStoreData.h"
#include "PlugInRegistration.h"

namespace host {
namespace {

// Tells the observers of every item, and of their document once, what the
// command changed: the change is the command's class, the protocol the
// interface it wrote.
void NotifyItems(ICommand* cmd, const UIDList& items, PMIID written) {
    IDataBase* db = items.GetDataBase();
    if (!IsLiveDataBase(db)) return;
    const MessageID change{GetClass(cmd).Get()};
    const ProtocolID protocol{written.Get()};
    for (int32_t i = 0; i < items.Length(); ++i) {
        if (db->IsValidUID(items[i])) BroadcastChange(items.GetRef(i), change, protocol, cmd);
    }
    BroadcastChange(UIDRef(db, db->GetRootUID()), change, protocol, cmd);
}

// Writes the page-item store named by `kStore` on every item of the list:
// what was set on the command's own store data.
template <uint32_t kStore>
class ItemStoreCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Item Data"); }

    void Do() override {
        const PMIID store{kStore};
        InterfacePtr<IPageItemStore> data(this, store);
        auto* values = dynamic_cast<PageItemStoreData*>(data.get());
        const UIDList& items = GetItemList();
        if (!values || items.IsEmpty() || !IsLiveDataBase(items.GetDataBase())) return FailCommand();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IPageItemStore> target(InstantiateAs<IPageItemStore>(items.GetRef(i), store));
            if (!target) return FailCommand();
            values->ApplyTo(target);
        }
    }
    void DoNotify() override { NotifyItems(this, GetItemList(), PMIID{kStore}); }
};

template <bool kAdd>
class AdornmentCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString(kAdd ? "Add Adornment" : "Remove Adornment"); }

    void Do() override {
        InterfacePtr<IClassIDData> data(this, IID_ICLASSIDDATA);
        const UIDList& items = GetItemList();
        if (!data || !data->GetClassID().IsValid() || items.IsEmpty() || !IsLiveDataBase(items.GetDataBase())) {
            return FailCommand();
        }
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(items.GetRef(i)));
            if (!list) return FailCommand();
            const bool changed =
                kAdd ? list->AddAdornment(data->GetClassID()) : list->RemoveAdornment(data->GetClassID());
            // The adornment hears that it went on or came off the item.
            InterfacePtr<IAdornmentShape> shape(
                changed ? CreateObject2<IAdornmentShape>(data->GetClassID()) : nullptr);
            if (shape && kAdd) shape->Attached(items.GetRef(i));
            else if (shape) shape->Detached(items.GetRef(i));
        }
    }
    void DoNotify() override { NotifyItems(this, GetItemList(), IID_IADORNMENTLIST); }
};

using CorvaneItemStoreCmd = ItemStoreCmd<IID_ICORVANEITEMSTORE.Get()>;
using VendoraItemStoreCmd = ItemStoreCmd<IID_IVENDORAITEMSTORE.Get()>;
using AddAdornmentCmd = AdornmentCmd<true>;
using RemoveAdornmentCmd = AdornmentCmd<false>;

REGISTER_IMPLEMENTATION(CorvaneItemStoreCmd, kCorvaneItemStoreCmdImpl.Get());
REGISTER_IMPLEMENTATION(VendoraItemStoreCmd, kVendoraItemStoreCmdImpl.Get());
REGISTER_IMPLEMENTATION(AddAdornmentCmd, kAddAdornmentCmdImpl.Get());
REGISTER_IMPLEMENTATION(RemoveAdornmentCmd, kRemoveAdornmentCmdImpl.Get());

}  // namespace
}  // namespace host
