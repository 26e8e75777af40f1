/*
 * Edits the options of one link record: key type and text, shared flag, PDF export type and notes.
 * The opener points LinkOptionsEdit at the record; opening copies it into the widgets, and only OK
 * writes it back. Meanwhile the observer inserts phrases and field references into the notes and
 * refreshes which widgets are enabled. The opener learns of an OK through LinkOptionsOpenerFlag.
 */
#include "ui/links/LinkOptionsDialog.h"

#include <algorithm>
#include <string>

#include "IControlView.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "strings/PMStringConversions.h"
#include "ui/links/LinkEditDialogIDs.h"

// Borrowed from the opener and read again on OK, so it must stay valid while the dialog is open.
// When null, the dialog fills in no values and OK stores none.
ExtractionRecordEdit* LinkOptionsEdit = nullptr;
int16_t* LinkOptionsOpenerFlag = nullptr;

namespace {

// The popup entry is the index and the stored key type the value: entry 2 stands for type 3. Types
// 2 and 4 have no entry.
constexpr int16_t kLinkOptionsKeyTypes[] = {0, 1, 3, 5, 6};
constexpr int32_t kLinkOptionsPdfExportTypes = 3;
// The most that a Pascal string's single length byte can count.
constexpr int32_t kLinkOptionsMaxText = 255;
constexpr int16_t kLinkOptionsPriceMode = 1;

PMString LinkOptionsPStrText(const uint8_t* text) {
    PMString result;
    MakePMStringFromPStr(result, text, false);
    return result;
}

void FillLinkOptionsFieldRefs(const IPanelControlData* panel) {
    ClearDropDownList(panel, kLinkOptionsFieldRefPopup);
    // Entry 0 is a caption, not a link, so record i appears as entry i + 1.
    AddDropDownItemKey(panel, kLinkOptionsFieldRefPopup,
                       "0x1B9B00kVNCVVariableLinkOptionsPDFExportVariableLinkPopupItem1Key", 0, false);
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    for (int32_t i = 0; definition && i < kMaxExtractionRecords; ++i) {
        ExtractionRecord* record = nullptr;
        GetExtractionRecordAt(definition, i, &record, 0);
        if (!record) break;
        AddDropDownItemPStr(panel, kLinkOptionsFieldRefPopup, record->name, IStringListControlData::kEnd, false);
    }
    SelectDropDownItem(panel, kLinkOptionsFieldRefPopup, 0);
}

// Puts the chosen entry's text in place of the notes' selection (at the end
// when the selection lies beyond the text) and selects it.
void InsertIntoLinkNotes(const IPanelControlData* panel, WidgetID popup, int32_t entry) {
    PMString chosen;
    GetDropDownItemText(chosen, panel, popup, &entry);
    chosen.Translate();
    std::u16string inserted = chosen.UTF16();
    // Only a field becomes a reference; a phrase goes in as its translated text.
    if (popup == kLinkOptionsFieldRefPopup) inserted = u"<$" + inserted + u">";
    std::u16string notes = GetWidgetText(panel, kLinkOptionsNotes).UTF16();
    int32_t start = 0, end = 0;
    GetWidgetRange(panel, kLinkOptionsNotes, &start, &end);
    const int32_t size = static_cast<int32_t>(notes.size());
    // Sorted and clamped, since the range may be reversed or lie past the text; a range wholly
    // beyond the end becomes an insertion there.
    const int32_t from = std::clamp(std::min(start, end), 0, size);
    const int32_t to = std::clamp(std::max(start, end), 0, size);
    notes.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), inserted);
    SetWidgetTextTranslatable(panel, kLinkOptionsNotes, PMString(notes, PMString::kNoTranslate), false);
    // Selects just what was inserted. In "Price: XX" with 7 to 9 selected, the field Net gives
    // "Price: <$Net>" with 7 to 13 selected. Another pick would replace this selection, unless the
    // user moves it first.
    SetWidgetRange(panel, kLinkOptionsNotes, from, from + static_cast<int32_t>(inserted.size()));
    // Returns to the caption, so that the same entry can be picked again.
    SelectDropDownItem(panel, popup, 0);
}

}  // namespace

// An entry outside the table, such as a negative one for no selection, gives type 0. The 5 here
// and in the reverse lookup is the table's length and must grow with it.
int16_t LinkOptionsKeyTypeOfEntry(int32_t entry) {
    return entry >= 0 && entry < 5 ? kLinkOptionsKeyTypes[entry] : 0;
}

int32_t LinkOptionsEntryOfKeyType(int16_t keyType) {
    for (int32_t entry = 0; entry < 5; ++entry)
        if (kLinkOptionsKeyTypes[entry] == keyType) return entry;
    // A type without an entry is shown as entry 0.
    return 0;
}

// Works from the popups' current selections, not from the record, so it must run after they are
// set and again whenever one changes.
void UpdateLinkOptionsEnabling(const IPanelControlData* panel) {
    const int16_t keyType = LinkOptionsKeyTypeOfEntry(GetDropDownSelection(panel, kLinkOptionsMagicKeyPopup));
    if (ActiveModeWord == kLinkOptionsPriceMode) {
        // The key text is open for types 1, 3 and 6, and closed for 0 and 5.
        EnableWidget(panel, kLinkOptionsMagicKeyText, keyType != 0 && keyType != 5 ? 1 : 0);
        const int16_t shared = AppPrefs().tableTaggingEnabledAlso == 1 ? 1 : 0;
        EnableWidget(panel, kLinkOptionsSharedLabel, shared);
        EnableWidget(panel, kLinkOptionsShared, shared);
        // Notes and both insert popups are usable only with a PDF export type other than entry 0.
        const int16_t notes = GetDropDownSelection(panel, kLinkOptionsPdfExportPopup) > 0 ? 1 : 0;
        for (WidgetID id : {kLinkOptionsNotes, kLinkOptionsPhrasePopup, kLinkOptionsFieldRefPopup})
            EnableWidget(panel, id, notes);
    } else {
        // In every other mode three groups are switched off and the single widgets are left as
        // they are.
        EnableWidget(panel, kLinkOptionsMergeModeGroup, 0);
        EnableWidget(panel, kLinkOptionsPriceGroupA, 0);
        EnableWidget(panel, kLinkOptionsPriceGroupB, 0);
    }
}

void VNCVVariableLinkOptionsDialogController::InitializeDialogFields() {
    // Cleared before the panel check, so that a Cancel after this opening reports no change even
    // if the panel was missing.
    changed_ = 0;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    if (const ExtractionRecordEdit* edit = LinkOptionsEdit) {
        const ExtractionRecord& record = edit->record;
        SelectDropDownItem(panel, kLinkOptionsMagicKeyPopup, LinkOptionsEntryOfKeyType(record.magicKey[0]));
        SetWidgetTextTranslatable(panel, kLinkOptionsMagicKeyText, LinkOptionsPStrText(record.magicKeyText), false);
        SetWidgetOn(panel, kLinkOptionsShared, record.shared != 0);
        // A stored type outside 0 to 2 is shown as entry 0, which keeps the selection within the
        // popup.
        const int32_t pdf = record.pdfExportType >= 0 && record.pdfExportType < kLinkOptionsPdfExportTypes
                                ? record.pdfExportType
                                : 0;
        SelectDropDownItem(panel, kLinkOptionsPdfExportPopup, pdf);
        SetWidgetTextTranslatable(panel, kLinkOptionsNotes, LinkOptionsPStrText(record.notes), false);
    }
    SelectDropDownItem(panel, kLinkOptionsPhrasePopup, 0);
    FillLinkOptionsFieldRefs(panel);
    // Comes last because it reads the selections made above.
    UpdateLinkOptionsEnabling(panel);
}

void VNCVVariableLinkOptionsDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (ExtractionRecordEdit* edit = LinkOptionsEdit; edit && panel) {
        ExtractionRecord& record = edit->record;
        // Only the first element of magicKey is edited here; the dialog leaves the others alone.
        record.magicKey[0] = LinkOptionsKeyTypeOfEntry(GetDropDownSelection(panel, kLinkOptionsMagicKeyPopup));
        CopyPMStringToPStr(GetWidgetText(panel, kLinkOptionsMagicKeyText), record.magicKeyText, kLinkOptionsMaxText);
        record.shared = IsWidgetOn(panel, kLinkOptionsShared) ? 1 : 0;
        CopyPMStringToPStr(GetWidgetText(panel, kLinkOptionsNotes), record.notes, kLinkOptionsMaxText);
        const int32_t pdf = GetDropDownSelection(panel, kLinkOptionsPdfExportPopup);
        record.pdfExportType = static_cast<int16_t>(pdf >= 0 && pdf < kLinkOptionsPdfExportTypes ? pdf : 0);
    }
    // Set on each OK, without comparing old and new values.
    changed_ = 1;
    // Combined by OR, so that a change the opener noted earlier is not lost.
    if (LinkOptionsOpenerFlag) *LinkOptionsOpenerFlag |= changed_;
}

void VNCVVariableLinkOptionsDialogController::UserCancelled() {
    // changed_ is 0 unless an OK was applied since opening, so a plain Cancel leaves the opener's
    // flag as it was.
    if (LinkOptionsOpenerFlag) *LinkOptionsOpenerFlag |= changed_;
}

// Two popups insert into the notes; the other two and the checkbox are watched only to refresh the
// enabling. AutoDetach must release the same widgets with the same protocols.
void VNCVVariableLinkOptionsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : {kLinkOptionsMagicKeyPopup, kLinkOptionsPdfExportPopup, kLinkOptionsPhrasePopup,
                        kLinkOptionsFieldRefPopup})
        AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kLinkOptionsShared, IID_ITRISTATECONTROLDATA);
}

void VNCVVariableLinkOptionsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : {kLinkOptionsMagicKeyPopup, kLinkOptionsPdfExportPopup, kLinkOptionsPhrasePopup,
                        kLinkOptionsFieldRefPopup})
        DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kLinkOptionsShared, IID_ITRISTATECONTROLDATA);
}

void VNCVVariableLinkOptionsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                   IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    if (change == kPopupChangedMessage && (id == kLinkOptionsPhrasePopup || id == kLinkOptionsFieldRefPopup)) {
        // Entry 0 is skipped because the insertion itself sets the popup back to it, which may
        // notify again.
        const int32_t entry = GetDropDownSelection(panel, id);
        if (entry > 0) InsertIntoLinkNotes(panel, id, entry);
    }
    // Runs after every notification from a widget, whichever it was, so a new key type or export
    // type takes effect at once.
    UpdateLinkOptionsEnabling(panel);
}
