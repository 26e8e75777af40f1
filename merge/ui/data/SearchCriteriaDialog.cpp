/*
 * Edits the search criteria of the definition in use. One shared block holds the criteria being
 * shown, and its name says which list entry the widgets belong to. Fill builds the list and
 * drop-downs from the definition, Show loads the block by name and sets the widgets, and ReadShown
 * with StoreBlock goes the other way. Choosing an entry or pressing OK first stores what is shown,
 * while Cancel does not undo earlier stores. The observer turns presses into these steps and then
 * lets CriteriaEnablingPass adjust the widgets; ChangeWord goes to the opener when the dialog
 * ends.
 */
#include "ui/data/SearchCriteriaDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/FieldValues.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/UserRecordName.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCompare.h"
#include "ui/data/DataDialogIDs.h"
#include "ui/data/DefinitionNameWithDocument.h"
#include "ui/data/EditDbDefDialog.h"
#include "ui/data/FragmentPopup.h"

// Points at the opener's word only while OpenSearchCriteriaDialog runs; Hand does nothing when it
// is null.
int16_t* SearchCriteriaOpenerFlags = nullptr;

// The block outlives the dialog, so OpenSearchCriteriaDialog clears it before each opening;
// otherwise the name shown last would be picked up again.
SearchCriteriaEdit& SearchCriteriaBlock() {
    static SearchCriteriaEdit block{};
    return block;
}

namespace {

constexpr uint32_t kCriteriaPluginID = 0x1B9B00;
// With the length byte in front, 31 bytes of text fill a 32-byte name field.
constexpr int32_t kNameBytes = 31;
constexpr int16_t kContextNone = 0;

// Becomes 1 when Save is pressed or after New, Save As or Delete has refreshed the dialog. It
// survives the dialog, so InitializeDialogFields sets it back to 0.
int16_t ChangeWord = 0;

struct FieldSearchWidgets {
    WidgetID box, popup, label, text;
};

// Each slot owns four consecutive widget IDs in the order box, popup, label, text: slot 2 has base
// + 8 to base + 11. The IDs must keep this layout.
FieldSearchWidgets FieldSearch(int i) {
    const uint32_t base = kSearchCriteriaFieldSearchBase + 4 * static_cast<uint32_t>(i);
    return {WidgetID{base}, WidgetID{base + 1}, WidgetID{base + 2}, WidgetID{base + 3}};
}

BNXListBoxHelper List(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, kCriteriaPluginID, kSearchCriteriaList.Get(), kSearchCriteriaListElement.Get());
}

// The destination must have 32 bytes and must not be the source, because it is cleared before the
// text is copied. A 40-byte name is cut to its first 31 bytes, and the unused rest is zero.
void CopyName(uint8_t* destination, const uint8_t* source) {
    const std::size_t n = std::min<std::size_t>(source[0], kNameBytes);
    std::memset(destination, 0, 32);
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, source + 1, n);
}

// Null when the lookup fails. The definition is looked up afresh at each use rather than kept
// across an edit that might change it.
RecordDefinition* InUse() {
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0) != 0) return nullptr;
    return definition;
}

// Counts up to the first index without an entry, at most kMaxSearchCriteria; a null definition has
// none.
int32_t CountCriteria(const RecordDefinition* definition) {
    int32_t count = 0;
    for (SearchCriteria* c = nullptr; definition && count < kMaxSearchCriteria; ++count) {
        c = nullptr;
        GetSearchCriteriaAt(definition, count, &c, 0);
        if (!c) break;
    }
    return count;
}

// The mode whose widgets show: the open editor's choice, else the stored
// mode as it resolves with the modules present.
int16_t Mode(const RecordDefinition* definition) {
    if (EditorDataAccessMode >= 0) return static_cast<int16_t>(EditorDataAccessMode);
    return ResolveDataAccessMode(definition ? definition->dataAccessMode : 0);
}

// The definition's field names as the drop-downs list them: table order, or
// by field number with the field-order preference (no number: last).
std::vector<const uint8_t*> FieldChoices(const RecordDefinition* definition) {
    std::vector<const FieldEntry*> entries;
    for (int32_t i = 0; i < kMaxFieldEntries; ++i)
        if (definition->fieldName[i].name[0] != 0) entries.push_back(&definition->fieldName[i]);
    if (AppPrefs().sortFieldsByPosition) {
        // Equal numbers keep their table order; a name without a number
        // sorts last.
        auto position = [](const FieldEntry* e) { return e->number > 0 ? int32_t{e->number} : INT32_MAX; };
        // Fields A, B and C with the numbers 3, 0 and 1 come out as C, A, B.
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const FieldEntry* a, const FieldEntry* b) { return position(a) < position(b); });
    }
    // The pointers lead into the definition's own table, so the result is good only while that
    // definition stays unchanged.
    std::vector<const uint8_t*> names;
    names.reserve(entries.size());
    for (const FieldEntry* e : entries) names.push_back(e->name);
    return names;
}

// Without a selection the destination gets length 0. It needs maxLength + 1 bytes, and only the
// used ones are written, so callers clear the field first where old bytes must not remain.
void SelectedText(const IPanelControlData* panel, WidgetID id, uint8_t* destination, int32_t maxLength) {
    PStr255 text{};
    const int32_t selected = GetDropDownSelection(panel, id);
    if (selected >= 0) GetDropDownItemPStr(panel, id, selected, text, 255);
    const std::size_t n = std::min<std::size_t>(text[0], static_cast<std::size_t>(maxLength));
    destination[0] = static_cast<uint8_t>(n);
    std::memcpy(destination + 1, text + 1, n);
}

void WidgetTextTo(const IPanelControlData* panel, WidgetID id, uint8_t* destination) {
    PStr255 text{};
    // The text is limited to 31 bytes here, and CopyName then clears the rest of the 32-byte
    // field.
    CopyPMStringToPStr(GetWidgetText(panel, id), text, kNameBytes);
    CopyName(destination, text);
}

// Has to run before Show, which takes a missing name from the list and selects items that must
// already be in the drop-downs. Without a definition the widgets stay as they are.
void Fill(IPMUnknown* owner, const IPanelControlData* panel) {
    RecordDefinition* definition = InUse();
    if (!definition) return;
    BNXListBoxHelper list = List(owner);
    list.RemoveAllElements();
    for (int32_t i = 0; i < kMaxSearchCriteria; ++i) {
        SearchCriteria* criteria = nullptr;
        GetSearchCriteriaAt(definition, i, &criteria, 0);
        if (!criteria) break;
        list.AddElement(UntranslatedPStr(criteria->name), kSearchCriteriaNameText, -1);
    }
    if (list.GetElementCount() > 0) list.SelectElement(0, false);
    const std::vector<const uint8_t*> fields = FieldChoices(definition);
    for (int i = 0; i < kFieldSearchSlots; ++i) {
        const WidgetID popup = FieldSearch(i).popup;
        ClearDropDownList(panel, popup);
        for (const uint8_t* name : fields) AddDropDownItemPStr(panel, popup, name, IStringListControlData::kEnd, false);
        // Item 0 stays selected for a slot whose stored field is empty, since SelectByText then
        // leaves the popup alone.
        SelectDropDownItem(panel, popup, 0);
    }
    const SearchCriteria& shown = SearchCriteriaBlock().record;
    FillFragmentPopup(panel, kSearchCriteriaSqlPopup, "0x1B9B00kVNCVEditDbDefSQLProloguePopupItem1Key", true,
                      definition->odbcDataSourceName, shown.sqlFragment);
    FillFragmentPopup(panel, kSearchCriteriaHttpPopup, "0x1B9B00kVNCVEditDbDefREQProloguePopupItem1Key", false,
                      definition->httpDataSourceName, shown.reqFragment);
}

void SelectByText(const IPanelControlData* panel, WidgetID id, const uint8_t* text) {
    if (text[0] == 0) return;
    SelectDropDownItemByPStr(panel, id, text, true);
}

// Loads the criteria named in the block and sets the widgets from it. When it cannot be loaded,
// the function returns before any widget is touched.
void Show(IPMUnknown* owner, const IPanelControlData* panel) {
    SearchCriteriaEdit& block = SearchCriteriaBlock();
    BNXListBoxHelper list = List(owner);
    // No name means that the opener gave none or that Delete found no neighbour; the first list
    // entry then takes its place. With an empty list nothing is loaded.
    if (block.name[0] == 0) {
        if (list.GetElementCount() == 0) return;
        PStr255 first{};
        CopyPMStringToPStr(list.GetElementText(kSearchCriteriaNameText, 0), first, kNameBytes);
        if (first[0] == 0) return;
        CopyName(block.name, first);
    }
    block.action = kEditGet;
    block.result = 0;
    const int16_t status = EditCurrentSearchCriteria(&block, 0);
    if (status != 0 || block.result != 0) {
        // Only a status goes into EngineStatus, and only when no earlier error waits there; a
        // non-zero result just ends the function.
        if (status != 0 && EngineStatus == 0) EngineStatus = status;
        return;
    }
    list.FindElementIndexByText(kSearchCriteriaNameText, UntranslatedPStr(block.name), false);
    const SearchCriteria& c = block.record;
    SetWidgetOn(panel, kSearchCriteriaPrefixBox, c.prefixOn != 0);
    SetWidgetText(panel, kSearchCriteriaPrefixText, UntranslatedPStr(c.prefix));
    SetWidgetOn(panel, kSearchCriteriaSuffixBox, c.suffixOn != 0);
    SetWidgetText(panel, kSearchCriteriaSuffixText, UntranslatedPStr(c.suffix));
    for (int i = 0; i < kFieldSearchSlots; ++i) {
        const FieldSearchWidgets w = FieldSearch(i);
        SetWidgetOn(panel, w.box, c.slots[i].enable != 0);
        SelectByText(panel, w.popup, c.slots[i].field);
        SetWidgetText(panel, w.text, UntranslatedPStr(c.slots[i].string));
    }
    SelectByText(panel, kSearchCriteriaSqlPopup, c.sqlFragment.text);
    SelectByText(panel, kSearchCriteriaHttpPopup, c.reqFragment.text);
    // The stored context counts from 1 and the popup from 0: 2 selects item 1. A stored 0, no
    // context, shows item 0.
    SelectDropDownItem(panel, kSearchCriteriaContextPopup, c.context >= 1 ? c.context - 1 : 0);
    SetWidgetOn(panel, kSearchCriteriaCaseBox, c.caseSense != 0);
}

// The criteria as the widgets show them into the block (its name kept).
void ReadShown(const IPanelControlData* panel) {
    SearchCriteria& c = SearchCriteriaBlock().record;
    c.prefixOn = IsWidgetOn(panel, kSearchCriteriaPrefixBox) ? 1 : 0;
    WidgetTextTo(panel, kSearchCriteriaPrefixText, c.prefix);
    c.suffixOn = IsWidgetOn(panel, kSearchCriteriaSuffixBox) ? 1 : 0;
    WidgetTextTo(panel, kSearchCriteriaSuffixText, c.suffix);
    int on = 0;
    for (int i = 0; i < kFieldSearchSlots; ++i) {
        const FieldSearchWidgets w = FieldSearch(i);
        c.slots[i].enable = IsWidgetOn(panel, w.box) ? 1 : 0;
        on += c.slots[i].enable;
        // SelectedText writes only the used bytes, so a longer field name from before would leave
        // its tail without this.
        std::memset(c.slots[i].field, 0, sizeof c.slots[i].field);
        SelectedText(panel, w.popup, c.slots[i].field, kNameBytes);
        WidgetTextTo(panel, w.text, c.slots[i].string);
    }
    // A context needs at least two searches switched on. With one on, 0 is stored; with two on and
    // popup item 1 selected, 2 is stored. The max turns a missing selection into item 0, stored as
    // 1.
    c.context = on < 2 ? kContextNone
                       : static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, kSearchCriteriaContextPopup)) + 1);
    std::memset(&c.sqlFragment, 0, sizeof c.sqlFragment);
    // The first popup item counts as no fragment: on is set only from item 1 upwards, though the
    // text of the selected item is copied in either case.
    c.sqlFragment.on = GetDropDownSelection(panel, kSearchCriteriaSqlPopup) > 0 ? 1 : 0;
    SelectedText(panel, kSearchCriteriaSqlPopup, c.sqlFragment.text, 255);
    std::memset(&c.reqFragment, 0, sizeof c.reqFragment);
    c.reqFragment.on = GetDropDownSelection(panel, kSearchCriteriaHttpPopup) > 0 ? 1 : 0;
    SelectedText(panel, kSearchCriteriaHttpPopup, c.reqFragment.text, 255);
    c.caseSense = IsWidgetOn(panel, kSearchCriteriaCaseBox) ? 1 : 0;
}

// Stores the block under its name; a definition that holds the most
// criteria takes no new name, which is said rather than lost in silence.
// False when nothing was stored.
bool StoreBlock() {
    SearchCriteriaEdit& block = SearchCriteriaBlock();
    const RecordDefinition* definition = InUse();
    SearchCriteria* existing = nullptr;
    // An existing name is overwritten even when the definition is full; the limit applies only to
    // a name that would add an entry.
    if (definition) FindSearchCriteriaByName(definition, block.name, &existing, nullptr, 0);
    if (!existing && CountCriteria(definition) >= kMaxSearchCriteria) {
        ShowErrorAlertCStr("0x1B9B00kVNCVSearchCriteriaLimitReachedKey");
        return false;
    }
    // The record carries its own copy of the name, which must agree with the name it is stored
    // under.
    CopyName(block.record.name, block.name);
    block.action = kEditPut;
    block.result = 0;
    const int16_t status = EditCurrentSearchCriteria(&block, 0);
    if (status != 0) {
        if (EngineStatus == 0) EngineStatus = status;
        return false;
    }
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    return true;
}

void StoreShownCriteria(const IPanelControlData* panel) {
    // Without a name the widgets belong to no criteria, so there is nothing to store them under.
    if (SearchCriteriaBlock().name[0] == 0) return;
    ReadShown(panel);
    StoreBlock();
}

// Derives the state from the boxes and the access mode alone, so it can run after any change, in
// any order and more than once.
void CriteriaEnablingPass(const IPanelControlData* panel) {
    EnableWidget(panel, kSearchCriteriaPrefixText, IsWidgetOn(panel, kSearchCriteriaPrefixBox) ? 1 : 0);
    EnableWidget(panel, kSearchCriteriaSuffixText, IsWidgetOn(panel, kSearchCriteriaSuffixBox) ? 1 : 0);
    int on = 0;
    for (int i = 0; i < kFieldSearchSlots; ++i) {
        const FieldSearchWidgets w = FieldSearch(i);
        const bool box = IsWidgetOn(panel, w.box);
        on += box ? 1 : 0;
        EnableWidget(panel, w.popup, box ? 1 : 0);
        EnableWidget(panel, w.text, box ? 1 : 0);
    }
    // The same limit of two as in ReadShown, so the popup can be used exactly when its value will
    // be stored.
    EnableWidget(panel, kSearchCriteriaContextPopup, on >= 2 ? 1 : 0);
    const RecordDefinition* definition = InUse();
    SetWidgetText(panel, kSearchCriteriaDefinitionText, UntranslatedPStr(CurrentRecordDefinitionName));
    // Mode 0 shows the field searches, 1 the SQL fragment and 2 the HTTP fragment. ReadShown reads
    // the hidden widgets too, so a store keeps the values of the other modes.
    const int16_t mode = Mode(definition);
    for (WidgetID id : {kSearchCriteriaHttpLabel, kSearchCriteriaHttpPopup}) {
        ShowWidget(panel, id, mode == 2 ? 1 : 0);
        EnableWidget(panel, id, mode == 2 ? 1 : 0);
    }
    for (WidgetID id : {kSearchCriteriaSqlLabel, kSearchCriteriaSqlPopup}) {
        ShowWidget(panel, id, mode == 1 ? 1 : 0);
        EnableWidget(panel, id, mode == 1 ? 1 : 0);
    }
    // Twelve IDs are three slots of four widgets; the bound has to follow when the number of slots
    // changes.
    for (uint32_t id = kSearchCriteriaFieldSearchBase; id < kSearchCriteriaFieldSearchBase + 12; ++id)
        ShowWidget(panel, WidgetID{id}, mode == 0 ? 1 : 0);
}

// Called after a stored or deleted criteria, with the block's name already set to the entry to
// show. It rebuilds the list, so positions read from it earlier no longer hold.
void Refresh(IPMUnknown* owner, const IPanelControlData* panel) {
    Fill(owner, panel);
    Show(owner, panel);
    ChangeWord = 1;
}

// The name goes in as the proposal and comes back as the user's entry. True only for a confirmed
// name that is not empty.
bool AskName(uint8_t* name) {
    uint8_t cancelled = 0;
    const int16_t status = RunUserRecordNameDialog(kUserRecordSearchCriteria, name, &cancelled);
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
    return status == 0 && !cancelled && name[0] != 0;
}

void New(IPMUnknown* owner, const IPanelControlData* panel) {
    PStr255 name{};
    CopyCStrToPStrEncoded("0x1B9B00kVNCVUntitledStringKey", name);
    if (!AskName(name)) return;
    SearchCriteriaEdit& block = SearchCriteriaBlock();
    // The new criteria starts from the preferences' default, its field
    // searches on the fields the drop-downs show now.
    SearchCriteriaEdit fresh{};
    // The preference bytes are taken as a SearchCriteriaEdit, so a change to that struct's layout
    // also changes how a stored default is read. The smaller of the two sizes limits the copy.
    std::memcpy(&fresh, AppPrefs().dbDefsDialogBlock, std::min(sizeof fresh, sizeof AppPrefs().dbDefsDialogBlock));
    CopyName(fresh.name, name);
    for (int i = 0; i < kFieldSearchSlots; ++i) {
        const WidgetID popup = FieldSearch(i).popup;
        // An empty popup has no field to offer, so the default's own field stays.
        if (GetDropDownCount(panel, popup) > 0) {
            std::memset(fresh.record.slots[i].field, 0, sizeof fresh.record.slots[i].field);
            SelectedText(panel, popup, fresh.record.slots[i].field, kNameBytes);
        }
    }
    // StoreBlock works only on the shared block, so the new criteria has to go in there before it
    // is known whether it can be stored.
    const SearchCriteriaEdit previous = block;
    block = fresh;
    if (!StoreBlock()) {
        block = previous;  // the shown criteria stays shown, nothing half-made
        return;
    }
    Refresh(owner, panel);
}

void SaveAs(IPMUnknown* owner, const IPanelControlData* panel) {
    SearchCriteriaEdit& block = SearchCriteriaBlock();
    PStr255 name{};
    // The current name is the proposal; confirming it unchanged stores over the same entry.
    CopyName(name, block.name);
    if (!AskName(name)) return;
    // Read only after the name is confirmed, so a cancelled name dialog leaves the block
    // untouched.
    ReadShown(panel);
    uint8_t previous[32];
    std::memcpy(previous, block.name, sizeof previous);
    CopyName(block.name, name);
    if (!StoreBlock()) {
        // Only the name goes back. The record already matches the widgets, which still show the
        // same values.
        std::memcpy(block.name, previous, sizeof previous);
        return;
    }
    Refresh(owner, panel);
}

void Delete(IPMUnknown* owner, const IPanelControlData* panel) {
    SearchCriteriaEdit& block = SearchCriteriaBlock();
    if (block.name[0] == 0) return;
    // The last criteria cannot be deleted, so the list keeps at least one entry.
    if (CountCriteria(InUse()) <= 1) {
        ShowErrorAlert(nullptr, 91);
        return;
    }
    PStr255 before{}, after{};
    GetMessagePStr(before, 12);
    GetMessagePStr(after, 13);
    PStr255 question{};
    for (const uint8_t* part : {static_cast<const uint8_t*>(before), static_cast<const uint8_t*>(block.name),
                                static_cast<const uint8_t*>(after)}) {
        // Each part is cut to the room left in the 255 bytes: after 250 bytes, only 5 of the next
        // part fit.
        const std::size_t n = std::min<std::size_t>(part[0], 255u - question[0]);
        std::memcpy(question + 1 + question[0], part + 1, n);
        question[0] = static_cast<uint8_t>(question[0] + n);
    }
    if (!AskAbortOrContinue(question, true, 2)) return;
    block.action = kEditDelete;
    block.result = 0;
    const int16_t status = EditCurrentSearchCriteria(&block, 0);
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
    EngineStatus = SaveRecordDefinitionSlug(EngineStatus);
    // Cleared so that Show falls back to the first entry if no neighbour is found below.
    std::memset(block.name, 0, sizeof block.name);
    BNXListBoxHelper list = List(owner);
    const int32_t selected = list.GetSelectedIndex();
    if (selected >= 0) {
        // The list still shows the deleted entry, so its neighbour is found by position, the next
        // one first. With three entries, position 0 leads to 1 and position 2 back to 1; a sole
        // entry gives -1. This has to happen before Refresh rebuilds the list.
        const int32_t next = selected + 1 < list.GetElementCount() ? selected + 1 : selected - 1;
        if (next >= 0) {
            PStr255 name{};
            CopyPMStringToPStr(list.GetElementText(kSearchCriteriaNameText, next), name, kNameBytes);
            CopyName(block.name, name);
        }
    }
    Refresh(owner, panel);
}

void ChooseEntry(IPMUnknown* owner, const IPanelControlData* panel) {
    BNXListBoxHelper list = List(owner);
    const int32_t selected = list.GetSelectedIndex();
    if (selected < 0) return;
    // Must come before the block gets its new name, or the values still in the widgets would be
    // stored under the entry just chosen.
    StoreShownCriteria(panel);
    PStr255 name{};
    CopyPMStringToPStr(list.GetElementText(kSearchCriteriaNameText, selected), name, kNameBytes);
    CopyName(SearchCriteriaBlock().name, name);
    Show(owner, panel);
}

// ORs the word in, so bits the opener has already set remain.
void Hand(int16_t word) {
    if (SearchCriteriaOpenerFlags) *SearchCriteriaOpenerFlags |= word;
}

constexpr WidgetID kButtons[] = {kSearchCriteriaSaveButton, kSearchCriteriaSaveAsButton, kSearchCriteriaDeleteButton,
                                 kSearchCriteriaNewButton};

// Attach and detach both use this list, so each box that is observed is also released.
std::vector<WidgetID> Boxes() {
    std::vector<WidgetID> boxes = {kSearchCriteriaPrefixBox, kSearchCriteriaSuffixBox};
    for (int i = 0; i < kFieldSearchSlots; ++i) boxes.push_back(FieldSearch(i).box);
    return boxes;
}

}  // namespace

// A null or empty name opens on the first entry of the list. The opener's pointer is dropped when
// the call returns, so flags has to live only that long.
void OpenSearchCriteriaDialog(const uint8_t* name, int16_t* flags) {
    SearchCriteriaEdit& block = SearchCriteriaBlock();
    block = SearchCriteriaEdit{};
    if (name) CopyName(block.name, name);
    SearchCriteriaOpenerFlags = flags;
    OpenPluginDialogEx(kSearchCriteriaDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    SearchCriteriaOpenerFlags = nullptr;
}

void VNCVSearchCriteriaDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    ChangeWord = 0;
    Fill(this, panel);
    Show(this, panel);
    CriteriaEnablingPass(panel);
}

void VNCVSearchCriteriaDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    StoreShownCriteria(panel);
    StoreDefinitionNameWithFrontDocument();
    Hand(ChangeWord);
}

// New, Save, Save As and Delete write at once, so the opener has to hear of their changes after
// Cancel too.
void VNCVSearchCriteriaDialogController::UserCancelled() { Hand(ChangeWord); }

void VNCVSearchCriteriaDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kSearchCriteriaList, IID_ILISTCONTROLDATA);
    for (WidgetID id : Boxes()) AttachToWidget(id, IID_ITRISTATECONTROLDATA);
    for (WidgetID id : kButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVSearchCriteriaDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kSearchCriteriaList, IID_ILISTCONTROLDATA);
    for (WidgetID id : Boxes()) DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
    for (WidgetID id : kButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVSearchCriteriaDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                              IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    // Buttons act only on this message, so other changes of their state do not run an action a
    // second time.
    const bool pressed = change == kTrueStateMessage;
    if (id == kSearchCriteriaList) {
        // With nothing selected there is no entry to switch to, and the shown criteria stays in
        // the block.
        if (List(this).GetSelectedIndex() < 0) return;
        ChooseEntry(this, panel);
    } else if (pressed && id == kSearchCriteriaSaveButton) {
        StoreShownCriteria(panel);
        ChangeWord = 1;
    } else if (pressed && id == kSearchCriteriaSaveAsButton) {
        SaveAs(this, panel);
    } else if (pressed && id == kSearchCriteriaDeleteButton) {
        Delete(this, panel);
    } else if (pressed && id == kSearchCriteriaNewButton) {
        New(this, panel);
    }
    // The check boxes have no branch of their own; a click on one takes effect here, by enabling
    // or disabling its widgets.
    CriteriaEnablingPass(panel);
}
