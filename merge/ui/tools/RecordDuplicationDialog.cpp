/*
 * Lets the user choose how many copies of each record the next output makes, and hands the choice
 * back through the file-wide gDuplicationChoice. Opening resets that choice to cancelled, the
 * controller fills the drop-down from the current record definition, and OK passes through
 * ValidateDialogFields before ApplyDialogFields writes both the choice and the preferences. The
 * drop-down index doubles as the mode: 0 is no duplication, 1 a fixed number, 3 and up a link.
 * Changes are collected in a private copy of the preferences, so Cancel leaves the live ones
 * alone.
 */
#include "ui/tools/RecordDuplicationDialog.h"

#include <new>

#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "docops/text/KeywordLinkNames.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/tools/ToolDialogIDs.h"

namespace {

constexpr int32_t kDuplicationFirstLinkItem = 3;  // after none, fixed copies and the divider
// Limits the record slots examined, not the links listed; slots that are empty or filtered out
// count too.
constexpr int32_t kDuplicationLinksLooked = 1500;

RecordDuplicationChoice gDuplicationChoice;

// Names are Pascal strings, so a first byte of 0 means an empty name. Keyword links and links with
// a data function are left out.
bool ListsAsDuplicationLink(const ExtractionRecord* record) {
    return record && record->name[0] != 0 && !IsKeywordLinkPString(record) && record->dataFunctionName[0] == 0;
}

void EnableCopiesField(const IPanelControlData* panel) {
    EnableWidget(panel, kRecordDuplicationCopiesEdit, GetDropDownSelection(panel, kRecordDuplicationPopup) == 1);
}

}  // namespace

RecordDuplicationChoice RunRecordDuplicationDialog() {
    // The default choice is cancelled, and only InitializeDialogFields clears that, so a dialog
    // that never opens reports a cancelled choice.
    gDuplicationChoice = RecordDuplicationChoice{};
    IDialog* dialog = OpenPluginDialogAt(kRecordDuplicationDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    if (dialog) dialog->Release();
    return gDuplicationChoice;
}

VNCVRecordDuplicationDialogController::VNCVRecordDuplicationDialogController(IPMUnknown* boss)
    : CDialogController(boss) {
    copy_ = new (std::nothrow) VNCVAppPrefsRec;
    if (!copy_) SysBeep(0);
}

VNCVRecordDuplicationDialogController::~VNCVRecordDuplicationDialogController() { delete copy_; }

void VNCVRecordDuplicationDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (copy_) *copy_ = AppPrefs();
    // Without a copy the live preferences are used directly, here and in ApplyDialogFields.
    const VNCVAppPrefsRec& prefs = copy_ ? *copy_ : AppPrefs();
    gDuplicationChoice.cancelled = false;

    // The two fixed items come with the resource; the rest is this
    // definition's.
    while (GetDropDownCount(panel, kRecordDuplicationPopup) > 2)
        RemoveDropDownItem(panel, kRecordDuplicationPopup, GetDropDownCount(panel, kRecordDuplicationPopup) - 1);
    // Must run before CurrentRecordDefinition is read, so the links offered belong to the
    // definition in use now.
    RefreshCurrentRecordDefinition();
    if (const RecordDefinition* definition = CurrentRecordDefinition) {
        AddDropDownItem(panel, kRecordDuplicationPopup, PMString("-", PMString::kNoTranslate), -1);
        // Index 2 is the divider just added behind the two fixed items; disabled, it cannot be
        // picked as a mode.
        EnableDropDownItem(panel, kRecordDuplicationPopup, 2, 0);
        for (int32_t i = 0; i < kDuplicationLinksLooked && i < kMaxExtractionRecords; ++i) {
            // Skipped slots leave no gap in the menu: if slots 0 and 2 hold usable links and slot
            // 1 a keyword link, the two links become items 3 and 4.
            const ExtractionRecord* record = definition->extractionRecords[i];
            if (ListsAsDuplicationLink(record)) AddDropDownItem(panel, kRecordDuplicationPopup, UntranslatedPStr(record->name), -1);
        }
    }

    const int32_t mode = prefs.duplicationCopiesSource;
    // Emptied first, so the field shows a number only when the fixed mode is restored below.
    SetWidgetText(panel, kRecordDuplicationCopiesEdit, PMString());
    if (mode > 1) {
        // A stored link is found by its name: the list may have changed.
        const PMString stored = UntranslatedPStr(prefs.recordDuplicationText);
        // Falls back to 0, no duplication, when the stored link is gone. A link stored as item 4
        // that now stands at 6 is found by name and selected at 6.
        int32_t found = 0;
        for (int32_t i = kDuplicationFirstLinkItem; !stored.IsEmpty() && i < GetDropDownCount(panel, kRecordDuplicationPopup); ++i) {
            PMString text;
            int32_t index = i;
            GetDropDownItemText(text, panel, kRecordDuplicationPopup, &index);
            if (text.Compare(true, stored) == 0) {
                found = i;
                break;
            }
        }
        SelectDropDownItem(panel, kRecordDuplicationPopup, found);
    } else {
        SelectDropDownItem(panel, kRecordDuplicationPopup, mode == 1 ? 1 : 0);
        if (mode == 1)
            SetWidgetText(panel, kRecordDuplicationCopiesEdit,
                          UntranslatedUTF8(std::to_string(prefs.duplicationFixedCopies)));
    }
    SetWidgetOn(panel, kRecordDuplicationBox, prefs.duplicateRecords != 0);
    EnableCopiesField(panel.get());
}

WidgetID VNCVRecordDuplicationDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Only the fixed number has something to check; kInvalidWidgetID means that the fields are
    // accepted.
    if (GetDropDownSelection(panel, kRecordDuplicationPopup) != 1) return kInvalidWidgetID;
    bool error = false;
    const int32_t copies = GetWidgetText(panel, kRecordDuplicationCopiesEdit).GetAsNumber(&error);
    // One copy would duplicate nothing, so 2 is the smallest number accepted. For 1, 0 or text
    // that is no number, the alert appears and the returned field keeps the dialog open.
    if (!error && copies > 1) return kInvalidWidgetID;
    ShowErrorAlertCStr("0x1B9E00kVNCVErrorRecordDuplicationDialogInvalidCopies");
    return kRecordDuplicationCopiesEdit;
}

void VNCVRecordDuplicationDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec& prefs = copy_ ? *copy_ : AppPrefs();
    const int32_t mode = GetDropDownSelection(panel, kRecordDuplicationPopup);
    prefs.duplicationCopiesSource = mode;
    gDuplicationChoice.linkName.Clear();
    // A drop-down without a selection gives a negative index, which is stored as 0 like the
    // explicit choice of no duplication.
    if (mode <= 0) {
        prefs.duplicationCopiesSource = 0;
        gDuplicationChoice.copiesPerRecord = 1;
    } else if (mode == 1) {
        // The error flag is not needed here because ValidateDialogFields has already accepted this
        // text as a number above 1.
        const int32_t copies = GetWidgetText(panel, kRecordDuplicationCopiesEdit).GetAsNumber();
        gDuplicationChoice.copiesPerRecord = copies;
        prefs.duplicationFixedCopies = copies;
    } else {
        PMString name;
        int32_t index = mode;
        GetDropDownItemText(name, panel, kRecordDuplicationPopup, &index);
        name.SetTranslatable(false);
        // A count of 0 tells the caller to take the number from the link named in linkName.
        gDuplicationChoice.copiesPerRecord = 0;
        gDuplicationChoice.linkName = name;
        // The name is what finds the link again at the next opening; the stored index then only
        // has to be above 1. A Pascal string holds at most 255 bytes.
        CopyPMStringToPStr(name, prefs.recordDuplicationText, 255);
    }
    prefs.duplicateRecords = IsWidgetOn(panel, kRecordDuplicationBox) ? 1 : 0;
    if (copy_) AppPrefs() = *copy_;
    WriteAppPrefs();
}

void VNCVRecordDuplicationDialogController::UserCancelled() { gDuplicationChoice.cancelled = true; }

void VNCVRecordDuplicationDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kRecordDuplicationPopup, IID_ISTRINGLISTCONTROLDATA);
}

void VNCVRecordDuplicationDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kRecordDuplicationPopup, IID_ISTRINGLISTCONTROLDATA);
}

// Reacts to every message without filtering, which is harmless because the field's state is simply
// worked out again from the drop-down.
void VNCVRecordDuplicationDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                 IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    EnableCopiesField(panel.get());
}
