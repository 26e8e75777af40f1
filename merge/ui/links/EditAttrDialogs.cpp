/*
 * Runs two attribute editors through one shared controller and observer, with a constant kind
 * table supplying the widgets, texts, defaults block, record and cancel flag of each. A record
 * travels from the caller into the kind's global, from there into the controller's working lists,
 * and after OK back the same way. The widgets are read into the working lists by ReadBack, which
 * both validation and "set as default" use. Defaults change in a private preferences copy that
 * reaches the real preferences on OK.
 */
#include "ui/links/EditAttrDialogs.h"

#include <cstring>
#include <initializer_list>

#include "IControlView.h"
#include "IDialog.h"
#include "IDialogController.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"
#include "ui/links/LinkEditDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

struct EditAttrDialogKind {
    RsrcID view;
    std::size_t defaults;  // offset of the defaults block in the preferences
    WidgetID criterion, compareText, action, setDefault;
    std::initializer_list<int32_t> needText;  // criterion items that need a compare text
    const char* createTitle;
    const char* editTitle;
    const char* missingText;
    // A function instead of a pointer, so the record is built at its first use and not while the
    // kind tables are being initialized.
    AttrRecLists* (*record)();
    int16_t* cancelled;
};

int16_t ActionFrameEditCancelled = 0;
int16_t VarTableEditCancelled = 0;

// There is one record per kind for the whole program, so runs of the same editor must not nest.
ActionFrameAttrRec& ActionFrameEditRecord() {
    static ActionFrameAttrRec record;
    return record;
}
VarTableAttrRec& VarTableEditRecord() {
    static VarTableAttrRec record;
    return record;
}

namespace {

// The widget IDs follow the struct's order: criterion, compare text, action, set as default. Here
// criterion item 2, the popup's entry 1, needs a compare text.
const EditAttrDialogKind kActionFrameAttrKind{
    kActionFrameEditAttrDialogRsrcID,
    offsetof(VNCVAppPrefsRec, actionFrameDialogBlock),
    WidgetID{0x1DB44B}, WidgetID{0x1DB44C}, WidgetID{0x1DB44E}, WidgetID{0x1DB44F},
    {2},
    "0x1B9E00kVNCVActionFrameEditAttrCreateAttrDialogTitleKeyy",
    "0x1B9E00kVNCVActionFrameEditAttrEditAttrDialogTitleKeyy",
    "0x1B9E00kVNCVActionFrameEditAttrDialogMissingCompareStringMsgKey",
    [] { return static_cast<AttrRecLists*>(&ActionFrameEditRecord()); },
    &ActionFrameEditCancelled,
};

// Items 3 and 4, the popup's entries 2 and 3, need a compare text here.
const EditAttrDialogKind kVarTableAttrKind{
    kVarTableEditAttrDialogRsrcID,
    offsetof(VNCVAppPrefsRec, varTableDialogBlock),
    WidgetID{0x1DB441}, WidgetID{0x1DB442}, WidgetID{0x1DB444}, WidgetID{0x1DB445},
    {3, 4},
    "0x1B9E00kVNCVVarTableEditAttrCreateAttrDialogTitleKeyy",
    "0x1B9E00kVNCVVarTableEditAttrEditAttrDialogTitleKeyy",
    "0x1B9E00kVNCVVarTableEditAttrDialogMissingCompareStringMsgKey",
    [] { return static_cast<AttrRecLists*>(&VarTableEditRecord()); },
    &VarTableEditCancelled,
};

// The defaults block: criterion item, text, context, then the action's.
constexpr std::size_t kAttrTextSize = 1024;
// An entry takes 4 bytes of item, 1,024 of text and 4 of context, 1,032 in all, so the action
// starts right behind the criterion. These offsets are the layout of the stored preferences and
// must not shift.
constexpr std::size_t kAttrCriterionAt = 0, kAttrActionAt = 1032;

uint8_t* AttrDefaults(VNCVAppPrefsRec& prefs, const EditAttrDialogKind& kind) {
    return reinterpret_cast<uint8_t*>(&prefs) + kind.defaults;
}

AttrRecItem ReadAttrDefault(const uint8_t* at) {
    AttrRecItem item;
    std::memcpy(&item.item, at, 4);
    const char* text = reinterpret_cast<const char*>(at + 4);
    // The bounded length keeps a text without a terminating zero from running on into the context
    // bytes.
    item.arg.SetUTF8String(std::string_view(text, strnlen(text, kAttrTextSize)));
    item.arg.SetTranslatable(false);
    std::memcpy(&item.context, at + 4 + kAttrTextSize, 4);
    return item;
}

// The text cut to at most 1,023 bytes on a character boundary, then its
// terminating zero.
void WriteAttrDefault(uint8_t* at, const AttrRecItem& item) {
    std::memcpy(at, &item.item, 4);
    // Zero-filled because the whole buffer is copied: a shorter text then leaves no remains of a
    // longer earlier default.
    char text[kAttrTextSize] = {};
    CopyPMStringToCStrUTF8(item.arg, text, static_cast<int32_t>(kAttrTextSize));
    std::memcpy(at + 4, text, kAttrTextSize);
    std::memcpy(at + 4 + kAttrTextSize, &item.context, 4);
}

bool AttrNeedsText(const EditAttrDialogKind& kind, int32_t item) {
    for (int32_t needed : kind.needText)
        if (needed == item) return true;
    return false;
}

// Popup entries count from 0 and stored items from 1, so entry 2 is item 3.
int32_t AttrItemOfEntry(const IPanelControlData* panel, WidgetID id) { return GetDropDownSelection(panel, id) + 1; }

void UpdateAttrEnabling(const IPanelControlData* panel, const EditAttrDialogKind& kind) {
    EnableWidget(panel, kind.compareText, AttrNeedsText(kind, AttrItemOfEntry(panel, kind.criterion)) ? 1 : 0);
}

template <typename Record>
bool RunEditAttr(const EditAttrDialogKind& kind, Record& global, Record* record) {
    if (!record) return false;
    // The global must be filled before the dialog opens, because InitializeDialogFields reads it.
    global = *record;
    *kind.cancelled = 1;
    // The cancel flag is already 1 at this point and InitializeDialogFields clears it, so a dialog
    // that never gets that far counts as cancelled and the caller's record stays untouched.
    OpenPluginDialogEx(kind.view, IDialog::kMovableModal, 0, -1, -1, 0);
    if (*kind.cancelled != 0) return false;
    *record = global;
    return true;
}

}  // namespace

bool EditActionFrameAttrRecord(ActionFrameAttrRec* record) {
    return RunEditAttr(kActionFrameAttrKind, ActionFrameEditRecord(), record);
}
bool EditVarTableAttrRecord(VarTableAttrRec* record) { return RunEditAttr(kVarTableAttrKind, VarTableEditRecord(), record); }

EditAttrDialogControllerBase::EditAttrDialogControllerBase(IPMUnknown* boss, const EditAttrDialogKind& kind)
    : CDialogController(boss), kind_(kind), prefs_(NewPrefsCopy()) {}

void EditAttrDialogControllerBase::SetDialogTitle() {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    // Reads the status in the global record, not creating_, which is cleared as soon as defaults
    // are used.
    PMString title(kind_.record()->status != 0 ? kind_.createTitle : kind_.editTitle, PMString::kTranslateDuringCall);
    title.SetTranslatable(false);
    dialog->SetTitle(title);
}

void EditAttrDialogControllerBase::InitializeDialogFields() {
    // Refreshes the private copy, so a default stored in an earlier run that was cancelled does
    // not come back.
    if (prefs_) *prefs_ = AppPrefs();
    *kind_.cancelled = 0;
    SetDialogTitle();
    const AttrRecLists& record = *kind_.record();
    working_.criteria = record.criteria;
    working_.actions = record.actions;
    creating_ = record.status;
    fromDefaults_ = false;
    // A new record's lists are replaced by exactly one criterion and one action from the defaults.
    // Without a preferences copy they stay as the opener gave them.
    if (creating_ != 0 && prefs_) {
        const uint8_t* defaults = AttrDefaults(*prefs_, kind_);
        working_.criteria = {ReadAttrDefault(defaults + kAttrCriterionAt)};
        working_.actions = {ReadAttrDefault(defaults + kAttrActionAt)};
        fromDefaults_ = true;
        // ApplyDialogFields writes this value into the status, so a record that came in with -1
        // leaves with 0.
        creating_ = 0;
    }
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    if (!working_.criteria.empty()) {
        // Item 3 selects entry 2. An item of 0 would give entry -1, which is why the item > 0 test
        // is passed along.
        SelectDropDownItemEx(panel, kind_.criterion, working_.criteria[0].item - 1, working_.criteria[0].item > 0,
                             false);
        SetWidgetTextTranslatable(panel, kind_.compareText, working_.criteria[0].arg, false);
    }
    if (!working_.actions.empty())
        SelectDropDownItemEx(panel, kind_.action, working_.actions[0].item - 1, working_.actions[0].item > 0, false);
}

// Moves the shown choice into the working lists. kInvalidWidgetID means success; another ID names
// the widget that needs correcting.
WidgetID EditAttrDialogControllerBase::ReadBack() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return kInvalidWidgetID;
    if (!working_.criteria.empty()) {
        AttrRecItem& criterion = working_.criteria[0];
        const int32_t item = AttrItemOfEntry(panel, kind_.criterion);
        PMString text = GetWidgetText(panel, kind_.compareText);
        text.SetTranslatable(false);
        // Tested before anything is written, so a refused choice leaves the working lists as they
        // were. For a variable table, entry 2 gives item 3, and an empty text then raises the
        // alert and returns the compare text widget.
        if (AttrNeedsText(kind_, item) && text.IsEmpty()) {
            ShowErrorAlertCStr(kind_.missingText);
            return kind_.compareText;
        }
        criterion.item = item;
        // The text is stored even when the criterion needs none and its field is disabled.
        criterion.arg = text;
        if (fromDefaults_) criterion.context = 0;
    }
    if (!working_.actions.empty()) {
        AttrRecItem& action = working_.actions[0];
        action.item = AttrItemOfEntry(panel, kind_.action);
        // The defaults block can hold the text and context of an existing record's action, stored
        // by "set as default"; a new record must not inherit them.
        if (fromDefaults_) {
            action.arg = PMString();
            action.context = 0;
        }
    }
    creating_ = 0;
    return kInvalidWidgetID;
}

WidgetID EditAttrDialogControllerBase::ValidateDialogFields() { return ReadBack(); }

void EditAttrDialogControllerBase::StoreDefault() {
    // The shown choice has to pass the same check as on OK, so a default that lacks its compare
    // text is never stored.
    if (ReadBack() != kInvalidWidgetID || !prefs_) return;
    uint8_t* defaults = AttrDefaults(*prefs_, kind_);
    // An empty list leaves the stored default of that part unchanged.
    if (!working_.criteria.empty()) WriteAttrDefault(defaults + kAttrCriterionAt, working_.criteria[0]);
    if (!working_.actions.empty()) WriteAttrDefault(defaults + kAttrActionAt, working_.actions[0]);
}

void EditAttrDialogControllerBase::ApplyDialogFields(WidgetID) {
    AttrRecLists& record = *kind_.record();
    // The record is written before the preferences are looked at, so the edit is kept even when
    // there is no preferences copy.
    record.status = creating_;
    record.criteria = working_.criteria;
    record.actions = working_.actions;
    if (!prefs_) return;
    // Replaces the whole preferences record, not just the defaults block, so nothing else may
    // change AppPrefs() while the dialog is open.
    AppPrefs() = *prefs_;
    WriteAppPrefs();
}

// Undoes the clearing done at opening, which makes RunEditAttr return false without copying the
// global back.
void EditAttrDialogControllerBase::UserCancelled() { *kind_.cancelled = 1; }

// Controller and observer of one dialog must be given the same kind, or they would address
// different widgets.
VNCVActionFrameEditAttrDialogController::VNCVActionFrameEditAttrDialogController(IPMUnknown* boss)
    : EditAttrDialogControllerBase(boss, kActionFrameAttrKind) {}
VNCVVarTableEditAttrDialogController::VNCVVarTableEditAttrDialogController(IPMUnknown* boss)
    : EditAttrDialogControllerBase(boss, kVarTableAttrKind) {}

EditAttrDialogObserverBase::EditAttrDialogObserverBase(IPMUnknown* boss, const EditAttrDialogKind& kind)
    : CDialogObserver(boss), kind_(kind) {}

void EditAttrDialogObserverBase::AutoAttach() {
    CDialogObserver::AutoAttach();
    // The popups report through their string list data and the button through its boolean data;
    // AutoDetach must name the same pairs. The compare text is not observed, as it is read when
    // needed.
    AttachToWidget(kind_.criterion, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kind_.action, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kind_.setDefault, IID_IBOOLEANCONTROLDATA);
}

void EditAttrDialogObserverBase::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kind_.criterion, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kind_.action, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kind_.setDefault, IID_IBOOLEANCONTROLDATA);
}

void EditAttrDialogObserverBase::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    // Acts on the button's true state alone, so other messages from it store nothing.
    if (change == kTrueStateMessage && view->GetWidgetID() == kind_.setDefault) {
        InterfacePtr<IDialogController> controller(this, IID_IDIALOGCONTROLLER);
        // StoreDefault belongs to the shared base and not to the general controller interface,
        // hence the cast.
        if (auto* editor = dynamic_cast<EditAttrDialogControllerBase*>(controller.get())) editor->StoreDefault();
    }
    // Runs after every change, whichever widget sent it, so the compare text field follows the
    // criterion popup.
    UpdateAttrEnabling(panel, kind_);
}

VNCVActionFrameEditAttrDialogObserver::VNCVActionFrameEditAttrDialogObserver(IPMUnknown* boss)
    : EditAttrDialogObserverBase(boss, kActionFrameAttrKind) {}
VNCVVarTableEditAttrDialogObserver::VNCVVarTableEditAttrDialogObserver(IPMUnknown* boss)
    : EditAttrDialogObserverBase(boss, kVarTableAttrKind) {}
