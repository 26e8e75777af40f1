// The frame suite's side on the layout selection: the selected page items
// and the link blocks ('ZVQp'), chart tags ('ZVQq') and action-frame
// records ('zvqP') they carry, read through the data-tag manager; and its
// selection extension, which tells the suite's observers when the data of
// a selected item changed.
#include "CPMUnknown.h"
#include "IHierarchy.h"
#include "ILayoutTarget.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "HostConstants.h"
#include "ISelectionMessage.h"
#include "SelectionExt.h"
#include "UIActionConstants.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/items/ItemLists.h"
#include "docops/suites/SelectedItemPull.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/suites/SuiteSupport.h"
#include "engine/convert/ItemLinkOperations.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "engine/walk/TextLinkEditCallbacks.h"
#include "engine/walk/WalkServices.h"
#include "engine/walk/sarnet/SarnetTagBlocks.h"
#include "links/VNCVFrameTagHelper.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "records/sources/RecordEngine.h"
#include "engine/state/VNCVMergeState.h"
#include "links/datatags/IVNCVDataTagManager.h"

namespace {

// A merge of this many selected items or more shows its progress (when the
// preference asks for it).
constexpr int32_t kFrameProgressThreshold = 10;

// The numbered refusal of an action-frame record, shown by the caller.
constexpr int16_t kFrameActionRecordRefused = 375;

// Operations with an item list work on that list and not on the current selection; the others read
// the selection afresh through SelectedItemList. The list operations share one shape: a non-zero
// incoming status goes back unchanged, the items are handled in list order, and SelectItems comes
// last. A return from inside a loop therefore leaves the selection alone, and its non-zero result
// makes the dispatch undo the work on the earlier items. Searches answer 0 whether or not they
// found something and report the outcome in a field of the record.
class VNCVSuiteFrameLayoutCSB : public CPMUnknown<IVNCVSuiteFrame>, public CSelectionHooks {
public:
    using SuiteInterface = IVNCVSuiteFrame;
    using CPMUnknown::CPMUnknown;

    // An empty selection is answered here, before the helper is asked.
    int16_t HasTaggableFrames() const override {
        const UIDList items = SelectedItemList();
        return items.Length() > 0 && VNCVFrameTagHelper().CanTagFrames(items) ? 1 : 0;
    }
    // Untaggable items are dropped rather than refused: of three selected items with one
    // untaggable, two get the tag. Only when none is left is the answer 1.
    int32_t SetFrameTag(const PMString& name) override {
        UIDList items = SelectedItemList();
        VNCVFrameTagHelper helper;
        helper.RemoveUntaggableFrames(&items);
        if (items.Length() == 0) return 1;
        return helper.ApplyFrameTag(items, name);
    }
    // Both questions have the same answer on a layout selection.
    int16_t CanTagSelection() const override { return HasTaggableFrames(); }
    void GetFrameTagNames(K2Vector<PMString>& names) override {
        const UIDList items = SelectedItemList();
        if (items.Length() > 0) VNCVFrameTagHelper().CollectFrameTagNames(items, &names);
    }

    // The list is replaced, not added to. Without a layout target it comes back empty, still with
    // result 0.
    int32_t GetSelectedItems(UIDList& items, int16_t keepGroups) override {
        items = SelectedItemList();
        NormalizeItemList(&items, keepGroups);
        return 0;
    }

    // Answers with the first item in list order that carries a link: if the first has none and the
    // second and third do, the second's is read and the third is not looked at.
    int16_t GetVarLink(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        if (status != 0) return status;
        if (!out) return 0;
        // Set before the search, so that a list without links, or an empty one, is told apart from
        // a hit while the result is 0.
        out->loadState = -1;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            void* block = nullptr;
            if (manager->GetVarLinkData(items.GetRef(i), &block) != 0 || !block) continue;
            // Takes over the block, so nothing is freed here. A block that does not decode ends
            // the search with its error, unlike in GetSarnetTag, which goes on to the next item.
            const int16_t decoded = DecodeVarLinkRecAndFree(block, true, out, 0);
            if (decoded != 0) return decoded;
            // Set after the decoding, which fills the same record.
            out->loadState = 0;
            break;
        }
        SelectItems(items, select);
        return 0;
    }

    int16_t ApplyVarLink(UIDList items, int16_t select, const dbLinkRec* link, int16_t status) override {
        if (!link) return 0;
        if (status != 0) return status;
        int16_t result = 0;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            void* block = nullptr;
            // Encoded anew for each item because storing consumes the block; a block shared
            // between items would be used after it was given away.
            result = EncodeVarLinkRec(link, &block, 0);
            // An encoding error ends the loop but not the method: the items are still selected,
            // and the error goes back as the result.
            if (result != 0) break;
            if (!block) continue;
            // A failed store is told to the user and is not an error of the operation. If the
            // second of three items fails, one alert appears, the first and third keep their links
            // and the result is 0.
            if (manager->SetVarLinkData(items.GetRef(i), block) != 0)  // consumes the block
                ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
        }
        SelectItems(items, select);
        return result;
    }
    int16_t GetVarLinkAtStart(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        return NoLinkAtTextEnd(items, select, out, status);
    }
    int16_t GetVarLinkAtEnd(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        return NoLinkAtTextEnd(items, select, out, status);
    }
    // An item that carries no link does not stop the others; once the incoming status is 0, so is
    // the answer.
    int16_t RemoveVarLinks(UIDList items, int16_t select, int16_t status) override {
        if (status != 0) return status;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            manager->RemoveVarLinkData(items.GetRef(i));
        }
        SelectItems(items, select);
        return 0;
    }
    // Pulls the current record into the listed items. The order matters: callbacks built and
    // checked, recompose flag cleared, passes run, items selected, document refreshed.
    int16_t MergeFrames(UIDList items, int16_t select, int16_t status) override {
        if (status != 0) return status;
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) return 0;
        // With the preference on, 10 items show progress and 9 do not.
        const int16_t progress = items.Length() >= kFrameProgressThreshold && AppPrefs().showProgress != 0 ? 1 : 0;
        // Built outside the pass loop, so both passes and all items use the same callbacks.
        SelectedItemPull pull(progress, items.Length());
        if (pull.GetStatus() != 0) return EngineStatus;
        // The refresh at the end must see only what this merge asked for, not a flag left by an
        // earlier one.
        MergeState.recomposeFlag = 0;
        {
            // One tracker for the whole list: a first-on-page link is judged
            // across all the selected items.
            suites::FirstOnPasses passes(items.GetDataBase());
            // The second pass begins only after the first has gone through the list, and only if
            // it counted deferred first-on links. Finishing both passes on one item before the
            // next would judge that item's links without the later ones.
            for (uint8_t pass = 0; pass < 2; ++pass) {
                passes.Begin(pass);
                for (int32_t i = 0; i < items.Length(); ++i) {
                    // Asked for only as a test that the item is a page item; the pull works from
                    // the reference.
                    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(items.GetRef(i)));
                    if (!node) break;
                    // Leaving here still runs the destructor of passes, so the tracker and the
                    // pass flag are cleared on an error too.
                    if (pull.PullSelectedItem(items.GetRef(i)) != 0) return EngineStatus;
                }
                if (!passes.SecondWanted()) break;
            }
        }
        // The scope above has ended, so no tracker is current while the items are selected and the
        // document is recomposed.
        SelectItems(items, select);
        suites::RefreshMergedDocument(items.GetDataBase(), 1);
        return 0;
    }
    // The key is measured before an item is touched, so a key that is too long changes nothing.
    // The 1 answered then stands for a refusal the user has already been told about.
    int16_t ChangeKeys(UIDList items, int16_t select, uint8_t* newKey, int16_t status) override {
        if (status != 0) return status;
        if (!KeyFitsLinkRecord(newKey)) {
            ShowErrorAlertCStr(suites::kKeyTooLongKey);
            return 1;
        }
        return EachItem(items, select, [newKey](const UIDRef& item) { return ChangeKeysInPageItem(item, newKey, 1); });
    }
    int16_t ProofFrames(UIDList items, int16_t select, int16_t status) override {
        if (status != 0) return status;
        // The result is kept in a variable so that the global flag below is reset after a failed
        // proof as well as after a good one.
        const int16_t result = EachItem(items, select, [](const UIDRef& item) { return ProofDocument(item); });
        PlaceholderKeyFlag = 0;
        return result;
    }

    int16_t ApplySarnetTag(UIDList items, int16_t select, const sarnetTagRec* tag, int16_t status) override {
        if (!tag) return 0;
        if (status != 0) return status;
        int16_t result = 0;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            void* copy = nullptr;
            // One clone per item, because storing consumes it and the caller keeps the original
            // tag.
            result = CloneSarnetTagRec(tag, &copy, 0);
            if (result != 0) break;
            // As with links, a failed store raises an alert and the loop goes on with the next
            // item.
            if (manager->SetSecondaryData(items.GetRef(i), copy) != 0)  // consumes the copy
                ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
        }
        SelectItems(items, select);
        return result;
    }
    // The first item with a readable tag wins; items without one, or with an unreadable one, are
    // passed over.
    int16_t GetSarnetTag(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) override {
        if (status != 0) return status;
        if (!out) return 0;
        out->found = -1;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            void* block = nullptr;
            if (manager->GetSecondaryData(items.GetRef(i), &block) != 0 || !block) continue;
            // A block too short to be a tag is none.
            sarnetTagRec read{};
            if (CopySarnetTagBlock(block, 1, &read, 0) != 0) continue;
            *out = read;
            // Has to follow the assignment, which overwrites the whole record, this field
            // included.
            out->found = 0;
            break;
        }
        SelectItems(items, select);
        return 0;
    }
    // A page item has no text position to look at, so the start and end forms both report no tag.
    int16_t GetSarnetTagAtStart(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) override {
        return NoSarnetTagAtTextEnd(items, select, out, status);
    }
    int16_t GetSarnetTagAtEnd(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) override {
        return NoSarnetTagAtTextEnd(items, select, out, status);
    }
    // Removal works item by item and gives no error of its own.
    int16_t RemoveSarnetTags(UIDList items, int16_t select, int16_t status) override {
        if (status != 0) return status;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
            if (!manager) break;
            manager->SetSecondaryDataFromText(items.GetRef(i));
        }
        SelectItems(items, select);
        return 0;
    }

    int16_t SetActionFrameAttr(UIDList items, int16_t select, ActionFrameAttrRec* rec, int16_t status) override {
        if (!rec) return 0;
        if (status != 0) return status;
        // The refusal goes back through the dispatch as its result, which
        // rolls the whole sequence back: the items before the refusing one
        // lose the record again.
        for (int32_t i = 0; i < items.Length(); ++i)
            if (SetActionFrameAttrRec(items.GetRef(i), rec) != 0) return kFrameActionRecordRefused;
        SelectItems(items, select);
        return 0;
    }
    // Two things must hold for a hit: the read returned 0 and the record's own status is 0. A read
    // that succeeds but leaves another status does not end the search.
    int16_t GetActionFrameAttr(UIDList items, int16_t select, ActionFrameAttrRec* rec, int16_t status) override {
        if (status != 0) return status;
        if (!rec) return 0;
        // The value a caller finds when the list is empty; the result is 0 then too.
        rec->status = -1;
        // An item without a record (or with one that does not decode) is
        // passed over; the first valid record ends the search.
        for (int32_t i = 0; i < items.Length(); ++i)
            if (GetActionFrameAttrRec(items.GetRef(i), rec) == 0 && rec->status == 0) break;
        SelectItems(items, select);
        return 0;
    }
    int16_t ClearActionFrameAttr(UIDList items, int16_t select, int16_t status) override {
        if (status != 0) return status;
        for (int32_t i = 0; i < items.Length(); ++i) ClearActionFrameAttrRec(items.GetRef(i));
        SelectItems(items, select);
        return 0;
    }

    // Selection extension: a change of the attached data (either owner's
    // store) of a selected page item marks the frame suite changed, so the
    // panels that show the selection's links and tags read them again.
    std::vector<PMIID> CreateProtocolList() { return {IID_ICORVANEITEMSTORE, IID_IVENDORAITEMSTORE}; }
    // The message is narrowed step by step: the right kind of message, one of the two item stores,
    // a list of changed items, a change of item data, and at least one of those items selected.
    // The selection is read last, so unrelated messages do not cost a walk over it.
    void OnSelectionAttributeChanged(ISelectionMessage* message, MessageID messageID) {
        if (!message || messageID != kSelectionAttributeChangedMessage) return;
        if (!message->ConcernsData(IID_ICORVANEITEMSTORE) && !message->ConcernsData(IID_IVENDORAITEMSTORE)) return;
        const UIDList* changed = message->GetChangedItems();
        if (!changed || message->GetChangeKind() != kItemDataChangeKind) return;
        if (IsAnySelected(*changed)) message->AddChangedSuite(IID_IVNCVSUITEFRAME);
    }

private:
    // The host's change kind of a command that changed the data of items.
    static constexpr int32_t kItemDataChangeKind = 2;

    // The databases are compared first because a UID is unique only within its own: UID 57 in one
    // document and UID 57 in another are different items. One common item is enough.
    bool IsAnySelected(const UIDList& items) const {
        const UIDList selected = SelectedItemList();
        if (items.GetDataBase() != selected.GetDataBase()) return false;
        for (int32_t i = 0; i < items.Length(); ++i)
            if (selected.Contains(items[i])) return true;
        return false;
    }

    // Serves both text-end forms of the tag query. The record is marked as not found, but the
    // items are still selected when asked for, so callers see the same effect as from
    // GetSarnetTag.
    static int16_t NoSarnetTagAtTextEnd(const UIDList& items, int16_t select, sarnetTagRec* out, int16_t status) {
        if (status != 0) return status;
        if (!out) return 0;
        out->found = -1;
        SelectItems(items, select);
        return 0;
    }
    // The key change or proof of each item with a hierarchy, in list order;
    // the first failing item's engine status ends it unselected.
    template <class Step>
    int16_t EachItem(const UIDList& items, int16_t select, Step step) {
        // The manager is not passed to the step; it is a condition for starting. Without it the
        // answer is 0 and nothing is walked or selected.
        InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
        if (!manager) return 0;
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(items.GetRef(i)));
            if (!node) break;
            // The step's value is only tested; what goes back is the engine's global status.
            if (step(items.GetRef(i)) != 0) return EngineStatus;
        }
        SelectItems(items, select);
        return 0;
    }
    // The link counterpart of NoSarnetTagAtTextEnd: loadState -1 and result 0.
    static int16_t NoLinkAtTextEnd(const UIDList& items, int16_t select, dbLinkRec* out, int16_t status) {
        if (status != 0) return status;
        if (!out) return 0;
        out->loadState = -1;
        SelectItems(items, select);
        return 0;
    }

    // Reads the target beside this object on each call, so the list is current but not cached.
    // Without a target it is an empty list with no database, which callers handle as nothing
    // selected.
    UIDList SelectedItemList() const {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        return target ? target->GetItemList(ILayoutTarget::kStandardFilters) : UIDList();
    }
    // With select 0 the user's selection stays as it is; otherwise the list replaces it and is not
    // added to it.
    static void SelectItems(const UIDList& items, int16_t select) {
        if (select == 0) return;
        InterfacePtr<ISelectionUtils> utils(GetExecutionContextSession(), IID_ISELECTIONUTILS);
        if (utils) utils->SelectPageItems(items, ISelectionUtils::kReplace, 0, 0);
    }
};

using VNCVSuiteFrameLayoutExt = SelectionExt<VNCVSuiteFrameLayoutCSB>;

}  // namespace

// The suite and its extension are registered apart, under two numbers, though both come from the
// same class.
REGISTER_IMPLEMENTATION(VNCVSuiteFrameLayoutCSB, 0x1B9D0A);
// The wrapped form makes CreateProtocolList and OnSelectionAttributeChanged available to the host
// as a selection extension.
REGISTER_IMPLEMENTATION(VNCVSuiteFrameLayoutExt, 0x1B9D0B);
