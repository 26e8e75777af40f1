/*
 * Edits the merge report settings on a private copy of the preferences block held in one static
 * state object. The opener creates the copy and notes the calling block, the controller moves
 * values between copy and widgets, and the observer keeps the enabling in step with the report
 * type. OK stores the whole copy as the preferences, writes the file and then updates the calling
 * block. The opener reads the outcome from `cancelled` before it frees the copy.
 */
#include "ui/merge/ReportSetupDialog.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/StartDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

namespace {

// The report settings a calling dialog takes over on OK: reportType up to
// and including the byte after reportWriteBOM.
constexpr std::size_t kReportSettingsBytes = 32;
// Ties the byte count to the layout: exportOptionA must lie 31 bytes after reportType, the last
// byte copied. A field added or resized between them stops the build instead of shifting what the
// memcpy in ApplyDialogFields takes.
static_assert(offsetof(VNCVAppPrefsRec, reportType) + kReportSettingsBytes ==
              offsetof(VNCVAppPrefsRec, exportOptionA) + 1);

// Binds a check box to one byte of the preferences block. ReportSetupByte reads and writes that
// single byte, so `offset` must point to a one-byte field.
struct ReportSetupBox {
    WidgetID id;
    std::size_t offset;
    bool placeholderListOnly;  // the data export does not use it
};
constexpr std::size_t ReportColumnOffset(int n) { return offsetof(VNCVAppPrefsRec, reportColumns) + n; }
// Rows do not follow the order of the column bytes: notes is byte 11 and page is byte 7. A new row
// is enough to have a box loaded, enabled and saved, as all three loops run over this table.
const ReportSetupBox kReportBoxes[] = {
    {WidgetID{0x1B9C66}, ReportColumnOffset(0), true},   // key
    {WidgetID{0x1B9C67}, ReportColumnOffset(1), true},   // data
    {WidgetID{0x1B9C7F}, ReportColumnOffset(2), true},   // item text
    {WidgetID{0x1B9C68}, ReportColumnOffset(3), true},   // link name
    {WidgetID{0x1B9C85}, ReportColumnOffset(4), true},   // rule
    {WidgetID{0x1B9C69}, ReportColumnOffset(5), true},   // search criteria
    {WidgetID{0x1B9C6A}, ReportColumnOffset(6), true},   // style
    {WidgetID{0x1B9C6C}, ReportColumnOffset(9), true},   // changed
    {WidgetID{0x1B9C6B}, ReportColumnOffset(11), false},  // notes
    {WidgetID{0x1B9C6D}, ReportColumnOffset(10), false},  // status
    {WidgetID{0x1B9C6E}, ReportColumnOffset(8), false},   // document
    {WidgetID{0x1B9C6F}, ReportColumnOffset(7), false},   // page
    {WidgetID{0x1B9C73}, offsetof(VNCVAppPrefsRec, reportUnassignedKeys), false},
    {WidgetID{0x1B9C74}, offsetof(VNCVAppPrefsRec, reportFullPicturePaths), false},
    {WidgetID{0x1B9C76}, offsetof(VNCVAppPrefsRec, reportUpperCaseKeys), false},
    {WidgetID{0x1B9C80}, offsetof(VNCVAppPrefsRec, reportWriteBOM), false},
};
// Sort items (sort key - 1): always usable, and usable in a placeholder
// list only; the others keep what the resource gives them.
constexpr int32_t kSortItemsAlways[] = {1, 4, 6, 7};
// Items 0, 2 and 5 stand in neither list, so their state is never changed here. Item 3 is stored
// as sort key 4.
constexpr int32_t kSortItemsPlaceholderList[] = {3, 8, 9, 10, 11, 12};

// `calling` belongs to the dialog that opened this one and is not freed here; the opener clears it
// once the modal dialog returns.
struct ReportSetupState {
    std::unique_ptr<VNCVAppPrefsRec> work;
    VNCVAppPrefsRec* calling = nullptr;
    int16_t cancelled = 1;
};
ReportSetupState& OpenReportSetup() {
    static ReportSetupState state;
    return state;
}

uint8_t* ReportSetupByte(VNCVAppPrefsRec& prefs, std::size_t offset) { return reinterpret_cast<uint8_t*>(&prefs) + offset; }

void ApplyReportEnabling(const IPanelControlData* panel) {
    // No selection (a negative index) counts as the placeholder list, matching ApplyDialogFields,
    // which stores it as type 1.
    const bool placeholderList = GetDropDownSelection(panel, kReportTypePopup) <= 0;
    for (const ReportSetupBox& box : kReportBoxes)
        EnableWidget(panel, box.id, !box.placeholderListOnly || placeholderList ? 1 : 0);
    for (int32_t item : kSortItemsAlways) EnableDropDownItem(panel, kReportSortPopup, item, 1);
    for (int32_t item : kSortItemsPlaceholderList)
        EnableDropDownItem(panel, kReportSortPopup, item, placeholderList ? 1 : 0);
    EnableWidget(panel, kReportUnusedBoxA, 0);
    EnableWidget(panel, kReportUnusedBoxB, 0);
    const int16_t own = OpenReportSetup().calling ? 0 : 1;
    EnableWidget(panel, kReportMergeBox, own);
    EnableWidget(panel, kReportFilterButton, own);
}

}  // namespace

// Returns false when the copy cannot be made, the dialog does not open or the user cancels.
// `cancelled` starts at 1 and is cleared only at the end of ApplyDialogFields.
bool OpenReportSetupDialog(VNCVAppPrefsRec* calling) {
    ReportSetupState& state = OpenReportSetup();
    state.work = NewPrefsCopy();
    if (!state.work) return false;
    state.calling = calling;
    state.cancelled = 1;
    const bool opened = OpenPluginDialog(kReportSetupRsrcID, IDialog::kMovableModal, 0);
    const bool confirmed = opened && state.cancelled == 0;
    state.work.reset();
    state.calling = nullptr;
    return confirmed;
}

void VNCVReportDialogController::InitializeDialogFields() {
    ReportSetupState& state = OpenReportSetup();
    // Opened without its opener (as a window of its own), it takes its copy here.
    if (!state.work) state.work = NewPrefsCopy();
    if (!state.work) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec& work = *state.work;
    // Refreshes the copy even when the opener has just made it. The fields therefore show the
    // stored preferences, not the calling block, whose merge switch alone is shown.
    work = AppPrefs();
    // Sort key and report type are stored from 1 while popup items count from 0: key 4 selects
    // item 3.
    SelectDropDownItem(panel, kReportSortPopup, work.reportEntryMode - 1);
    SelectDropDownItem(panel, kReportTypePopup, work.reportType - 1);
    for (const ReportSetupBox& box : kReportBoxes) SetWidgetOn(panel, box.id, *ReportSetupByte(work, box.offset) != 0);
    SetWidgetOn(panel, kReportUnusedBoxA, false);
    SetWidgetOn(panel, kReportUnusedBoxB, false);
    SetWidgetOn(panel, kReportMergeBox, (state.calling ? state.calling : &work)->mergeDocuments != 0);
    ApplyReportEnabling(panel);
}

void VNCVReportDialogController::ApplyDialogFields(WidgetID) {
    ReportSetupState& state = OpenReportSetup();
    if (!state.work) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec& work = *state.work;
    // With nothing selected the index is raised to 0 and key 1 is stored; item 3 gives key 4
    // again.
    work.reportEntryMode = static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, kReportSortPopup)) + 1);
    work.reportType = static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, kReportTypePopup)) + 1);
    // A disabled box is skipped, so saving a data export keeps the stored choice of the
    // placeholder-list columns for later.
    for (const ReportSetupBox& box : kReportBoxes)
        if (IsWidgetEnabled(panel, box.id)) *ReportSetupByte(work, box.offset) = IsWidgetOn(panel, box.id) ? 1 : 0;
    const uint8_t merge = IsWidgetOn(panel, kReportMergeBox) ? 1 : 0;
    // With a calling block the switch goes there alone, and the copy keeps the preferences' own
    // value, which is then stored back unchanged.
    if (state.calling) state.calling->mergeDocuments = merge;
    else work.mergeDocuments = merge;
    AppPrefs() = work;
    WriteAppPrefs();
    if (state.calling)
        std::memcpy(&state.calling->reportType, &work.reportType, kReportSettingsBytes);
    // Set last, so the early return for a missing copy still counts as cancelled.
    state.cancelled = 0;
}

void VNCVReportDialogController::UserCancelled() { OpenReportSetup().cancelled = 1; }

namespace {
// Attaching and detaching share this list, so a popup added here is handled by both.
constexpr WidgetID kReportPopups[] = {kReportSortPopup, kReportTypePopup};
}  // namespace

// The column and option boxes are not watched; their state is read on OK.
void VNCVReportDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    for (WidgetID id : kReportPopups) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kReportMergeBox, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kReportFilterButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVReportDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    for (WidgetID id : kReportPopups) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kReportMergeBox, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kReportFilterButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVReportDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    ReportSetupState& state = OpenReportSetup();
    if (!view || !panel || !state.work) return;
    // The main preferences dialog gets the working copy itself, so what it changes there is stored
    // only when this dialog is confirmed. `state.work` keeps ownership.
    if (view->GetWidgetID() == kReportFilterButton && change == kTrueStateMessage)
        OpenMainPrefsOn(state.work.get());
    ApplyReportEnabling(panel);
}
