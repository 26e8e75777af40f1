/*
 * Settles what happens to missing links and shares the decision through one static record.
 * Starting a run resets the record; the first ask that needs the user stores the texts there and
 * opens a modal dialog. The dialog's controller reads the texts, and controller and observer write
 * the answer back, which later asks in the same run reuse.
 */
#include "engine/walk/MissingLinkAction.h"

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "PlugInRegistration.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"

namespace {

constexpr RsrcID kMissingLinkDialogRsrcID{280};
constexpr WidgetID kMissingLinkMessageWidgetID{0x1B9DC0};
constexpr WidgetID kMissingLinkButtons[3] = {WidgetID{0x1B9DC1}, WidgetID{0x1B9DC2}, WidgetID{0x1B9DC3}};
constexpr int32_t kPreviewOutputType = 0x20001;

// Byte 0 holds the length and the characters follow, so 3, 'a', 'b', 'c' gives abc; null gives an
// empty string. Translation is off because the text is data, not a string key.
PMString FromPStr(const uint8_t* text) {
    PMString out;
    if (text) out.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    out.SetTranslatable(false);
    return out;
}

int16_t ButtonAnswer(WidgetID id) {
    // The table position is the answer: index 0 gives 1 and index 2 gives 3, so the table order
    // must match the kMissingLink constants. 0 means some other widget.
    for (int16_t i = 0; i < 3; ++i)
        if (kMissingLinkButtons[i] == id) return static_cast<int16_t>(i + 1);
    return 0;
}

}  // namespace

MissingLinkQuestion& MissingLinkChoice() {
    static MissingLinkQuestion question;
    return question;
}

void BeginMissingLinkQuestion(uint8_t asking) {
    MissingLinkQuestion& q = MissingLinkChoice();
    q.asking = asking;
    q.answered = 0;
    q.dialogAnswer = 0;
}

int16_t AskMissingLinkAction(int16_t* answer, const uint8_t* dataText, const uint8_t* text) {
    MissingLinkQuestion& q = MissingLinkChoice();
    if (!q.asking) return 0;
    if (answer) *answer = kMissingLinkRemove;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // This path leaves `answered` clear, so the preferences are read afresh at the next call and
    // the dialog can still open later in the run.
    if (!prefs.askOnMissingLink || (prefs.outputTypeCode == kPreviewOutputType && prefs.printSimulation)) return 1;
    if (!q.answered) {
        q.dataText = FromPStr(dataText);
        q.pageText = FromPStr(text);
        q.dialogAnswer = 0;
        OpenPluginDialog(kMissingLinkDialogRsrcID, IDialog::kMovableModal, 0);
        // Set after a cancel too, so a dismissed dialog does not come back in this run; its stored
        // 0 turns into kMissingLinkReplace below.
        q.answered = 1;
    }
    if (answer)
        *answer = q.dialogAnswer == kMissingLinkKeep || q.dialogAnswer == kMissingLinkRemove ? q.dialogAnswer
                                                                                                 : kMissingLinkReplace;
    return 1;
}

void VNCVMissingLinkDialogController::InitializeDialogFields() {
    const MissingLinkQuestion& q = MissingLinkChoice();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PMString shown = q.dataText;
    // Data text Logo with page text 4 shows as Logo (4); without page text the brackets are left
    // out.
    if (!q.pageText.IsEmpty()) {
        shown.Append(PMString(" (", PMString::kNoTranslate));
        shown.Append(q.pageText);
        shown.Append(PMString(")", PMString::kNoTranslate));
    }
    shown.SetTranslatable(false);
    SetWidgetText(panel, kMissingLinkMessageWidgetID, shown);
}

// Return presses the default button, Remove.
void VNCVMissingLinkDialogController::ApplyDialogFields(WidgetID) {
    MissingLinkChoice().dialogAnswer = kMissingLinkRemove;
}

void VNCVMissingLinkDialogController::UserCancelled() { MissingLinkChoice().dialogAnswer = 0; }

void VNCVMissingLinkDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kMissingLinkButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVMissingLinkDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kMissingLinkButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVMissingLinkDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                           IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    if (change != kTrueStateMessage || protocol != ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    const int16_t number = view ? ButtonAnswer(view->GetWidgetID()) : 0;
    if (!dialog || number == 0) return;
    // The answer is stored before closing, so it is in place when AskMissingLinkAction reads it
    // after the modal call.
    MissingLinkChoice().dialogAnswer = number;
    dialog->Close();
}

REGISTER_IMPLEMENTATION(VNCVMissingLinkDialogController, 0x1B9C1C);
REGISTER_IMPLEMENTATION(VNCVMissingLinkDialogObserver, 0x1B9C1D);
