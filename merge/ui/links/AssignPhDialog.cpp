/*
 * Runs the modal dialog that assigns a data link to the selection, or replaces or removes the link
 * found there. Opening reads the selection's kind, its target and its link into statics, and the
 * lists and fields are filled from those. Validation checks the key and stores the auxiliary keys;
 * applying builds a new link record from the widgets and passes it to the text, table or frame
 * suite. The observer keeps the enabling in step with the check boxes and handles removal. Since
 * these steps share the statics, the selection has to be read before anything else.
 */
#include "ui/links/AssignPhDialog.h"

#include <cstring>

#include "CAlert.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IEditBoxSelection.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "core/actions/SelectedItems.h"
#include "core/prefs/AppPrefs.h"
#include "dates/Clock.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrClean.h"

// Read afresh by ApReadSelection at each opening. The values 2, 3 and 5 pick the text, table and
// frame suites; with another value, such as this 1, nothing is looked up or applied.
int16_t AssignPhSelectionKind = 1;
// Cleared when the dialog is run and set by an assignment or a removal; RunAssignPhDialog returns
// it as its result.
int16_t AssignPhApplied = 0;
// Borrowed from the caller and set only while the dialog runs, so it must be tested for null
// before use.
int16_t* AssignPhOpenerFlag = nullptr;

// The link found at the selection. Its loadState tells whether there is one: 0 means found.
dbLinkRec& AssignPhLink() {
    static dbLinkRec link{};
    return link;
}

// One handle, made on first use and kept between runs. Both the link read and the link applied
// point at it, so storing new keys here changes the keys of both.
MemHandle& SharedAuxKeyHandle() {
    static MemHandle handle = nullptr;
    return handle;
}

namespace {

constexpr RsrcID kAssignPhDialogRsrcID{265};
constexpr WidgetID kApDefinitionName{0x1B9CD4}, kApKey{0x1B9CC9}, kApRecord{0x1B9CCB}, kApCriteriaOn{0x1B9CCC},
    kApCriteria{0x1B9CCD}, kApStyleOn{0x1B9CCE}, kApStyle{0x1B9CCF}, kApLock{0x1B9CD0}, kApLockIcon{0x1B9CD1},
    kApAm{0x1B9CD2}, kApChoice{0x1B9CD5}, kApNote1{0x1B9CD6}, kApAuxKeys{0x1B9CD7}, kApNote2{0x1B9CD9},
    kApNote3{0x1B9CDB}, kApRemove{0x1B9CC7};

constexpr int16_t kApText = 2, kApCells = 3, kApFrames = 5;
// Holds for the main key and for each auxiliary key: a length of 64 is accepted and 65 is refused.
constexpr int32_t kApMaxKey = 64;
constexpr int32_t kApKeyTooLongError = 89;
constexpr int32_t kApAuxKeyTooLongError = 304;
constexpr int32_t kApReplaceQuestion = 8;

// The selection's text range and the found link's range.
struct AssignPhTarget {
    int32_t start = -1, length = -1;
    UIDRef story;
    GridArea area;
    UIDList items;
    // Filled by the text and table lookups only; the frame lookup returns no range, so these stay
    // -1 there.
    int32_t foundStart = -1, foundLength = -1;
};

AssignPhTarget& ApTarget() {
    static AssignPhTarget target;
    return target;
}

// ApReadSelection presets loadState to -1, so a selection that was never looked up counts as
// having no link.
bool ApFound() { return AssignPhLink().loadState == 0; }

void ApRefillNames(const IPanelControlData* panel, WidgetID id, const std::vector<const uint8_t*>& names) {
    PStr255 remembered;
    // The choice has to be read before the list is cleared. If the remembered name is missing from
    // the new list, the first entry is selected.
    GetDropDownItemPStr(panel, id, -1, remembered, sizeof remembered);
    ClearDropDownList(panel, id);
    for (const uint8_t* name : names) AddDropDownItemPStr(panel, id, name, IStringListControlData::kEnd, false);
    if (SelectDropDownItemByPStr(panel, id, remembered, true) < 0) SelectDropDownItem(panel, id, 0);
}

void ApFillLists(const IPanelControlData* panel) {
    SetWidgetTextTranslatable(panel, kApDefinitionName, UntranslatedPStr(CurrentRecordDefinitionName), false);
    RecordDefinition* definition = nullptr;
    FindRecordDefinition(CurrentRecordDefinitionName, &definition, 0);
    // Without a definition the lists and their selections stay as they are.
    if (!definition) return;
    // These point at the names inside the definition's own records, not at copies, so the
    // definition must not change before the lists are refilled.
    std::vector<const uint8_t*> records, criteria, styles;
    const bool frames = AssignPhSelectionKind == kApFrames;
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        ExtractionRecord* record = nullptr;
        GetExtractionRecordAt(definition, i, &record, 0);
        // The first missing or unnamed slot ends the scan, here and in the two loops below, so an
        // entry after a gap isn't listed.
        if (!record || !record->name[0]) break;
        // Keeps type 1 for frames and every other type for the remaining kinds. With text
        // selected, type 1 gives true against false and is left out, while type 2 gives false
        // against false and is kept.
        if ((record->type == 1) == frames) records.push_back(record->name);
    }
    for (int32_t i = 0; i < kMaxSearchCriteria; ++i) {
        SearchCriteria* entry = nullptr;
        GetSearchCriteriaAt(definition, i, &entry, 0);
        if (!entry || !entry->name[0]) break;
        criteria.push_back(entry->name);
    }
    for (int32_t i = 0; i < kMaxStyleRecords; ++i) {
        StyleRecord* entry = nullptr;
        GetStyleRecordAt(definition, i, &entry, 0);
        if (!entry || !entry->name[0]) break;
        styles.push_back(entry->name);
    }
    ApRefillNames(panel, kApRecord, records);
    ApRefillNames(panel, kApCriteria, criteria);
    ApRefillNames(panel, kApStyle, styles);
    // The preference counts from 1 and the list from 0, so a stored 2 selects entry 1.
    SelectDropDownItem(panel, kApChoice, AppPrefs().assignKeyChoice - 1);
}

void ApReadSelection() {
    IActiveContext* context = ActionContext(nullptr);
    AssignPhSelectionKind = GetSelectionSuiteKind(context);
    AssignPhTarget& target = ApTarget();
    // The target and the link are both reset, so nothing from an earlier opening can pass for the
    // present selection.
    target = AssignPhTarget{};
    dbLinkRec& link = AssignPhLink();
    link = dbLinkRec{};
    link.loadState = -1;
    if (!SharedAuxKeyHandle()) SharedAuxKeyHandle() = NewHandleClear(0);
    // Resetting the record cleared its handle, so it is put back before the record goes to a
    // suite.
    link.auxKey = SharedAuxKeyHandle();
    switch (AssignPhSelectionKind) {
    case kApText:
        GetTextTargetViaTextSuite(context, &target.start, &target.length, &target.story, 0);
        EngineStatus = GetVarLinkViaTextSuite(context, target.start, target.length, &link, &target.foundStart,
                                              &target.foundLength, EngineStatus);
        break;
    case kApCells:
        GetTableCellRangeViaTableSuite(context, &target.area, 0);
        EngineStatus = GetVarLinkViaTableSuite(context, target.area, &link, &target.foundStart, &target.foundLength,
                                               EngineStatus);
        break;
    case kApFrames:
        GetSelectedFramesViaFrameSuite(context, &target.items, 0);
        EngineStatus = GetVarLinkViaFrameSuite(context, target.items, &link, EngineStatus);
        break;
    // No lookup is made, so loadState stays -1 and the dialog offers to assign.
    default:
        break;
    }
}

// An empty name keeps the current selection. A name that the list lacks is added, so a link can
// show a record that the current definition doesn't list.
void ApShowName(const IPanelControlData* panel, WidgetID id, const uint8_t* name) {
    if (!name[0]) return;
    uint8_t added = 0;
    SelectOrAddDropDownItemPStr(panel, id, name, false, &added);
}

void ApShowLink(const IPanelControlData* panel) {
    const dbLinkRec& link = AssignPhLink();
    SetWidgetTextTranslatable(panel, kApKey, UntranslatedPStr(link.key), false);
    ApShowName(panel, kApRecord, link.extractionRecord);
    ApShowName(panel, kApCriteria, link.searchCriteria);
    // The link has no separate flag for criteria or style: a name that isn't empty means the box
    // is on, and ApplyDialogFields writes it back the same way.
    SetWidgetOn(panel, kApCriteriaOn, link.searchCriteria[0] != 0);
    ApShowName(panel, kApStyle, link.styleRecord);
    SetWidgetOn(panel, kApStyleOn, link.styleRecord[0] != 0);
    SetWidgetOn(panel, kApLock, link.lk != 0);
    SetWidgetOn(panel, kApAm, link.am != 0);
    SetWidgetTextTranslatable(panel, kApNote1, UntranslatedPStr(link.note1), false);
    SetWidgetTextTranslatable(panel, kApNote2, UntranslatedPStr(link.note2), false);
    SetWidgetTextTranslatable(panel, kApNote3, UntranslatedPStr(link.note3), false);
    SetWidgetTextTranslatable(panel, kApAuxKeys, JoinAuxKeys(link.auxKey), false);
}

// Works everything out from the widgets, the preferences and the link found, and keeps no state of
// its own, so it can be run again after any change.
void ApUpdateEnabling(const IPanelControlData* panel) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    SetWidgetTextTranslatable(panel, kOKButtonWidgetID,
                              PMString(ApFound() ? "0x1B9C00kVNCVAssignPhReplaceButtonTitleKey"
                                                 : "0x1B9C00kVNCVAssignPhAssignButtonTitleKey"),
                              true);
    EnableWidget(panel, kApRemove, ApFound() ? 1 : 0);
    EnableWidget(panel, kApCriteria, IsWidgetOn(panel, kApCriteriaOn) ? 1 : 0);
    EnableWidget(panel, kApStyle, IsWidgetOn(panel, kApStyleOn) ? 1 : 0);
    SetWidgetRsrcID(panel, kApLockIcon, RsrcID{IsWidgetOn(panel, kApLock) ? 20109u : 20111u});
    EnableWidget(panel, kApAm, prefs.tableTaggingEnabledAlso == 1 ? 1 : 0);
    // Made to count from 1 like the preference: entry 0 shows the first note, entry 1 shows the
    // auxiliary keys, and a selection of -1 gives 0 and hides both.
    const int32_t choice = GetDropDownSelection(panel, kApChoice) + 1;
    ShowWidget(panel, kApNote1, choice == 1 ? 1 : 0);
    ShowWidget(panel, kApAuxKeys, choice == 2 ? 1 : 0);
    EnableDropDownItem(panel, kApChoice, 1, prefs.tableTaggingEnabled || prefs.tableTaggingEnabledAlso);
}

// The auxiliary keys into the shared handle; on a failure the user is told
// and the offending key selected. False then.
bool ApStoreAuxKeys(const IPanelControlData* panel) {
    // The handle may still be null when the attempt in ApReadSelection failed, so it is tried once
    // more before giving up.
    if (!SharedAuxKeyHandle()) SharedAuxKeyHandle() = NewHandleClear(0);
    if (!SharedAuxKeyHandle()) {
        CAlert::Beep();  // nowhere to keep the keys
        return false;
    }
    int32_t start = 0, end = 0;
    if (ParseAuxKeys(GetWidgetText(panel, kApAuxKeys), SharedAuxKeyHandle(), &start, &end)) return true;
    ShowErrorAlert(nullptr, kApAuxKeyTooLongError);
    // The offsets count from the start of the field's text, so the selection covers just the key
    // that is too long.
    SetWidgetRange(panel, kApAuxKeys, start, end);
    return false;
}

// The key as typed, trimmed unless frames are selected (and when the
// preference asks for it); `trimmed` tells whether something was cut.
void ApReadKey(const IPanelControlData* panel, PStr255 key, bool* trimmed) {
    CopyPMStringToPStr(GetWidgetText(panel, kApKey), key, kPStrMaxLength);
    *trimmed = false;
    // Byte 3133 of the preferences: trim white space from keys.
    if (AppPrefs().priceModeLinks && AssignPhSelectionKind != kApFrames) {
        // Trimming can only shorten the key, so comparing the length bytes is enough to tell
        // whether something was cut.
        const uint8_t before = key[0];
        TrimPStr(key);
        *trimmed = key[0] != before;
    }
}

// Shows the hint in the key field for 30 ticks, then empties the field for typing. The ID returned
// is handed on by ValidateDialogFields as the field to correct.
WidgetID ApKeyHint(const IPanelControlData* panel) {
    SetWidgetTextTranslatable(panel, kApKey, PMString("0x1B9C00kVNCVAssignPhSelectAKeyTextKey"), true);
    SetWidgetRange(panel, kApKey, 0, IEditBoxSelection::kSelectAll);
    CAlert::Beep();
    DelayTicks(30, nullptr);
    SetWidgetTextTranslatable(panel, kApKey, PMString(), false);
    return kApKey;
}

// 32 is the size of the buffer, length byte included, so the field passed in must have at least
// that much room.
void ApSetName(const IPanelControlData* panel, WidgetID id, uint8_t* name) {
    GetDropDownSelectionPStr(panel, id, -1, name, 32);
}

// Writes up to 255 bytes after the length byte, so the field passed in needs 256.
void ApSetText(const IPanelControlData* panel, WidgetID id, uint8_t* text) {
    CopyPMStringToPStr(GetWidgetText(panel, id), text, 255);
}

void ApNoteApplied() {
    AssignPhApplied = 1;
    // Combined with OR so that a flag the opener had already set from an earlier run is kept.
    if (AssignPhOpenerFlag) *AssignPhOpenerFlag |= AssignPhApplied;
}

void ApRemoveLinks(IDialog* dialog) {
    IActiveContext* context = ActionContext(nullptr);
    const AssignPhTarget& target = ApTarget();
    switch (AssignPhSelectionKind) {
    case kApText: EngineStatus = ApplyTextSuiteOp17Or11(context, target.start, target.length, EngineStatus); break;
    case kApCells: EngineStatus = ApplyTableSuiteOp10(context, target.area, EngineStatus); break;
    case kApFrames: EngineStatus = ApplyFrameSuiteOp12(context, target.items, EngineStatus); break;
    default: break;
    }
    ApNoteApplied();
    // Closing through Cancel keeps the fields from being applied, which would assign a link again
    // right after the removal.
    if (dialog) dialog->Cancel();
}

}  // namespace

// Packs each key as a length byte followed by its characters, without the blanks around it: "A1,
// B22" becomes 2 A 1 3 B 2 2, seven bytes. The handle is written only after the whole text has
// passed, so a key that is too long leaves the old keys in place.
bool ParseAuxKeys(const PMString& text, MemHandle handle, int32_t* badStart, int32_t* badEnd) {
    const std::u16string& all = text.UTF16();
    std::vector<uint8_t> packed;
    std::size_t from = 0;
    // The last piece sets from to one past the size, which ends the loop. Empty text makes one
    // pass and yields no keys.
    while (from <= all.size()) {
        std::size_t to = all.find(u',', from);
        if (to == std::u16string::npos) to = all.size();
        std::size_t first = from, last = to;
        while (first < last && (all[first] == u' ' || all[first] == u'\t')) ++first;
        while (last > first && (all[last - 1] == u' ' || all[last - 1] == u'\t')) --last;
        if (last - first > static_cast<std::size_t>(kApMaxKey)) {
            // Measured after the blanks are skipped, so the offsets mark the key itself and not
            // the spaces beside it.
            if (badStart) *badStart = static_cast<int32_t>(first);
            if (badEnd) *badEnd = static_cast<int32_t>(last);
            return false;
        }
        // Empty pieces are dropped, so "A,,B" gives two keys. A zero length byte in the packed
        // data would make JoinAuxKeys stop there.
        if (last > first) {
            PStr255 key;
            CopyPMStringToPStr(PMString(all.substr(first, last - first), PMString::kNoTranslate), key, kApMaxKey);
            packed.insert(packed.end(), key, key + key[0] + 1);
        }
        from = to + 1;
    }
    // With a null handle the text is only checked.
    if (!handle) return true;
    SetHandleSize(handle, static_cast<int32_t>(packed.size()));
    // The size is read back because a resize can fail, and copying into a smaller block would
    // overrun it. The handle is dereferenced only now, as resizing may move the block.
    if (!packed.empty() && GetHandleSize(handle) == static_cast<int32_t>(packed.size()))
        std::memcpy(*handle, packed.data(), packed.size());
    return true;
}

// Reverses ParseAuxKeys: the seven bytes of its example give "A1, B22" again. The space after each
// comma is cut off when the text is next parsed.
PMString JoinAuxKeys(MemHandle handle) {
    std::u16string joined;
    const int32_t size = handle ? GetHandleSize(handle) : 0;
    const uint8_t* bytes = size > 0 ? reinterpret_cast<const uint8_t*>(*handle) : nullptr;
    for (int32_t at = 0; bytes && at < size;) {
        const int32_t length = bytes[at];
        // Stops at a zero length or at a key that would run past the end, such as a length of 5
        // with 3 bytes left, so nothing outside the block is read.
        if (length == 0 || at + 1 + length > size) break;
        PStr255 key;
        std::memcpy(key, bytes + at, static_cast<std::size_t>(length) + 1);
        if (!joined.empty()) joined += u", ";
        joined += UntranslatedPStr(key).UTF16();
        at += 1 + length;
    }
    return PMString(joined, PMString::kNoTranslate);
}

bool RunAssignPhDialog(int16_t* openerFlag) {
    AssignPhOpenerFlag = openerFlag;
    AssignPhApplied = 0;
    // The dialog is modal, so the result below is read after it has closed and the opener's
    // pointer can then be dropped.
    OpenPluginDialogEx(kAssignPhDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    AssignPhOpenerFlag = nullptr;
    return AssignPhApplied != 0;
}

void VNCVAssignPhDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    // The order counts: the lists are filtered by the selection kind, the link's names are
    // selected in the filled lists, and the enabling reads the check boxes that the link has set.
    ApReadSelection();
    ApFillLists(panel);
    if (ApFound()) ApShowLink(panel);
    ApUpdateEnabling(panel);
}

// Returns the widget to correct, or kInvalidWidgetID when the fields may be applied.
WidgetID VNCVAssignPhDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return kInvalidWidgetID;
    // The question comes up only when a link would be replaced and the preference asks for it.
    // Declining returns the key field, so nothing is applied.
    if (ApFound() && AppPrefs().confirmLinkAssign) {
        PStr255 question;
        GetMessagePStr(question, kApReplaceQuestion);
        if (!AskAbortOrContinue(question, true, 2)) return kApKey;
    }
    PStr255 key;
    CopyPMStringToPStr(GetWidgetText(panel, kApKey), key, kPStrMaxLength);
    if (key[0] == 0) return ApKeyHint(panel);
    // The length is checked before trimming, so blanks around the key count towards the 64.
    if (key[0] > kApMaxKey) {
        ShowErrorAlert(nullptr, kApKeyTooLongError);
        SetWidgetRange(panel, kApKey, 0, IEditBoxSelection::kSelectAll);
        return kApKey;
    }
    bool trimmed = false;
    ApReadKey(panel, key, &trimmed);
    if (trimmed) {
        // The trimmed key is written back so that the user sees what will be assigned. A key of
        // nothing but blanks ends up empty here and gets the hint after all.
        SetWidgetTextTranslatable(panel, kApKey, UntranslatedPStr(key), false);
        SetWidgetRange(panel, kApKey, 0, IEditBoxSelection::kSelectAll);
        if (key[0] == 0) return ApKeyHint(panel);
    }
    // Comes last because it overwrites the shared keys, which should happen only once the main key
    // has passed.
    if (!ApStoreAuxKeys(panel)) return kApAuxKeys;
    return kInvalidWidgetID;
}

void VNCVAssignPhDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    // Starts from an empty record, not from the link found, so a box that is off leaves its name
    // empty and no old value is carried over.
    dbLinkRec link{};
    link.creatorWord = 6;
    link.kind = 0;
    PStr255 key;
    bool trimmed = false;
    ApReadKey(panel, key, &trimmed);
    std::memcpy(link.key, key, static_cast<std::size_t>(std::min<int32_t>(key[0], kApMaxKey)) + 1);
    // The length byte copied above may exceed the limit, so it is set again: a key of 70 copies 64
    // characters and has its length changed from 70 to 64.
    link.key[0] = static_cast<uint8_t>(std::min<int32_t>(key[0], kApMaxKey));
    ApSetName(panel, kApRecord, link.extractionRecord);
    if (IsWidgetOn(panel, kApCriteriaOn)) ApSetName(panel, kApCriteria, link.searchCriteria);
    if (IsWidgetOn(panel, kApStyleOn)) ApSetName(panel, kApStyle, link.styleRecord);
    link.lk = IsWidgetOn(panel, kApLock) ? 1 : 0;
    link.am = IsWidgetOn(panel, kApAm) ? 1 : 0;
    ApSetText(panel, kApNote1, link.note1);
    ApSetText(panel, kApNote2, link.note2);
    ApSetText(panel, kApNote3, link.note3);
    // Validation has already refused keys that are too long, so no positions are asked for.
    ParseAuxKeys(GetWidgetText(panel, kApAuxKeys), SharedAuxKeyHandle(), nullptr, nullptr);
    link.auxKey = SharedAuxKeyHandle();

    IActiveContext* context = ActionContext(nullptr);
    AssignPhTarget& target = ApTarget();
    switch (AssignPhSelectionKind) {
    case kApText: {
        // With the insertion point at 12, length 0, in a link found at 10 with length 8, the range
        // becomes 10 and 8.
        int32_t start = target.start, length = target.length;
        // At a bare insertion point inside the link found, that link is replaced.
        if (length <= 0 && ApFound() && target.foundStart >= 0 && target.foundLength > 0)
            start = target.foundStart, length = target.foundLength;
        int32_t outStart = -1, outLength = -1;
        EngineStatus =
            ApplyVarLinkViaTextSuite(context, start, length, nullptr, &link, &outStart, &outLength, EngineStatus);
        // Applying can change the text and its length, so the target is read again for any later
        // use.
        GetTextTargetViaTextSuite(context, &target.start, &target.length, &target.story, 0);
        break;
    }
    case kApCells: {
        int32_t firstStart = -1, firstLength = -1;
        EngineStatus = ApplyVarLinkViaTableSuite(context, target.area, &link, &firstStart, &firstLength, EngineStatus);
        break;
    }
    case kApFrames: EngineStatus = ApplyVarLinkViaFrameSuite(context, target.items, &link, EngineStatus); break;
    // Leaves without noting anything as applied, so RunAssignPhDialog returns false.
    default: return;
    }
    ApNoteApplied();
}

void VNCVAssignPhDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    // These boxes are watched because ApUpdateEnabling reads them. kApAm isn't, since nothing else
    // depends on its state.
    for (WidgetID id : {kApCriteriaOn, kApStyleOn, kApLock}) AttachToWidget(id, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kApChoice, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kApRemove, IID_IBOOLEANCONTROLDATA);
}

void VNCVAssignPhDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    // Must name the same widgets and protocols as AutoAttach, or one of them would stay attached.
    for (WidgetID id : {kApCriteriaOn, kApStyleOn, kApLock}) DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kApChoice, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kApRemove, IID_IBOOLEANCONTROLDATA);
}

void VNCVAssignPhDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    if (id == kApRemove && change == kTrueStateMessage) {
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        ApRemoveLinks(dialog.get());
        // The dialog has just been cancelled, so its widgets aren't updated any more.
        return;
    }
    if (id == kApChoice && change == kPopupChangedMessage) {
        const int32_t entry = GetDropDownSelection(panel, kApChoice);
        // Entry 0 hides the auxiliary keys, so they are checked and stored first. On a failure
        // entry 1 is selected again, which keeps the field with the offending key in view, and the
        // preference isn't written.
        if (entry == 0 && !ApStoreAuxKeys(panel)) {
            SelectDropDownItem(panel, kApChoice, 1);
        } else if (entry >= 0) {
            // Saved as soon as the choice is made, counting from 1, so it holds even if the dialog
            // is then cancelled.
            AppPrefs().assignKeyChoice = static_cast<int16_t>(entry + 1);
            WriteAppPrefs();
        }
    }
    // Check box changes need no branch of their own: they come straight here, where the new states
    // are read from the widgets.
    ApUpdateEnabling(panel);
}
