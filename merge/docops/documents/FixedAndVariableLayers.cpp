/*
 * Sorts page items onto two layers by sweeping the document twice, spread by spread. The first
 * sweep changes nothing and only finds out whether the user must be asked about nested items or
 * linked groups. Then the missing layers are made, and the second sweep collects each spread
 * again, takes linked groups apart and moves both lists. KVTItemManipulator receives the items of
 * a sweep and KVTLayerMask decides which layers it sees. Failures show an alert and stop the run
 * where it is.
 */
#include "docops/documents/FixedAndVariableLayers.h"

#include <string>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocumentLayer.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IPageItemListUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IUIDListData.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/AlertSeam.h"
#include "docops/documents/FontBox.h"
#include "docops/items/ItemLists.h"
#include "docops/items/ItemStacking.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/frames/KeyedCommandSequence.h"

namespace {

constexpr ClassID kLayersGuideItemClass{13057};
constexpr char kFixedLayerKey[] = "0x1B9B00kFixedLayerNameKey";
constexpr char kVariableLayerKey[] = "0x1B9B00kVariableLayerNameKey";
constexpr int16_t kLayersMixedGroupsMessage = 232;
constexpr int16_t kLayersQuestionIcon = 2;

// The link test is asked of a single item here, or of a group as a whole. `found` starts at 0, so
// a call that writes nothing means no links.
bool LayersItemHasLinks(const UIDRef& item) {
    uint8_t found = 0;
    DocumentHasLinks(item, &found);
    return found != 0;
}

// The existence test comes first because the class is looked up by UID in the item's database.
bool IsLayersGroup(const UIDRef& item) {
    return item.ExistsInDB() && item.GetDataBase()->GetClass(item.GetUID()) == kGroupItemBoss;
}

bool LayersListHasGroup(const UIDList& list) {
    for (int32_t i = 0; i < list.Length(); ++i)
        if (IsLayersGroup(list.GetRef(i))) return true;
    return false;
}

// Both the search for a layer and its creation take the name from here, so a layer made by one run
// is found by the next one under the same translation.
PMString LayersKeyName(const char* key) { return PMString(key, PMString::kTranslateDuringCall); }

// The ends of the operation's one undo step, on every way out.
class LayersSequence {
public:
    LayersSequence() : seq_(BeginKeyedCommandSequence("0x1B9B00kLayersSequenceNameKey")) {}
    ~LayersSequence() {
        if (seq_) CmdUtils::EndCommandSequence(seq_);
    }
    // Two owners of one sequence would end it twice.
    LayersSequence(const LayersSequence&) = delete;
    LayersSequence& operator=(const LayersSequence&) = delete;

private:
    ICommandSequence* seq_;
};

// The two lists of spread `index`; false after the alert when it cannot be read.
bool SweepSpread(ISpreadList* spreads, int32_t index, UID fixed, UID variable, KVTItemManipulator* lists) {
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(index));
    // Built anew for each spread, since the two layer UIDs may still be invalid in the first sweep
    // and are known in the second.
    KVTLayerMask mask(fixed, variable);
    if (spread && spread->WalkItems(lists, &mask)) return true;
    ShowKeyAlert(SeamAlertKind::kError, "0x1B9B00kVNCVErrorCreatingLayers");
    return false;
}

void ShowLayerAlert(const char* key, const PMString& layerName) {
    ShowKeyAlertValues(key, layerName.GetUTF8String());
}

// Creates the layer `key` names when the document lacks it; false after
// the alert when that fails.
bool EnsureSortLayer(const UIDRef& document, ILayerList* layers, const char* key, UID* layer) {
    // A valid UID means FindByName already found the layer; CreateLayer would refuse a name that
    // exists.
    if (*layer != kInvalidUID) return true;
    const PMString name = LayersKeyName(key);
    if (CreateLayer(document, name, layer) == 0) return true;
    ShowLayerAlert("0x1B9B00kVNCVErrorCreatingLayerWithName", name);
    // The failure has been reported, so its code is not left behind for whoever reads the global
    // error next.
    ClearGlobalErrorCode();
    return false;
}

}  // namespace

int32_t KVTItemManipulator::ManipulateItem(const UIDRef& item) {
    // A UID that no longer exists gets the invalid class without a database lookup and is skipped
    // below, together with pages and guides.
    const ClassID cls = item.ExistsInDB() ? item.GetDataBase()->GetClass(item.GetUID()) : kInvalidClass;
    if (cls == kPageBoss || cls == kLayersGuideItemClass || cls == kInvalidClass) return 0;
    // One linked child is enough to put a whole group on the variable list, which is why only that
    // list needs splitting later.
    if (LayersItemHasLinks(item))
        variableItems.Append(item.GetUID());
    else
        staticItems.Append(item.GetUID());
    return 0;  // a group is sorted whole
}

// The answer is reversed from what the name suggests: 0 lets the layer in and 1 leaves it out.
int32_t KVTLayerMask::IncludeLayer(ISpreadLayer* layer) {
    if (!layer) return 1;
    const UID docLayer = layer->GetDocLayerUID();
    if (layer->IsPagesLayer() || layer->IsVisible()) return 0;
    // A hidden fixed or variable layer is still swept, so items placed there by an earlier run are
    // sorted again if their links have changed.
    return docLayer == fixed_ || docLayer == variable_ ? 0 : 1;
}

void SplitMixedGroups(UIDList* variableItems, UIDList* staticItems) {
    if (!variableItems || !staticItems) return;
    IDataBase* db = variableItems->GetDataBase();
    // The new variable list is built on the side, so the loop can read the old one by index while
    // groups are replaced by their children.
    UIDList kept(db);
    for (int32_t i = 0; i < variableItems->Length(); ++i) {
        const UIDRef entry = variableItems->GetRef(i);
        if (!IsLayersGroup(entry)) {
            kept.Append(entry.GetUID());
            continue;
        }
        // The children must be read before the ungroup command, because afterwards there is no
        // group left to ask.
        UIDList children(db);
        if (InterfacePtr<IHierarchy> node{InstantiateAs<IHierarchy>(entry)})
            for (int32_t c = 0; c < node->GetChildCount(); ++c) children.Append(node->GetChildUID(c));
        InterfacePtr<ICommand> ungroup(CmdUtils::CreateCommand(kUngroupCmdBoss));
        if (ungroup) ungroup->SetItemList(UIDList(entry));
        if (!ungroup || CmdUtils::ProcessCommand(ungroup) != 0) {
            kept.Append(entry.GetUID());  // a group that will not dissolve moves as it stands
            continue;
        }
        UIDList unlinked(db);
        for (int32_t c = 0; c < children.Length(); ++c) {
            // A linked child that is itself a group goes back on the variable list as it is; the
            // caller's loop takes it apart in another round.
            if (LayersItemHasLinks(children.GetRef(c)))
                kept.Append(children.At(c));
            else
                unlinked.Append(children.At(c));
        }
        // For a group of a, b and c where only a has links, a stays variable while b and c become
        // one new group on the static list.
        if (unlinked.Length() > 1) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kGroupCmdBoss));
            InterfacePtr<IUIDListData> data(cmd, IID_IUIDLISTDATA);
            if (cmd && data) {
                data->Set(unlinked);
                // The command's item list is read again after processing, when it is expected to
                // hold exactly the new group.
                if (CmdUtils::ProcessCommand(cmd) == 0 && cmd->GetItemList().Length() == 1 &&
                    IsLayersGroup(cmd->GetItemList().GetRef(0)))
                    staticItems->Append(cmd->GetItemList().At(0));
            }
        } else if (unlinked.Length() == 1) {
            staticItems->Append(unlinked.At(0));
        }
    }
    *variableItems = kept;
}

void CreateFixedAndVariableLayers(const UIDRef& document) {
    if (document.IsNil()) return;
    // Asked before the sequence begins, so declining leaves no undo step at all.
    if (!AskAbortOrContinueKey("0x1B9B00kVNCVCreateLayersWarningMessageKey", true, kLayersQuestionIcon)) return;
    // Declared before the interface pointers, so it is destroyed after them, and every return
    // below ends the step.
    LayersSequence sequence;
    IDataBase* db = document.GetDataBase();
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    InterfacePtr<IPageItemListUtils> listUtils(GetExecutionContextSession(), IID_IPAGEITEMLISTUTILS);
    if (!layers || !spreads) {
        ShowKeyAlert(SeamAlertKind::kError, "0x1B9B00kVNCVErrorCreatingLayers");
        return;
    }
    // Either UID may be invalid here, which means that the layer does not exist yet.
    UID fixed = layers->FindByName(LayersKeyName(kFixedLayerKey));
    UID variable = layers->FindByName(LayersKeyName(kVariableLayerKey));

    // First sweep: one question when some spread holds nested entries or
    // linked groups that will be taken apart.
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        KVTItemManipulator lists(db);
        if (!SweepSpread(spreads.get(), s, fixed, variable, &lists)) return;
        const bool nested = listUtils && (listUtils->HasNestedItems(lists.staticItems) ||
                                          listUtils->HasNestedItems(lists.variableItems));
        if (nested || LayersListHasGroup(lists.variableItems)) {
            // Nothing has been changed yet at this point, so declining leaves the document as it
            // was. After one agreement the loop stops, and the question is not repeated for other
            // spreads.
            if (!AskAbortOrContinueMessage(kLayersMixedGroupsMessage, nullptr, nullptr, nullptr)) return;
            break;
        }
    }

    // The layers are made only after the question, so a declined run adds none.
    if (!EnsureSortLayer(document, layers.get(), kFixedLayerKey, &fixed)) return;
    if (!EnsureSortLayer(document, layers.get(), kVariableLayerKey, &variable)) return;

    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        KVTItemManipulator lists(db);
        if (!SweepSpread(spreads.get(), s, fixed, variable, &lists)) return;
        if (listUtils) {
            // Nested entries are dropped before any group is split, so the later steps start from
            // lists without them.
            if (listUtils->HasNestedItems(lists.staticItems)) listUtils->RemoveNestedItems(&lists.staticItems);
            if (listUtils->HasNestedItems(lists.variableItems)) listUtils->RemoveNestedItems(&lists.variableItems);
        }
        // Each round opens one level. With G1 holding z and G2, and G2 holding y and a linked x,
        // round one leaves G2 variable and z static; round two leaves x variable and adds y to the
        // static items.
        while (LayersListHasGroup(lists.variableItems)) {
            const UIDList before = lists.variableItems;
            SplitMixedGroups(&lists.variableItems, &lists.staticItems);
            // A group that cannot be dissolved is put back each round, so without this comparison
            // the loop would not end.
            if (lists.variableItems == before) break;  // only groups that will not dissolve are left
        }
        // The entries refer to the lists rather than copy them, so the table must be built after
        // splitting and used within this round of the loop.
        const struct {
            const UIDList& items;
            UID layer;
            const char* key;
        } moves[] = {{lists.staticItems, fixed, kFixedLayerKey}, {lists.variableItems, variable, kVariableLayerKey}};
        for (const auto& move : moves) {
            if (move.items.IsEmpty()) continue;
            // The first failed move ends the whole run, so later spreads are not sorted; the alert
            // names the layer concerned.
            if (MoveItemsToLayer(move.items, UIDRef(db, move.layer)) != 0) {
                ShowLayerAlert("0x1B9B00kVNCVErrorMovingItemsToLayer", LayersKeyName(move.key));
                return;
            }
        }
    }
}
