/*
 * Shows the asset-use rows in a modal dialog and can run a whole preflight pass that ends in it.
 * RunPreflightReportPass sets up the merge state and steps the output run; the end of that run
 * calls RunPreflightReportDialog, which opens the dialog and keeps its answer in gPreflightPass
 * for the pass to return. The controller and observer share one list helper whose row tags carry
 * asset indexes, so the details and refills work from the asset lists rather than from the visible
 * text. FillPreflightList rebuilds the rows and must be followed by UpdatePreflightButtons, which
 * sets the buttons and the details.
 */
#include "ui/reports/PreflightReportDialog.h"

#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/ProgressWindow.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/OutputTypes.h"
#include "engine/run/output/OutputRun.h"
#include "engine/state/VNCVMergeState.h"
#include "strings/PMStringConversions.h"
#include "dialogs/WidgetValues.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/state/RecordStepping.h"
#include "files/KVTFileSaveChooser.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/MergeTextUtilities.h"
#include "reports/assets/AssetCollection.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetUseList.h"
#include "reports/preflight/PreflightInfo.h"
#include "reports/preflight/PreflightReport.h"
#include "ui/reports/ReportDialogIDs.h"

// Set by OpenPreflightReportDialog before the dialog exists, since InitializeDialogFields reads it
// to choose the buttons.
uint8_t PreflightReportMode = 0;
uint8_t PreflightReportCancelled = 0;

namespace {

constexpr uint32_t kPreflightDialogPluginID = 0x1B9B00;

// The preflight run before a merge while it runs.
struct PreflightPassState {
    // Tells RunPreflightReportDialog that the run belongs to RunPreflightReportPass, and blocks a
    // second pass inside the first.
    bool running = false;
    // Separates a dialog that was closed from a run that stopped before opening one; only in the
    // first case does the cancelled flag count.
    bool dialogShown = false;
    uint8_t cancelled = 0;
    PMString loadingText;
};
PreflightPassState gPreflightPass;

// The run's progress texts; the callers' own, else the standard ones.
void ShowPreflightPassText(const PMString& text, const char* standardKey) {
    PStr255 shown = {0};
    CopyPMStringToPStr(text.IsEmpty() ? PMString(standardKey, PMString::kTranslateDuringCall) : text, shown, 255);
    ShowProgressWindow(shown, 0, 1, 0, 0, 0);
}
constexpr WidgetID kPreflightButtons[] = {kPreflightSaveButton, kPreflightCollectButton, kPreflightStoreButton,
                                          kPreflightVerifyButton};

// The open dialog's list helper: it keeps the elements' tags (their asset
// indexes), so it lives from initialising to closing.
std::unique_ptr<BNXListBoxHelper> gPreflightListHelper;

// Creates the helper on first use and then returns the same one, ignoring the owner given later. A
// new dialog must therefore reset it first, or it would work with the previous dialog's owner.
BNXListBoxHelper& PreflightList(IPMUnknown* owner) {
    if (!gPreflightListHelper)
        gPreflightListHelper = std::make_unique<BNXListBoxHelper>(owner, kPreflightDialogPluginID,
                                                                  kPreflightList.Get(), kPreflightListElement.Get());
    return *gPreflightListHelper;
}

// Translates the key at once and then marks the result as not translatable, so the finished text
// is not looked up again as a key.
PMString PreflightDialogText(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.SetTranslatable(false);
    return text;
}

PMString PreflightPlain(const std::string& utf8) {
    return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate);
}

// Takes what follows the last slash: "/art/logo.eps" gives "logo.eps". A path without a slash
// comes back whole.
PMString PreflightFileNameOf(const PMString& path) {
    const std::string utf8 = path.GetUTF8String();
    const std::size_t slash = utf8.rfind('/');
    return PreflightPlain(slash == std::string::npos ? utf8 : utf8.substr(slash + 1));
}

// The file column: an HTTP asset's URL, else the file name of its path, or
// the data text when it has no path.
PMString FileColumn(const PMString& dataText, const PMString& path) {
    if (IsHttpUrl(dataText, false) || path.IsEmpty()) return dataText;
    return PreflightFileNameOf(path);
}

// Prefers the full path. Without one it shows the data text and, unless the code is -1, the
// message in brackets: "logo.eps" with the message "Not found" becomes "logo.eps [Not found]".
PMString DetailsOf(const PMString& dataText, const PMString& path, int32_t code, const PMString& message) {
    if (!path.IsEmpty()) return path;
    PMString details = FileColumn(dataText, path);
    if (code != -1) {
        details.Append(PreflightPlain(" ["));
        details.Append(message);
        details.Append(U']');
    }
    details.SetTranslatable(false);
    return details;
}

// Finds the asset through the tag of the selected row. With no selection, or when the asset row
// cannot be read, the details text is emptied.
void ShowSelectedDetails(IPMUnknown* owner, const IPanelControlData* panel) {
    BNXListBoxHelper& list = PreflightList(owner);
    const int32_t selected = list.GetSelectedIndex();
    PMString details;
    if (selected >= 0) {
        // The tag is the asset index stored as a pointer value, not an address; it must never be
        // dereferenced.
        const auto asset = static_cast<int32_t>(reinterpret_cast<intptr_t>(list.GetElementTag(selected)));
        PMString dataText, typeName, path;
        AssetLocation location;
        if (GetAssetRow(asset, &dataText, &typeName, &path, &location))
            details = DetailsOf(dataText, path, location.code, location.message);
    }
    SetWidgetTextTranslatable(panel, kPreflightDetailsText, details, false);
}

void UpdatePreflightButtons(IPMUnknown* owner, const IPanelControlData* panel) {
    // An empty list disables Verify, Save and Collect. The Store button is not in this group and
    // keeps its state.
    const int16_t any = PreflightList(owner).GetElementCount() > 0 ? 1 : 0;
    for (WidgetID id : {kPreflightVerifyButton, kPreflightSaveButton, kPreflightCollectButton})
        EnableWidget(panel, id, any);
    ShowSelectedDetails(owner, panel);
}

// Rebuilds the list from the asset-use rows, counting rows and problems on the way. The old
// selection is lost and the first row, if any, is selected.
void FillPreflightList(IPMUnknown* owner, const IPanelControlData* panel) {
    BNXListBoxHelper& list = PreflightList(owner);
    list.DeselectAll(false);
    list.RemoveAllElements();
    const PMString damaged = PreflightDialogText("0x1B9B00kVNCVPreFlightAssetStatusDamagedStringKey");
    int32_t rows = 0, problems = 0;
    bool httpRows = false, fileRows = false;
    AssetUseRow row;
    for (; GetAssetUseRow(rows, 1, &row); ++rows) {
        const bool http = IsHttpUrl(row.dataText, false);
        (http ? httpRows : fileRows) = true;
        // An HTTP asset with no local path whose location code is 200: it counts as reachable and
        // gets a star after its status.
        const bool tested = http && row.path.IsEmpty() && row.locationCode == 200;
        // An HTTP row is a problem only without a path and with a code other than 200, so 404
        // counts and 200 does not. A file row is a problem without a path or when its status
        // equals the translated "damaged" text; that comparison needs both texts in the same
        // language.
        if (http ? row.path.IsEmpty() && row.locationCode != 200
                 : row.path.IsEmpty() || row.status.Compare(true, damaged) == 0)
            ++problems;
        PMString status = row.status;
        if (tested) status.Append(U'*');
        status.SetTranslatable(false);
        // Adds a row with an empty text, then sets its columns by index. As the list was emptied
        // before, the new row's index equals the loop counter.
        list.AddElement(PMString(), kPreflightEmptyText, -1);
        list.SetElementText(FileColumn(row.dataText, row.path), kPreflightFileText, rows, false);
        list.SetElementText(row.linkName, kPreflightLinkNameText, rows, false);
        list.SetElementText(row.linkKind, kPreflightLinkKindText, rows, false);
        list.SetElementText(status, kPreflightStatusText, rows, false);
        list.SetElementTag(reinterpret_cast<void*>(static_cast<intptr_t>(row.assetIndex)), rows);
    }
    SetWidgetTextTranslatable(panel, kPreflightDetailsText, PMString(), false);
    if (rows > 0) list.SelectElement(0, false);
    const PMString none = PreflightDialogText("0x1B9D00kVNCVVarLnkRptNoneTextKey");
    PMString rowText = none;
    if (rows > 0) {
        int32_t found = 0, missing = 0;
        CountAssets(&found, &missing);
        std::string text = std::to_string(rows);
        // Adds the number of distinct assets when it differs from the number of rows: 12 rows with
        // 4 assets found and 1 missing show "12 [5]", while 5 rows for 5 assets show "5".
        if (found + missing != rows) text += " [" + std::to_string(found + missing) + "]";
        rowText = PreflightPlain(text);
    }
    SetWidgetTextTranslatable(panel, kPreflightRowCountText, rowText, false);
    SetWidgetTextTranslatable(panel, kPreflightProblemCountText,
                              problems > 0 ? PreflightPlain(std::to_string(problems)) : none, false);
    // The column title follows the kinds of rows seen: file names, URLs or both. An empty list
    // gets the file name title.
    const char* title = !httpRows  ? "0x1B9D00kVNCVPreFltRptFileNameColumnTitleKey"
                        : !fileRows ? "0x1B9D00kVNCVPreFltRptFileNameColumnURLTitleKey"
                                    : "0x1B9D00kVNCVPreFltRptFileNameColumnFileNameAndURLTitleKey";
    SetWidgetText(panel, kPreflightFileColumnTitle, PMString(title));
}

// Asks where to save the log, collects the assets and refills the list, so the rows show the state
// after collecting. A cancelled chooser changes nothing.
void CollectFromDialog(IPMUnknown* owner, const IPanelControlData* panel) {
    KVTFileSaveChooser chooser;
    chooser.SetTitle(PMString("0x1B9D00kVNCVSaveAssetLogFileDialogTitleKey"));
    chooser.SetFilename(PMString("Assets.xml", PMString::kNoTranslate));
    chooser.AddFilter(MakeFourCharCode("VnXt"), MakeFourCharCode("TEXT"), PMString("xml", PMString::kNoTranslate),
                      PMString("TEXT XML files(xml)", PMString::kNoTranslate));
    if (!ShowSaveDialog(chooser)) return;
    CollectAssets(chooser.GetPath().GetUTF8String().c_str(), 1, 0, 1);
    FillPreflightList(owner, panel);
}

}  // namespace

uint8_t OpenPreflightReportDialog(uint8_t mode) {
    PreflightReportMode = mode;
    // Reset before opening, so the answer is 0 when no dialog could be opened.
    PreflightReportCancelled = 0;
    // The returned reference belongs to this function and is released here; the flag is read after
    // the modal dialog has closed.
    if (IDialog* opened = OpenPluginDialogAt(kPreflightReportDialogRsrcID, IDialog::kMovableModal, -1, -1, 1))
        opened->Release();
    return PreflightReportCancelled;
}

// Chooses the mode by whether a pass is running. Its own result is 0 in both cases, so the user's
// answer travels back to the pass through gPreflightPass.
int16_t RunPreflightReportDialog() {
    if (gPreflightPass.running) {
        ShowPreflightPassText(gPreflightPass.loadingText, "0x1B9B00kVNCVLoadingPreFlightRptDlgMessageStringKey");
        ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
        gPreflightPass.cancelled = OpenPreflightReportDialog(1);
        gPreflightPass.dialogShown = true;
        // The run has served once its dialog closed, whichever button.
        SetMergeAbortRequested();
    } else {
        OpenPreflightReportDialog(0);
    }
    return 0;
}

uint8_t RunPreflightReportPass(const UIDRef& document, int32_t first, int32_t last, const PMString& text1,
                               const PMString& text2) {
    // Refuses to start inside another pass or while an output run is active, before anything has
    // been changed. The caller gets 0, the same answer as for a dialog that was not cancelled.
    if (gPreflightPass.running || MergeState.outputState != 0) return 0;
    VNCVAppPrefsRec& prefs = AppPrefs();
    // The pass borrows the output type and the record range of the merge being prepared; they are
    // put back after the run.
    const int32_t keptType = prefs.outputTypeCode;
    const int32_t keptFirst = MergeState.rangeFirst, keptLast = MergeState.rangeLast;
    uint8_t outOfMemory = 0;
    BeginAssetUseList(&outOfMemory, 0);
    gPreflightPass = PreflightPassState{};
    gPreflightPass.running = true;
    gPreflightPass.loadingText = text2;
    ShowPreflightPassText(text1, "0x1B9B00kVNCVExecutingPreFlightMessageStringKey");
    prefs.outputTypeCode = kOutputPreflight;
    MergeState.targetDocument = document;
    MergeState.rangeFirst = first;
    MergeState.rangeLast = last;
    MergeState.outputState = 1;
    // Start, step and finish: the preflight kind runs all its ranges in one
    // step, and its end opens the dialog through RunPreflightReportDialog.
    int16_t status = RunOutputSteps(0);
    // Steps until the output state returns to 0 or a step fails. The guard allows four further
    // steps after the first, so a run that does not finish cannot loop here forever.
    for (int guard = 0; status == 0 && MergeState.outputState != 0 && guard < 4; ++guard)
        status = RunOutputSteps(status);
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    // Read before the next line resets the state, which would lose the answer.
    const uint8_t cancelled = gPreflightPass.dialogShown ? gPreflightPass.cancelled : 0;
    gPreflightPass = PreflightPassState{};
    prefs.outputTypeCode = keptType;
    MergeState.rangeFirst = keptFirst;
    MergeState.rangeLast = keptLast;
    MergeState.targetDocument = UIDRef();
    // Cleared only now, because the dialog that opened during the run read its rows from these
    // lists.
    ClearAssetList();
    EndAssetUseList(0);
    return cancelled;
}

// Writes the record as text to the merge's target document. Without a target it builds a reference
// to the root of the front document's database, and with no document open it does nothing.
void StorePreflightRecord() {
    PMString text;
    WritePreflightInfo(&text, 0, nullptr);
    UIDRef target;
    GetMergeTargetDocument(&target);
    if (target.IsNil()) {
        InterfacePtr<IDocument> front(GetFrontDocument());
        IDataBase* db = front ? front->GetDocumentDataBase() : nullptr;
        if (db) target = UIDRef(db, db->GetRootUID());
    }
    if (!target.IsNil()) WriteItemInfoText(&target, text);
}

// Prepares the dialog for its mode: preflight shows Continue and Cancel and hides Save and
// Collect, report mode does the opposite with a plain OK. The list is filled before the buttons
// are updated, as their state depends on the rows.
void VNCVPreFltRptDialogController::InitializeDialogFields() {
    TakeReportPrefs(workingCopy_.get());
    PreflightReportCancelled = 0;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const bool preflight = PreflightReportMode != 0;
    SetWidgetText(panel, kOKButtonWidgetID,
                  PMString(preflight ? "0x1B9B00kVNCVContinueButtonTitleKey" : "OK"));
    ShowWidget(panel, kCancelButtonWidgetID, preflight ? 1 : 0);
    ShowWidget(panel, kPreflightSaveButton, preflight ? 0 : 1);
    ShowWidget(panel, kPreflightCollectButton, preflight ? 0 : 1);
    // Only the position changes: both frames are 88 wide and 20 high, and the preflight one lies
    // 98 further left.
    SetWidgetFrame(panel, kPreflightVerifyButton,
                   preflight ? PMRect(390, 307, 478, 327) : PMRect(488, 307, 576, 327));
    // Drops a helper left by an earlier dialog, so that the next line builds one for this owner.
    gPreflightListHelper.reset();
    PreflightList(this);
    FillPreflightList(this, panel);
    UpdatePreflightButtons(this, panel);
}

// Writes the report preferences back and stores the record. In report mode it also asks the run to
// stop; in preflight mode RunPreflightReportDialog does that once the dialog has closed.
void VNCVPreFltRptDialogController::ApplyDialogFields(WidgetID) {
    PreflightList(this).RemoveAllElements();
    WriteBackReportPrefs(workingCopy_.get());
    StorePreflightRecord();
    if (PreflightReportMode == 0) SetMergeAbortRequested();
}

// Writes the preferences back as OK does, but stores no record. The flag set here is what
// OpenPreflightReportDialog returns.
void VNCVPreFltRptDialogController::UserCancelled() {
    WriteBackReportPrefs(workingCopy_.get());
    PreflightReportCancelled = 1;
    if (PreflightReportMode == 0) SetMergeAbortRequested();
}

// The helper was made for this dialog's owner and must not outlive it.
void VNCVPreFltRptDialogController::ClosingDialog() { gPreflightListHelper.reset(); }

void VNCVPreFltRptDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kPreflightList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kPreflightButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVPreFltRptDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kPreflightList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kPreflightButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

// A selection message only refreshes the buttons and details; the rest reacts to presses of the
// four buttons. Collect and Verify can change what the rows show, so both refill the list and then
// update the buttons.
void VNCVPreFltRptDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    // Only the list is attached for its list data: any of its selection
    // messages is the list's.
    if (protocol == ProtocolID{IID_ILISTCONTROLDATA.Get()} &&
        (change == kListSelectionChangedMessage || change == kListSelectionChangedByUserMessage)) {
        UpdatePreflightButtons(this, panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (pressed && id == kPreflightSaveButton) {
        // Passes the current engine status in and keeps the one that comes back.
        EngineStatus = SavePreflightReport(nullptr, EngineStatus);
    } else if (pressed && id == kPreflightCollectButton) {
        CollectFromDialog(this, panel);
        UpdatePreflightButtons(this, panel);
    } else if (pressed && id == kPreflightStoreButton) {
        StorePreflightRecord();
    } else if (pressed && id == kPreflightVerifyButton) {
        // Verifies first and refills afterwards, so the new status texts and the problem count are
        // read from the updated assets.
        VerifyAssets();
        FillPreflightList(this, panel);
        UpdatePreflightButtons(this, panel);
    }
}
