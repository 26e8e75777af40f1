/*
 * Runs a modeless window that lists link values for the current record and moves the merge from
 * record to record. One static state block is shared by the free functions, the controller and the
 * two observers, so the code holds to one window at a time. Opening collects the row names once; a
 * successful move then rereads the values, redraws the list and sets the enabling again. Closing
 * copies the working block back over the preferences, asks the run to stop, saves the record
 * definition and clears the state, in that order.
 */
#include "ui/merge/DataPreviewDialog.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "HostConstants.h"
#include "IApplication.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ISubject.h"
#include "PersistUtils.h"
#include "dialogs/BNXListBoxHelper.h"
#include "docops/items/LayoutViews.h"
#include "dialogs/NamedItemList.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "core/docwatch/DocWatchState.h"
#include "core/menus/DataPreviewSeam.h"
#include "core/prefs/AppPrefs.h"
#include "engine/run/OutputTypes.h"
#include "engine/run/output/OutputRunHooks.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/PreviewLinkValue.h"
#include "engine/state/records/RecordOrder.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordRange.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/merge/StartDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

namespace {

constexpr PMIID kPreviewDocWatchIID{0x1B9D06};
// Byte offset into the preferences block, read by PreviewModeText. It has to be changed along with
// the layout of the fields ahead of it.
constexpr std::size_t kLabelSortModeOffset = 26204;
// Upper bound for the name loop, which normally ends earlier, at the first negative index the
// lookup hands back.
constexpr int32_t kPreviewMaxLinks = 1500;
// Right and bottom edges of the list area in compact mode. They are coordinates, not a width and a
// height; left and top stay where they are.
constexpr PMReal kCompactRight = 696;
constexpr PMReal kCompactBottom = 44;
constexpr PMReal kListMarginRight = 20;
constexpr PMReal kListMarginBottom = 42;

enum PreviewSortColumn { kPreviewSortNone = -1, kPreviewSortName = 0, kPreviewSortCode = 1, kPreviewSortValue = 2 };

struct PreviewRow {
    PMString name;
    PMString code;
    PMString value;
};

// Held in a function-local static, so it outlives the window. Closing clears work, rows, dialog
// and remembered, while compact and fullArea carry over and a reopened preview comes up in the
// same layout.
struct DataPreviewState {
    // Set when the dialog initializes and dropped when it closes. The closing code tests it first,
    // so without it no preferences are written.
    std::unique_ptr<VNCVAppPrefsRec> work;
    // Borrowed: no reference is taken for it, so it must be nulled when the window closes. It also
    // serves as the test for an open preview.
    IDialog* dialog = nullptr;
    // The document that was in front when the window opened. Navigation is enabled against it, and
    // closing saves the record definition with it.
    UIDRef remembered;
    std::vector<PreviewRow> rows;  // in the order the list shows them
    int32_t sortColumn = kPreviewSortNone;
    bool descending = false;
    bool compact = false;
    PMRect fullArea;
    bool closeRequest = false;     // a lookup told the preview to go
    bool documentChanged = false;  // the previewed document changed under it
};
DataPreviewState& PreviewState() {
    static DataPreviewState state;
    return state;
}

BNXListBoxHelper PreviewList(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, 0x1B9B00, kPreviewList.Get(), kPreviewListElement.Get());
}

UIDRef PreviewFrontDocument() {
    InterfacePtr<IDocument> front(GetFrontDocument());
    return front ? ::GetUIDRef(front) : UIDRef();
}
// The nil test matters because remembered is an empty UIDRef while no preview is open; with no
// front document either, the two would otherwise compare equal.
bool PreviewedDocumentInFront() {
    const UIDRef front = PreviewFrontDocument();
    return !front.IsNil() && front == PreviewState().remembered;
}

// Starts at 1 and is raised to at least 1, so a step by whole records is never a step by 0 or in
// the wrong direction.
int32_t PreviewCopies() {
    int32_t copies = 1;
    GetCopiesPerRecord(&copies);
    return std::max(1, copies);
}

// Takes text that is already final, such as numbers or the result of PreviewShownText, and marks
// it untranslated so that it is not looked up as a key.
void SetPreviewText(const IPanelControlData* panel, WidgetID id, const std::string& text) {
    SetWidgetTextTranslatable(panel, id, UntranslatedPlatform(text), false);
}
std::string PreviewShownText(const char* key) { return TranslatedString(key).GetUTF8String(); }

// --- Rows --------------------------------------------------------------------

bool PreviewRowBefore(const PreviewRow& a, const PreviewRow& b, int32_t column) {
    // Values compare as text, not as numbers, so 10 sorts ahead of 9. The result must stay a
    // strict less-than, as std::stable_sort requires.
    const PMString& x = column == kPreviewSortName ? a.name : column == kPreviewSortCode ? a.code : a.value;
    const PMString& y = column == kPreviewSortName ? b.name : column == kPreviewSortCode ? b.code : b.value;
    return x.Compare(false, y) < 0;
}

// Rebuilds the list from the rows. Cell texts are set by index, so i has to advance once per added
// element for them to land in the element just appended.
void ShowPreviewRows(IPMUnknown* owner) {
    BNXListBoxHelper list = PreviewList(owner);
    list.RemoveAllElements();
    int32_t i = 0;
    for (const PreviewRow& row : PreviewState().rows) {
        list.AddElement(PMString(), kPreviewMarkerCell, -1);
        list.SetElementText(row.name, kPreviewNameCell, i, false);
        list.SetElementText(row.code, kPreviewCodeCell, i, false);
        list.SetElementText(row.value, kPreviewValueCell, i, false);
        ++i;
    }
}

void ShowPreviewSortIndicators(const IPanelControlData* panel) {
    // The order must match PreviewSortColumn, as the loop compares its index with sortColumn. For
    // kPreviewSortNone, which is -1, no index matches and the three indicators are hidden.
    const WidgetID indicators[] = {kPreviewNameIndicator, kPreviewCodeIndicator, kPreviewValueIndicator};
    for (int32_t column = 0; column < 3; ++column) {
        const bool active = PreviewState().sortColumn == column;
        ShowWidget(panel, indicators[column], active ? 1 : 0);
        if (active)
            SetWidgetRsrcID(panel, indicators[column],
                            PreviewState().descending ? kPreviewDescendingPicture : kPreviewAscendingPicture);
    }
}

void SortPreviewRows(IPMUnknown* owner, const IPanelControlData* panel) {
    DataPreviewState& state = PreviewState();
    if (state.sortColumn != kPreviewSortNone) {
        const int32_t column = state.sortColumn;
        std::stable_sort(state.rows.begin(), state.rows.end(), [column](const PreviewRow& a, const PreviewRow& b) {
            return PreviewRowBefore(a, b, column);
        });
        // The ascending result is turned round as a whole, so rows with equal keys change places
        // too: A1, A2, B becomes B, A2, A1.
        if (state.descending) std::reverse(state.rows.begin(), state.rows.end());
    }
    ShowPreviewRows(owner);
    ShowPreviewSortIndicators(panel);
}

// The same column again reverses the order; another sorts ascending.
void SortPreviewBy(IPMUnknown* owner, const IPanelControlData* panel, int32_t column) {
    DataPreviewState& state = PreviewState();
    // Has to be worked out before sortColumn is overwritten, since it compares the new column with
    // the previous one.
    state.descending = state.sortColumn == column ? !state.descending : false;
    state.sortColumn = column;
    SortPreviewRows(owner, panel);
}

// Collects names and codes only and passes no value buffer; FillPreviewRowValues adds the values
// later. A negative index on return ends the list: if index 3 comes back negative, the rows are
// those of links 0 to 2.
void FillPreviewRowNames() {
    DataPreviewState& state = PreviewState();
    state.rows.clear();
    for (int32_t i = 0; i < kPreviewMaxLinks && !state.closeRequest; ++i) {
        int32_t index = i, flags = 0;
        PStr255 name{}, code{};
        GetLinkValueForCurrentRecord(&index, name, code, nullptr, 0, &flags, 0);
        if (index < 0) break;
        state.rows.push_back({UntranslatedPStr(name), UntranslatedPStr(code), PMString()});
    }
}

// Every row takes the current record's value. A value that cannot be read
// leaves its row empty and the later links are still read, so no row keeps
// an earlier record's value beside the new record number; a lookup that
// tells the preview to close leaves the rows not yet read empty.
void FillPreviewRowValues() {
    DataPreviewState& state = PreviewState();
    for (PreviewRow& row : state.rows) row.value.Clear();
    // Here i is a link number, not a row position, since the rows may have been sorted after they
    // were collected. The row count still serves as the bound because one row was made per link.
    for (int32_t i = 0; i < static_cast<int32_t>(state.rows.size()); ++i) {
        if (state.closeRequest) break;
        PMString value;
        int32_t index = i, flags = 0;
        PStr255 name{}, code{};
        if (GetLinkValueForCurrentRecord(&index, name, code, &value, 0, &flags, 1) != 0) value.Clear();
        if (index < 0) break;
        // The low bit asks for the preview to go. Only a flag is set here, and the dialog observer
        // closes the window at its next Update, so the window is not torn down in the middle of
        // this fill.
        if (flags & 1) {
            state.closeRequest = true;
            break;
        }
        // The name ties a link to its row whatever the sort order; each row that bears it takes
        // the value.
        const PMString linkName = UntranslatedPStr(name);
        for (PreviewRow& row : state.rows)
            if (row.name == linkName) row.value = value;
    }
}

// --- Texts and enabling ------------------------------------------------------

std::string PreviewModeText() {
    // Modes 3, 4 and 5 win over the label sort, and the label sort wins over the copies text. In
    // mode 1 with no label sort and 4 copies, the result is the translated text followed by 4.
    int32_t mode = 1;
    GetDuplicationMode(&mode);
    if (mode == 3) return PreviewShownText("0x1B9D00kVNCVDataPreviewCutAndStackModeKey");
    if (mode == 4) return PreviewShownText("0x1B9D00kVNCVDataPreviewStackRangeModeKey");
    if (mode == 5) return PreviewShownText("0x1B9D00kVNCVDataPreviewStackSubsetModeKey");
    int16_t labelSort = 0;
    // Two bytes are copied out because the field is reached by offset and not by a typed member;
    // memcpy needs neither alignment nor a pointer of the right type.
    std::memcpy(&labelSort, reinterpret_cast<const uint8_t*>(&AppPrefs()) + kLabelSortModeOffset, sizeof labelSort);
    if (labelSort != 0) return PreviewShownText("0x1B9D00kVNCVDataPreviewLabelSortModeKey");
    return PreviewShownText("0x1B9D00kVNCVDataPreviewCurrentRecordNumberFieldKey3") + std::to_string(PreviewCopies());
}

void ApplyPreviewEnabling(const IPanelControlData* panel) {
    // Tested ahead of the record queries below, so these are skipped while another document is in
    // front.
    const bool inFront = PreviewedDocumentInFront();
    const int32_t copies = PreviewCopies();
    EnableWidget(panel, kPreviewGoTo, inFront ? 1 : 0);
    EnableWidget(panel, kPreviewBackWhole, inFront && CanRetreatRecord(copies) ? 1 : 0);
    EnableWidget(panel, kPreviewForwardWhole, inFront && CanAdvanceRecord(copies) ? 1 : 0);
    const bool typed = inFront && RecordOrderTable().empty();
    EnableWidget(panel, kPreviewRecordText, typed ? 1 : 0);
    // The field accepts 0 to 32767, and GoToTypedPreviewRecord raises a typed 0 to 1. The focus
    // moves to the field on each call that enables it, also when the call comes from the document
    // watch.
    if (typed) {
        SetWidgetRange(panel, kPreviewRecordText, 0, 0x7FFF);
        if (InterfacePtr<IDialog> dialog(panel, IID_IDIALOG); dialog) dialog->SetFocus(kPreviewRecordText);
    }
    if (AppPrefs().outputFinishOption) SetPreviewText(panel, kPreviewCounterText, std::to_string(GetNamedItemCount()));
}

void ShowPreviewValues(IPMUnknown* owner, const IPanelControlData* panel) {
    int32_t current = 0, last = 0;
    GetCurrentRecordNumber(&current);
    // The current number is passed on with step 1 and the range end with step -1, so both may move
    // before they are shown. If the call takes an end of 10 back to 8, the status text says 8.
    StepToValidRecord(&current, 1, nullptr);
    SetPreviewText(panel, kPreviewRecordText, std::to_string(current));
    GetRecordRangeEnd(&last);
    StepToValidRecord(&last, -1, nullptr);
    SetPreviewText(panel, kPreviewStatusText,
            PreviewShownText("0x1B9D00kVNCVDataPreviewCurrentRecordNumberFieldKey2") + std::to_string(last) + " " + PreviewModeText());
    FillPreviewRowValues();
    // Names and codes are fixed from the opening on, so a new record can upset only a sort by
    // value. In the other cases the rows are redrawn in the order they already have.
    if (PreviewState().sortColumn == kPreviewSortValue) SortPreviewRows(owner, panel);
    else ShowPreviewRows(owner);
    ApplyPreviewEnabling(panel);
}

void ShowPreviewRange(const IPanelControlData* panel) {
    const CurrentRecordRangeState& range = CurrentRecordRange();
    // Two zeros stand for no limit and show the text for all records. Otherwise the numbers come
    // from the range calls and not from the two fields: 5 and 20 are shown with the translated
    // joining text between them.
    if (range.first == 0 && range.last == 0) {
        SetPreviewText(panel, kPreviewRangeText, PreviewShownText("0x1B9D00kVNCVDataPreviewRecordRangeAllKey"));
        return;
    }
    int32_t first = 0, last = 0;
    GetRecordRangeStart(&first);
    GetRecordRangeEnd(&last);
    SetPreviewText(panel, kPreviewRangeText,
            std::to_string(first) + PreviewShownText("0x1B9D00kVNCVDataPreviewRecordRangeToKey") + std::to_string(last));
}

void LayOutPreview(const IPanelControlData* panel) {
    DataPreviewState& state = PreviewState();
    PMRect area;
    GetWidgetFrame(panel, kPreviewListArea, &area);
    // There are three cases: the compact edges, the full area kept earlier, or, when no full area
    // has been measured yet and its right is not beyond its left, the frame as it stands.
    if (state.compact) {
        area.Right(kCompactRight);
        area.Bottom(kCompactBottom);
    } else if (state.fullArea.Right() > state.fullArea.Left()) {
        area = state.fullArea;
    }
    SetWidgetFrame(panel, kPreviewListArea, area);
    if (!state.compact) {
        // The list fills the area but for its margins on the right and at the bottom.
        PMRect list;
        GetWidgetFrame(panel, kPreviewList, &list);
        // Only the width and height of the area count here, because its left and top are
        // subtracted. An area from 10 to 710 gives the list a right edge of 680.
        list.Right(area.Right() - area.Left() - kListMarginRight);
        list.Bottom(area.Bottom() - area.Top() - kListMarginBottom);
        SetWidgetFrame(panel, kPreviewList, list);
    }
    const int16_t shown = state.compact ? 0 : 1;
    for (WidgetID id : {kPreviewOptionBox, kPreviewSimulationLabel, kPreviewSimulationText}) ShowWidget(panel, id, shown);
    // This is the same preference under which ApplyPreviewEnabling fills in the count.
    const int16_t counter = !state.compact && AppPrefs().outputFinishOption ? 1 : 0;
    ShowWidget(panel, kPreviewCounterLabel, counter);
    ShowWidget(panel, kPreviewCounterText, counter);
    SetWidgetRsrcID(panel, kPreviewCompactToggle, state.compact ? kPreviewCompactPicture : kPreviewFullPicture);
}

void KeepPreviewFullArea(const IPanelControlData* panel) {
    // Must run before compact is switched on. In compact mode the frame has the small size, and
    // keeping that would lose the size to return to.
    if (!PreviewState().compact) GetWidgetFrame(panel, kPreviewListArea, &PreviewState().fullArea);
}

// After a move: the document shows the new record.
void PreviewMoved(IPMUnknown* owner, const IPanelControlData* panel, bool moved, bool goTo) {
    // A refused move beeps and leaves the number, the rows and the layout view as they were.
    if (!moved) {
        SysBeep(0);
        return;
    }
    ShowPreviewValues(owner, panel);
    // For the step buttons the option box decides whether the figures are updated; going to a
    // typed record updates them whatever the box says.
    if (IsWidgetOn(panel, kPreviewOptionBox) || goTo) UpdatePassFigures();
    RefreshLayoutView();
    ApplyPreviewEnabling(panel);
}

void GoToTypedPreviewRecord(IPMUnknown* owner, const IPanelControlData* panel) {
    const std::string text = GetWidgetText(panel, kPreviewRecordText).GetUTF8String();
    int32_t number = 0;
    // Empty text or text that is not a decimal number puts the current record number back in the
    // field and changes no record.
    if (text.empty() || ParseDecimalLong(text.data(), static_cast<int32_t>(text.size()), &number) != 0) {
        int32_t current = 0;
        GetCurrentRecordNumber(&current);
        SetPreviewText(panel, kPreviewRecordText, std::to_string(current));
        SysBeep(0);
        return;
    }
    int32_t last = 0;
    GetRecordRangeEnd(&last);
    // The number is brought into range instead of being refused: with a last record of 50, a typed
    // 0 goes to 1 and a typed 80 goes to 50.
    PreviewMoved(owner, panel, SetCurrentRecord(std::min(last, std::max(1, number))) != 0, true);
}

// Resets the state's pointers together with the globals that code outside the dialog reads. In
// ClosingDialog it has to come last, because remembered is still needed for saving the definition.
void ForgetPreviewState() {
    DataPreviewState& state = PreviewState();
    state.dialog = nullptr;
    state.remembered = UIDRef();
    DataPreviewWindow = nullptr;
    DataPreviewOpen = 0;
    DataPreviewClosing = 0;
    DataPreviewDocument = UIDRef();
}

// Reached from both ApplyDialogFields and ClosingDialog. The box goes into the working copy only;
// it gets to the preferences when ClosingDialog assigns the block.
void StorePreviewOptionBox(IPMUnknown* owner) {
    InterfacePtr<IPanelControlData> panel(owner, IID_IPANELCONTROLDATA);
    PreviewList(owner).RemoveAllElements();
    if (PreviewState().work) PreviewState().work->dataPreviewCheckOption = IsWidgetOn(panel, kPreviewOptionBox) ? 1 : 0;
}

}  // namespace

void OpenDataPreview() {
    // InitializeDialogFields sets this pointer. A second request while the preview is open leaves
    // it with the document and rows it has.
    if (PreviewState().dialog) return;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    IDialog* dialog = OpenPluginDialogAt(kDataPreviewRsrcID, IDialog::kModeless, prefs.dataPreviewLeft,
                                         prefs.dataPreviewTop, 0);
    // The host's dialog manager keeps the open window.
    if (dialog) dialog->Release();
}

// With no window open this just resets the shared flags. With one open, DataPreviewClosing is
// raised ahead of Close, so it can be seen while the window closes; ClosingDialog lowers it again
// through ForgetPreviewState.
void CloseDataPreviewWindow() {
    IDialog* dialog = PreviewState().dialog;
    if (!dialog) {
        ForgetPreviewState();
        return;
    }
    DataPreviewClosing = 1;
    dialog->Close();
}

// The run and the document watch reach the dialog through these two function pointers, so this has
// to be called before either can open or close it.
void InstallDataPreview() {
    RunHooks().openPreview = OpenDataPreview;
    CloseDataPreviewHook = CloseDataPreviewWindow;
}

void VNCVDataPreviewDialogController::InitializeDialogFields() {
    DataPreviewState& state = PreviewState();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // The state is set up before the fills below, which depend on it: a closeRequest left on would
    // stop both row loops at once, and the enabling compares the front document with remembered.
    state.work = NewPrefsCopy();
    state.documentChanged = false;
    state.closeRequest = false;
    state.remembered = PreviewFrontDocument();
    state.dialog = dialog.get();
    DataPreviewWindow = dialog.get();
    DataPreviewOpen = 1;
    DataPreviewClosing = 0;
    DataPreviewDocument = state.remembered;
    if (dialog)
        dialog->SetTitle(TranslatedString(AppPrefs().outputTypeCode == kOutputTest
                                              ? "0x1B9D00kVNCVPrintPreviewDialogTitleKey"
                                              : "0x1B9D00kVNCVDataPreviewDialogTitleKey"));
    FillPreviewRowNames();
    PreviewList(this).DeselectAll(false);
    SetWidgetOn(panel, kPreviewOptionBox, AppPrefs().dataPreviewCheckOption != 0);
    ShowPreviewRange(panel);
    SetWidgetTextTranslatable(panel, kPreviewSimulationText,
                              PMString(AppPrefs().printSimulation ? "0x1B9D00kVNCVDataPreviewPrintSimulationOnKey"
                                                                  : "0x1B9D00kVNCVDataPreviewPrintSimulationOffKey"),
                              true);
    // With no sort column the first ShowPreviewValues reads the values and shows the rows in link
    // order, and SortPreviewBy then puts them in order. The reset also makes that sort ascending;
    // the same column left from an earlier opening would be reversed instead.
    state.sortColumn = kPreviewSortNone;
    state.descending = false;
    ShowPreviewValues(this, panel);
    SortPreviewBy(this, panel, AppPrefs().sortFieldsByPosition ? kPreviewSortCode : kPreviewSortName);
    if (IsWidgetOn(panel, kPreviewOptionBox)) UpdatePassFigures();
    LayOutPreview(panel);
}

void VNCVDataPreviewDialogController::ApplyDialogFields(WidgetID) { StorePreviewOptionBox(this); }

void VNCVDataPreviewDialogController::ClosingDialog() {
    DataPreviewState& state = PreviewState();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    KeepPreviewFullArea(panel);
    StorePreviewOptionBox(this);
    if (state.work) {
        // The position has to be in the working copy before the assignment below. As the whole
        // block is replaced, a field changed while the preview is open must be set in work to
        // outlast the close.
        if (dialog) dialog->GetPosition(&state.work->dataPreviewLeft, &state.work->dataPreviewTop);
        AppPrefs() = *state.work;
        WriteAppPrefs();
    }
    // Runs at each close, whether or not there is a working copy to store.
    SetMergeAbortRequested();
    if (!state.remembered.IsNil()) SaveRecordDefinitionWithDocument(state.remembered);
    state.work.reset();
    state.rows.clear();
    ForgetPreviewState();
}

namespace {
// One list serves attaching and detaching, so the two cannot drift apart. A widget added here also
// needs its branch in Update. The sort indicators are listed so that a click on the arrow acts
// like one on its header.
constexpr WidgetID kPreviewButtons[] = {
    kPreviewCloseButton,  kPreviewBackWhole,     kPreviewBackOne,        kPreviewForwardOne,
    kPreviewForwardWhole, kPreviewGoTo,          kPreviewNameHeader,     kPreviewCodeHeader,
    kPreviewValueHeader,  kPreviewNameIndicator, kPreviewCodeIndicator,  kPreviewValueIndicator,
    kPreviewCompactToggle, kPreviewAcknowledgeButton};
}  // namespace

void VNCVDataPreviewDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kPreviewButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVDataPreviewDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kPreviewButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVDataPreviewDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                           IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    DataPreviewState& state = PreviewState();
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    // Looked at before the widget tests, so whichever message arrives next carries out the close.
    // The flag is cleared first, so a message sent during Close does not start a second one.
    if (state.closeRequest) {
        state.closeRequest = false;
        if (dialog) dialog->Close();
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!view || !panel) return;
    const WidgetID id = view->GetWidgetID();
    // The compact toggle reports both of its states; every other widget acts when pressed.
    if (change != kTrueStateMessage && !(id == kPreviewCompactToggle && change == kFalseStateMessage)) return;
    const int32_t copies = PreviewCopies();
    if (id == kPreviewCloseButton) {
        if (dialog) dialog->Close();
    } else if (id == kPreviewBackWhole) {
        PreviewMoved(this, panel, RetreatCurrentRecord(copies) != 0, false);
    } else if (id == kPreviewBackOne) {
        PreviewMoved(this, panel, RetreatCurrentRecord(1) != 0, false);
    } else if (id == kPreviewForwardOne) {
        PreviewMoved(this, panel, AdvanceCurrentRecord(1) != 0, false);
    } else if (id == kPreviewForwardWhole) {
        PreviewMoved(this, panel, AdvanceCurrentRecord(copies) != 0, false);
    } else if (id == kPreviewGoTo) {
        GoToTypedPreviewRecord(this, panel);
    } else if (id == kPreviewNameHeader || id == kPreviewNameIndicator) {
        SortPreviewBy(this, panel, kPreviewSortName);
    } else if (id == kPreviewCodeHeader || id == kPreviewCodeIndicator) {
        SortPreviewBy(this, panel, kPreviewSortCode);
    } else if (id == kPreviewValueHeader || id == kPreviewValueIndicator) {
        SortPreviewBy(this, panel, kPreviewSortValue);
    } else if (id == kPreviewCompactToggle) {
        KeepPreviewFullArea(panel);
        state.compact = !state.compact;
        LayOutPreview(panel);
    } else if (id == kPreviewAcknowledgeButton && state.documentChanged) {
        state.documentChanged = false;
        ApplyPreviewEnabling(panel);
    }
}

VNCVDataPreviewDlgDocWatchObserver::VNCVDataPreviewDlgDocWatchObserver(IPMUnknown* boss)
    : CObserver(boss, kPreviewDocWatchIID) {}

namespace {
ISubject* PreviewDocumentListSubject() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<ISubject> subject(app, IID_ISUBJECT);
    return subject.get();
}
}  // namespace

void VNCVDataPreviewDlgDocWatchObserver::AutoAttach() { AttachTo(PreviewDocumentListSubject(), kDocumentListProtocol); }

void VNCVDataPreviewDlgDocWatchObserver::AutoDetach() { DetachFrom(PreviewDocumentListSubject(), kDocumentListProtocol); }

// Only the enabling follows the document list. The rows and texts stay, since a change of front
// document does not move the current record.
void VNCVDataPreviewDlgDocWatchObserver::Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown*) {
    if (change != kDocumentListChangedMessage || protocol != kDocumentListProtocol) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (panel) ApplyPreviewEnabling(panel);
}
