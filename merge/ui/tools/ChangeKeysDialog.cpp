/*
 * Asks for one new key and applies it to the links of the current selection. RunChangeKeysDialog
 * leaves the context in gChangeKeys, where the controller's methods pick it up, and clears it once
 * the modal call returns. Initialising classifies the selection into ChangeKeysScope, and the same
 * value later decides what Apply changes and which suite does the proofing. Validation lets only
 * keys of 1 to 64 characters through to Apply.
 */
#include "ui/tools/ChangeKeysDialog.h"

#include "GridArea.h"
#include "IActiveContext.h"
#include "IDialog.h"
#include "IEditBoxSelection.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "alerts/Alerts.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dates/Clock.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"

int16_t ChangeKeysScope = 1;

namespace {

constexpr RsrcID kChangeKeysDialogRsrcID{300};
constexpr WidgetID kChangeKeysKeyTitle{0x1B9D95};
constexpr WidgetID kChangeKeysKeyEdit{0x1B9D96};
constexpr WidgetID kChangeKeysScopeText{0x1B9D97};
constexpr WidgetID kChangeKeysProofBox{0x1B9D98};
constexpr int16_t kChangeKeysErrorKeyTooLong = 89;

// Carries the context to the controller and the outcome back to RunChangeKeysDialog. There is one
// instance, so only one such dialog can be open at a time.
struct ChangeKeysSession {
    IActiveContext* context = nullptr;
    bool cancelled = true;
};
ChangeKeysSession gChangeKeys;

bool InCorvaneMode() { return ActiveModeWord == 0; }

// Scope 2 names the text selection and 3 the table selection; the remaining values take the frame
// text.
void ShowChangeKeysScope(const IPanelControlData* panel) {
    const char* key = ChangeKeysScope == 2   ? "0x1B9D00kVNCVChangeKeysScopeTextSelectionKey"
                      : ChangeKeysScope == 3 ? "0x1B9D00kVNCVChangeKeysScopeTableSelectionKey"
                                             : "0x1B9D00kVNCVChangeKeysScopeFrameSelectionKey";
    SetWidgetText(panel, kChangeKeysScopeText, PMString(key));
}

void SelectWholeKey(const IPanelControlData* panel) {
    if (auto selection = QueryWidgetData<IEditBoxSelection>(panel, kChangeKeysKeyEdit))
        selection->Select(0, IEditBoxSelection::kSelectAll);
}

// The proof of what the keys were changed on, by the scope.
void ProofChangedSelection(IActiveContext* context) {
    // An error already in EngineStatus, for example from changing the keys, prevents the proof.
    int16_t status = EngineStatus;
    if (status != 0) return;
    if (ChangeKeysScope == 2) {
        int32_t start = -1, length = -1;
        UIDRef story;
        GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
        PlaceholderKeyFlag = 1;
        status = ProofViaTextSuite(context, start, length, 0);
    } else if (ChangeKeysScope == 3) {
        GridArea area;
        GetTableCellRangeViaTableSuite(context, &area, 0);
        status = ProofViaTableSuite(context, area, 0);
    } else if (ChangeKeysScope == 5) {
        UIDList items;
        GetSelectedFramesViaFrameSuite(context, &items, 0);
        status = ApplyFrameSuiteOp15(context, items, 0);
    }
    // The first error wins: the proof's status is stored only if the calls above have not set
    // EngineStatus themselves.
    if (status != 0 && EngineStatus == 0) EngineStatus = status;
}

}  // namespace

bool RunChangeKeysDialog(IActiveContext* context) {
    // The session is queried only when the caller gave no context. `active` holds that reference
    // until the function returns, which keeps the raw pointer in gChangeKeys valid while the
    // dialog is open.
    InterfacePtr<IActiveContext> active(context ? nullptr : GetExecutionContextSession(), IID_IACTIVECONTEXT);
    if (!context) context = active.get();
    gChangeKeys.context = context;
    // Stays true if the dialog never gets as far as InitializeDialogFields, so a failed opening is
    // reported like a cancel.
    gChangeKeys.cancelled = true;
    IDialog* dialog = OpenPluginDialogAt(kChangeKeysDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    if (dialog) dialog->Release();
    gChangeKeys.context = nullptr;
    return !gChangeKeys.cancelled;
}

void VNCVChangeKeysDialogController::SetChangeKeysDialogTitle() {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    if (!dialog) return;
    dialog->SetTitle(PMString(InCorvaneMode() ? "0x1B9D00kVNCVChangeKeysDialogTitleKey"
                                              : "0x1B9D00kVNChangeKeysDialogTitleKey"));
}

void VNCVChangeKeysDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // From here on the dialog counts as confirmed unless UserCancelled sets the flag again.
    gChangeKeys.cancelled = false;
    SetChangeKeysDialogTitle();
    // Has to come before ShowChangeKeysScope below, which reads the scope. It is determined once
    // per opening and not again on Apply.
    ChangeKeysScope = GetSelectionSuiteKind(gChangeKeys.context);
    const char* titleKey =
        InCorvaneMode() ? "0x1B9D00kVNCVChangeKeysKeyFieldTitleKey" : "0x1B9D00kVNChangeKeysKeyFieldTitleKey";
    // Without a translation for the key, the field title is left as it stands rather than being
    // replaced.
    if (!TranslatedString(titleKey).IsEmpty()) SetWidgetText(panel, kChangeKeysKeyTitle, PMString(titleKey));
    SetWidgetText(panel, kChangeKeysKeyEdit, PMString());
    // The proof box is offered in mode 0 only. Its state is set in every mode because
    // ApplyDialogFields reads it back even when it is hidden.
    ShowWidget(panel, kChangeKeysProofBox, InCorvaneMode() ? 1 : 0);
    EnableWidget(panel, kChangeKeysProofBox, InCorvaneMode() ? 1 : 0);
    SetWidgetOn(panel, kChangeKeysProofBox, AppPrefs().proofAfterChangeKeys != 0);
    ShowChangeKeysScope(panel);
}

// Returns kInvalidWidgetID to accept the fields, or the key field's ID to keep the dialog open
// there. A key of 64 characters passes; one of 65 brings the alert and is selected whole, ready to
// be overtyped.
WidgetID VNCVChangeKeysDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const PMString key = GetWidgetText(panel, kChangeKeysKeyEdit);
    const int32_t length = key.CharCount();
    if (length >= 1 && length <= kChangeKeysMaxKeyLength) return kInvalidWidgetID;
    if (length > kChangeKeysMaxKeyLength) {
        ShowErrorAlert(nullptr, kChangeKeysErrorKeyTooLong);
        SelectWholeKey(panel);
        return kChangeKeysKeyEdit;
    }
    // An empty key: the hint shows in the field for half a second.
    SetWidgetText(panel, kChangeKeysKeyEdit, TranslatedString("0x1B9D00kVNCVChangeKeysSelectAKeyTextKey"));
    SelectWholeKey(panel);
    SysBeep(0);
    DelayTicks(30, nullptr);
    // The hint has to be taken out again, since it would otherwise be read as the key at the next
    // confirmation.
    SetWidgetText(panel, kChangeKeysKeyEdit, PMString());
    SelectWholeKey(panel);
    return kChangeKeysKeyEdit;
}

void VNCVChangeKeysDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // A Pascal string: the first byte holds the length, and up to 255 bytes of text follow.
    PStr255 key = {0};
    CopyPMStringToPStr(GetWidgetText(panel, kChangeKeysKeyEdit), key, 255);
    // Scope 1 has nothing to change, so both the key change and the proof are skipped, while the
    // proof setting is still saved.
    if (ChangeKeysScope != 1) ChangeKeysOfSelection(gChangeKeys.context, key);
    // In the Vendora mode the hidden box still shows the stored value, so
    // the byte goes back unchanged.
    const bool proof = IsWidgetOn(panel, kChangeKeysProofBox);
    AppPrefs().proofAfterChangeKeys = proof ? 1 : 0;
    WriteAppPrefs();
    // Proofing comes last, after the keys are changed and the preferences written, so the proof
    // works on the new keys.
    if (proof && ChangeKeysScope != 1) ProofChangedSelection(gChangeKeys.context);
}

void VNCVChangeKeysDialogController::UserCancelled() { gChangeKeys.cancelled = true; }

void VNCVChangeKeysDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (panel) ShowChangeKeysScope(panel);
}
