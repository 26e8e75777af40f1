/*
 * Runs the batch dialog on a working copy of the preferences. OpenBatchProcessDialog makes the
 * copy, opens the dialog and frees the copy on return; meanwhile the controller and the observer
 * reach it through one static state, so only one such dialog can be open at a time. Initialising
 * reloads the copy from AppPrefs, the buttons pass it to further dialogs, and ApplyDialogFields
 * writes it back and marks the run as confirmed. The file list is not part of the copy: the batch
 * processor edits and counts it directly.
 */
#include "ui/merge/BatchProcessDialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "alerts/Alerts.h"
#include "batch/IBNXBatchProcessor.h"
#include "core/PlainFileName.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "alerts/MessageKeys.h"
#include "strings/PMStringConversions.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/ReportSetupDialog.h"
#include "ui/merge/StartDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

namespace {

constexpr PluginID kBatchClient{0x1B9B00};
constexpr int32_t kBatchListEmptyError = 78;
constexpr int32_t kBatchSuffixTooLongError = 77;
constexpr int32_t kBatchNeedsReportModeError = 84;
constexpr int32_t kBatchDocumentDefinitionText = 18;
constexpr std::size_t kBatchSuffixLimit = 7;
constexpr std::size_t kBatchDefinitionNameLimit = 33;

struct BatchDialogState {
    // Null while no dialog is open.
    std::unique_ptr<VNCVAppPrefsRec> work;
    // Starts as cancelled, so a dialog that closes without applying its fields counts as
    // cancelled.
    int16_t cancelled = 1;
};
BatchDialogState& OpenBatchDialog() {
    static BatchDialogState state;
    return state;
}

InterfacePtr<IBNXBatchProcessor> QueryBatchProcessorForDialog() {
    return InterfacePtr<IBNXBatchProcessor>(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
}
// A missing batch processor gives 0, which validation then treats like an empty list.
int32_t BatchFileCount() {
    int32_t count = 0;
    if (InterfacePtr<IBNXBatchProcessor> batch = QueryBatchProcessorForDialog()) batch->GetFileCount(kBatchClient, &count);
    return count;
}

// The length byte is capped by the field's size, so a damaged length cannot read past it: in an
// 8-byte field a length byte of 200 yields 7 characters.
std::string BatchPText(const uint8_t* text, std::size_t capacity) {
    return std::string(reinterpret_cast<const char*>(text + 1), std::min<std::size_t>(text[0], capacity - 1));
}
// Clears the whole field first, so no bytes of a longer earlier text remain. Longer text is cut:
// 10 characters into 8 bytes keep 7. The capacity may be at most 256, since the length must fit
// one byte.
void PutBatchPText(uint8_t* destination, std::size_t capacity, const std::string& text) {
    std::memset(destination, 0, capacity);
    destination[0] = static_cast<uint8_t>(std::min(text.size(), capacity - 1));
    std::memcpy(destination + 1, text.data(), destination[0]);
}
// The suffix as it is stored: platform bytes, one a character.
std::string BatchSuffixTextOf(const IPanelControlData* panel) {
    PStr255 text{};
    CopyPMStringToPStr(GetWidgetText(panel, kBatchSuffixText), text, 255);
    return BatchPText(text, sizeof text);
}

// Item 0 is the document's own definition, followed by the loaded ones. When the stored name
// matches none of them, item 0 stays chosen, and validation refuses that item later.
void FillBatchDefinitions(const IPanelControlData* panel, const VNCVAppPrefsRec& work) {
    ClearDropDownList(panel, kBatchDefinitionPopup);
    PStr255 own{};
    GetMessagePStr(own, kBatchDocumentDefinitionText);
    AddDropDownItemPStr(panel, kBatchDefinitionPopup, own, IStringListControlData::kEnd, false);
    const std::string ownText = BatchPText(own, sizeof own);
    const std::string stored = BatchPText(work.outputBaseName, sizeof work.outputBaseName);
    int32_t chosen = 0;
    // There is no count to loop to; the first index without a definition ends the list.
    for (int32_t i = 0;; ++i) {
        RecordDefinition* definition = nullptr;
        GetRecordDefinitionByIndex(i, &definition, 0);
        if (!definition) break;
        const std::string name = BatchPText(definition->name, 256);
        // A definition named like item 0 is left out, so that the same text does not appear twice.
        if (name == ownText) continue;
        AddDropDownItemPStr(panel, kBatchDefinitionPopup, definition->name, IStringListControlData::kEnd, false);
        // Taken from the list's count and not from `i`, because skipped definitions shift the two
        // apart. If definition 0 is skipped, definition 1 becomes item 1 and the count of 2 gives
        // 1.
        if (name == stored) chosen = GetDropDownCount(panel, kBatchDefinitionPopup) - 1;
    }
    SelectDropDownItem(panel, kBatchDefinitionPopup, chosen);
}

void RefreshBatchDialog(const IPanelControlData* panel) {
    const bool report = IsWidgetOn(panel, kBatchReportBox);
    const bool merge = IsWidgetOn(panel, kBatchMergeBox);
    // The suffix needs both boxes, so turning the merge off also disables the suffix while "save
    // new name" is still on.
    const bool suffix = merge && IsWidgetOn(panel, kBatchSaveNewNameBox);
    EnableWidget(panel, kBatchReportModeBox, report ? 1 : 0);
    EnableWidget(panel, kBatchReportButton, report ? 1 : 0);
    EnableWidget(panel, kBatchSaveNewNameBox, merge ? 1 : 0);
    EnableWidget(panel, kBatchSuffixLabel, suffix ? 1 : 0);
    EnableWidget(panel, kBatchSuffixText, suffix ? 1 : 0);
    SetWidgetTextTranslatable(panel, kBatchDocumentCount, UntranslatedPlatform(std::to_string(BatchFileCount())),
                              false);
}

// Returns the widget it was given, so that validation can show the message and name the field to
// go back to in one statement.
WidgetID RefuseBatch(WidgetID widget, int32_t error) {
    ShowErrorAlert(nullptr, error);
    return widget;
}

}  // namespace

bool OpenBatchProcessDialog() {
    BatchDialogState& state = OpenBatchDialog();
    state.work = NewPrefsCopy();
    if (!state.work) return false;
    state.cancelled = 1;
    const bool opened = OpenPluginDialog(kBatchProcessRsrcID, IDialog::kMovableModal, 0);
    state.work.reset();
    return opened && state.cancelled == 0;
}

void VNCVBatchProcessDialogController::InitializeDialogFields() {
    BatchDialogState& state = OpenBatchDialog();
    if (!state.work) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec& work = *state.work;
    // Copied afresh each time the fields are initialised, which also drops whatever the further
    // dialogs changed in the copy.
    work = AppPrefs();
    SetWidgetOn(panel, kBatchReportBox, work.proofOption != 0);
    SetWidgetOn(panel, kBatchReportModeBox, work.keepBatchReports != 0);
    SetWidgetOn(panel, kBatchMergeBox, work.mergeDocuments != 0);
    SetWidgetOn(panel, kBatchSaveNewNameBox, work.saveBatchCopies != 0);
    SetWidgetOn(panel, kBatchNoWindowsBox, work.processWithoutWindows != 0);
    SetWidgetOn(panel, kBatchRecordSourceBox, work.batchRecordSource != 0);
    FillBatchDefinitions(panel, work);
    SetWidgetTextTranslatable(panel, kBatchSuffixText, UntranslatedPlatform(BatchPText(work.batchSuffix, sizeof work.batchSuffix)),
                              false);
    // The end value lies far beyond any suffix that validation accepts, so the whole text is
    // selected, ready to be overtyped.
    if (IsWidgetOn(panel, kBatchSaveNewNameBox)) SetWidgetRange(panel, kBatchSuffixText, 0, 0x7FFF);
    RefreshBatchDialog(panel);
}

// Stops at the first failed test and returns the widget concerned; kInvalidWidgetID means that all
// tests passed. It changes no preferences.
WidgetID VNCVBatchProcessDialogController::ValidateDialogFields() {
    BatchDialogState& state = OpenBatchDialog();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const bool report = IsWidgetOn(panel, kBatchReportBox);
    // An empty file list is refused only when there is work to do on it; with report and merge
    // both off it passes.
    if (BatchFileCount() == 0 && (report || IsWidgetOn(panel, kBatchMergeBox)))
        return RefuseBatch(kBatchDocumentCount, kBatchListEmptyError);
    const std::string suffix = BatchSuffixTextOf(panel);
    // Seven characters pass and eight are refused.
    if (suffix.size() > kBatchSuffixLimit) return RefuseBatch(kBatchSuffixText, kBatchSuffixTooLongError);
    // The suffix becomes part of the saved copies' file names.
    PStr255 fragment{};
    PutBatchPText(fragment, sizeof fragment, suffix);
    if (!IsFileNameFragment(fragment)) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorBatchSuffixNotFileNameKey");
        return kBatchSuffixText;
    }
    // `reportUnassignedKeys` has no widget in this dialog, so it is read from the working copy,
    // which the report setup dialog is also given.
    if (report && !IsWidgetOn(panel, kBatchReportModeBox) && state.work && state.work->reportUnassignedKeys)
        return RefuseBatch(kBatchReportModeBox, kBatchNeedsReportModeError);
    // Covers both no selection (-1) and item 0, the document's own definition, which a batch run
    // cannot use.
    if (GetDropDownSelection(panel, kBatchDefinitionPopup) <= 0) {
        ShowErrorAlertCStr("0x1B9E00kVNCVErrorCantUseDocumentDDFForBatchProcessing");
        return kBatchDefinitionPopup;
    }
    return kInvalidWidgetID;
}

void VNCVBatchProcessDialogController::ApplyDialogFields(WidgetID) {
    BatchDialogState& state = OpenBatchDialog();
    if (!state.work) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec& work = *state.work;
    // Only state 2 counts as on and is stored as 2, so a mixed state is stored as off.
    // Initialising accepts any non-zero value.
    work.proofOption = static_cast<uint8_t>(GetWidgetState(panel, kBatchReportBox) == 2 ? 2 : 0);
    work.keepBatchReports = static_cast<int16_t>(GetWidgetState(panel, kBatchReportModeBox) == 2 ? 2 : 0);
    work.mergeDocuments = IsWidgetOn(panel, kBatchMergeBox) ? 1 : 0;
    const int32_t chosen = GetDropDownSelection(panel, kBatchDefinitionPopup);
    work.useDocumentNameForOutput = chosen <= 0 ? 1 : 0;
    PStr255 name{};
    GetDropDownItemPStr(panel, kBatchDefinitionPopup, std::max(0, chosen), name, sizeof name);
    PutBatchPText(work.outputBaseName, sizeof work.outputBaseName,
             BatchPText(name, sizeof name).substr(0, kBatchDefinitionNameLimit));
    work.saveBatchCopies = IsWidgetOn(panel, kBatchSaveNewNameBox) ? 1 : 0;
    PutBatchPText(work.batchSuffix, sizeof work.batchSuffix, BatchSuffixTextOf(panel));
    work.processWithoutWindows = IsWidgetOn(panel, kBatchNoWindowsBox) ? 1 : 0;
    work.batchRecordSource = IsWidgetOn(panel, kBatchRecordSourceBox) ? 1 : 0;
    // The whole record goes back, so changes that the further dialogs made in the copy are saved
    // together with these fields. WriteAppPrefs takes no record and must therefore come after the
    // assignment.
    AppPrefs() = work;
    WriteAppPrefs();
    state.cancelled = 0;
}

void VNCVBatchProcessDialogController::UserCancelled() { OpenBatchDialog().cancelled = 1; }

namespace {
// Buttons and boxes are kept apart because they are observed through different interfaces, boolean
// and tri-state.
constexpr WidgetID kBatchButtons[] = {kBatchDocumentsButton, kBatchReportButton, kBatchPrefsButton};
constexpr WidgetID kBatchBoxes[] = {kBatchReportBox, kBatchReportModeBox, kBatchMergeBox, kBatchSaveNewNameBox,
                                    kBatchNoWindowsBox, kBatchRecordSourceBox};
}  // namespace

void VNCVBatchProcessDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kBatchButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kBatchBoxes) AttachToWidget(id, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kBatchDefinitionPopup, IID_ISTRINGLISTCONTROLDATA);
}

// Must mirror AutoAttach widget by widget and interface by interface; a widget added to the arrays
// is covered in both.
void VNCVBatchProcessDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kBatchButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
    for (WidgetID id : kBatchBoxes) DetachFromWidget(id, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kBatchDefinitionPopup, IID_ISTRINGLISTCONTROLDATA);
}

void VNCVBatchProcessDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                            IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    BatchDialogState& state = OpenBatchDialog();
    if (!view || !panel || !state.work) return;
    const WidgetID id = view->GetWidgetID();
    // The buttons act on this message alone, so their return to the unpressed state does not open
    // a dialog again.
    const bool on = change == kTrueStateMessage;
    // Saving under a new name follows the merge box in both directions; the user can still turn it
    // off afterwards while the merge is on.
    if (id == kBatchMergeBox && (on || change == kFalseStateMessage)) {
        SetWidgetOn(panel, kBatchSaveNewNameBox, on);
    } else if (on && id == kBatchDocumentsButton) {
        if (InterfacePtr<IBNXBatchProcessor> batch = QueryBatchProcessorForDialog()) batch->EditFileList(kBatchClient);
    } else if (on && id == kBatchReportButton) {
        // The merge box is stored before the report setup opens, since that dialog receives the
        // copy and not this panel's widgets.
        state.work->mergeDocuments = IsWidgetOn(panel, kBatchMergeBox) ? 1 : 0;
        OpenReportSetupDialog(state.work.get());
    } else if (on && id == kBatchPrefsButton) {
        OpenMainPrefsOn(state.work.get());
    }
    // Runs after each handled message, so the document count is current once the file list has
    // been edited.
    RefreshBatchDialog(panel);
}
