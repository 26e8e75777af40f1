// The layer commands: new layer, layer options, the active layer, move to
// layer.
#include <algorithm>

#include "CommandSupport.h"
#include "ILayerOptionsCmdData.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {


// Each command checks its input, does its work in Do and ends through Fail when something does not
// fit; DoNotify then announces the change. Two rules are shared: the pages layer is never renamed,
// and names stay unique among the other layers, which NameTaken checks for both new and changed
// names. Its `except` argument lets a layer keep its own name. A document layer has a counterpart
// on each spread, so moving items means finding the one on the item's own spread.
bool NameTaken(const IDataBase* db, const PMString& name, UID except = kInvalidUID) {
    for (UID layer : DocLayers(db)) {
        InterfacePtr<IDocumentLayer> l = Query<IDocumentLayer>(db, layer);
        if (layer != except && l && !l->IsPagesLayer() && l->GetName() == name) return true;
    }
    return false;
}

// Item list: the document. IStringData: the name ("Layer n" when empty).
// The layer goes in front of the others; afterwards the item list holds it.
class NewLayerCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Layer"); }

    void Do() override {
        IDataBase* db = GetTarget();
        if (!IsLiveDataBase(db)) return Fail();
        InterfacePtr<IStringData> data(this, IID_ISTRINGDATA);
        PMString name = data ? data->GetString() : PMString();
        name.SetTranslatable(false);
        if (name.IsEmpty()) {
            // Counting starts at the number of layers and goes up until a name is free. With two
            // entries in DocLayers the first try is "Layer 2"; if that is taken, "Layer 3"
            // follows.
            for (int n = static_cast<int>(DocLayers(db).size());; ++n) {
                name = PMString::FromUTF8("Layer " + std::to_string(n), nullptr, PMString::kNoTranslate);
                if (!NameTaken(db, name)) break;
            }
        }
        // This matters for a name the caller gave: a duplicate is refused, not renumbered.
        if (NameTaken(db, name)) return Fail();
        const UID layer = CreateDocumentLayer(db, name, -1);
        if (!layer.IsValid()) return Fail();
        SetItemList(UIDList(UIDRef(db, layer)));
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ILAYERLIST); }
};

class SetLayerOptionsCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Layer Options"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<ILayerOptionsCmdData> data(this, IID_ILAYEROPTIONSCMDDATA);
        if (!data || GetItemList().IsEmpty() || !IsLiveDataBase(db)) return Fail();
        for (UID uid : GetItemList()) {
            Held<DocumentLayerImpl> layer(db, uid, IID_IDOCUMENTLAYER);
            if (!layer || layer->IsPagesLayer()) return Fail();
            // The present values are loaded first, so an option the data does not supply keeps
            // what the layer already has.
            PMString name = layer->GetName();
            bool visible = layer->IsVisible(), locked = layer->IsLocked(), printable = layer->IsPrintable();
            if (data->GetName(&name)) {
                name.SetTranslatable(false);
                // Passing uid lets a layer be given the name it already has. One name for two
                // listed layers fails at the second, because the first has taken it by then.
                if (name.IsEmpty() || NameTaken(db, name, uid)) return Fail();
            }
            data->GetVisible(&visible);
            data->GetLocked(&locked);
            data->GetPrintable(&printable);
            layer->Set(name, visible, locked, printable, false);
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IDOCUMENTLAYER); }
};

// Item list: the document. IUIDData: a user layer.
class SetActiveLayerCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Set Active Layer"); }

    void Do() override {
        IDataBase* db = GetTarget();
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        Held<LayerListImpl> list(db, db ? db->GetRootUID() : kInvalidUID, IID_ILAYERLIST);
        // Index 0 is refused together with negative results, so the first entry of the list cannot
        // become active. The layer must also belong to the target document.
        if (!data || !list || data->GetItemDataBase() != db || list->GetLayerIndex(data->GetUID()) <= 0) return Fail();
        list->SetActiveLayer(data->GetUID());
    }
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ILAYERLIST); }
};

// Item list: page items. IUIDData: the document layer to move them to. Each
// moves onto that layer of its own spread, in front, the items keeping
// their order among themselves and where they lie; items already on it
// stay where they are.
class MoveToLayerCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Move to Layer"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IUIDData> data(this, IID_IUIDDATA);
        bool ok = false;
        // The order matters because each item is later put in front of the last one: A behind B is
        // moved as A, then B, and A stays behind B.
        const std::vector<UID> items = BackToFront(db, OutermostItems(GetItemList(), &ok));
        if (!ok || !data || data->GetItemDataBase() != db) return Fail();
        const UID layer = data->GetUID();
        InterfacePtr<IDocumentLayer> docLayer = Query<IDocumentLayer>(db, layer);
        if (!docLayer || docLayer->IsPagesLayer()) return Fail();
        for (UID item : items) {
            const UID spread = SpreadOf(db, item);
            // This is looked up for each item, since the listed items may lie on different
            // spreads.
            const UID target = SpreadLayerFor(db, spread, layer);
            // Pages cannot change layer, and neither can an item whose parent carries inline data.
            if (!target.IsValid() || IsPage(db, item) || Has(db, Parent(db, item), IID_IINLINEDATA)) return Fail();
            // Only the direct parent is compared. An item nested in another item on this layer is
            // therefore still taken out and placed on the layer itself.
            if (Parent(db, item) == target) continue;
            if (!Reparent(db, item, target, -1)) return Fail();
        }
    }
    void DoNotify() override { NotifyItemList(this, IID_IHIERARCHY); }
};

REGISTER_IMPLEMENTATION(NewLayerCmd, kNewLayerCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetLayerOptionsCmd, kSetLayerOptionsCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetActiveLayerCmd, kSetActiveLayerCmdImpl.Get());
REGISTER_IMPLEMENTATION(MoveToLayerCmd, kMoveToLayerCmdImpl.Get());

}  // namespace
}  // namespace host::layout
