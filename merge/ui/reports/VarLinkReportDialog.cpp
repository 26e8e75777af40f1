/*
 * Shows the rows of the variable-link report in a modal dialog and lets the user save the report
 * or jump to a link in the layout. The controller fills the list once when the dialog opens, and
 * the observer then reacts to the selection and the two buttons. Element i of the list is row i of
 * the report, so the selected index serves directly as the row index for the information text and
 * the jump. Apply and Cancel both write the preferences copy back and call SetMergeAbortRequested.
 */
#include "ui/reports/VarLinkReportDialog.h"

#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "ILayoutControlData.h"
#include "ILayoutViewSelection.h"
#include "IPanelControlData.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "core/ActiveModeWord.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/run/output/OutputRunState.h"
#include "records/sources/RecordEngine.h"
#include "reports/linkreport/VarLinkReport.h"
#include "ui/reports/ReportDialogIDs.h"

namespace {

constexpr uint32_t kVarLinkDialogPluginID = 0x1B9B00;

BNXListBoxHelper VarLinkList(IPMUnknown* owner) {
    return BNXListBoxHelper(owner, kVarLinkDialogPluginID, kVarLinkList.Get(), kVarLinkListElement.Get());
}

// The key is translated while the string is built; clearing the translatable flag afterwards keeps
// the finished text from being looked up as a key again.
PMString VarLinkDialogText(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.SetTranslatable(false);
    return text;
}

// A count of 0 shows the translated "none" text instead of a digit; 3 shows as "3".
PMString CountOrNone(int32_t count) {
    if (count == 0) return VarLinkDialogText("0x1B9D00kVNCVVarLnkRptNoneTextKey");
    return PMString::FromUTF8(std::to_string(count), nullptr, PMString::kNoTranslate);
}

// The go-to button and the information text follow the selection.
void ApplyVarLinkSelection(IPMUnknown* owner, const IPanelControlData* panel) {
    // A negative index means no row is selected: the button is then disabled and the information
    // text emptied, as it also is when the report has no such row.
    const int32_t selected = VarLinkList(owner).GetSelectedIndex();
    EnableWidget(panel, kVarLinkGoToButton, selected >= 0 ? 1 : 0);
    VarLinkReportTexts row;
    const bool shown = selected >= 0 && GetVarLinkReportRow(selected, &row);
    SetWidgetTextTranslatable(panel, kVarLinkInformationText, shown ? row.information : PMString(), false);
}

// Rebuilds the list from nothing. The row count isn't asked for: the loop ends at the first index
// for which GetVarLinkReportRow returns false.
void FillVarLinkList(IPMUnknown* owner, const IPanelControlData* panel) {
    BNXListBoxHelper list = VarLinkList(owner);
    list.RemoveAllElements();
    VarLinkReportTexts row;
    for (int32_t i = 0; GetVarLinkReportRow(i, &row); ++i) {
        // Position -1 appends, so the new element lands at index i and the texts below can address
        // it by i. This holds only because the list was emptied first and no row is skipped.
        list.AddElement(PMString(), kVarLinkEmptyText, -1);
        list.SetElementText(row.linkName, kVarLinkNameText, i, false);
        list.SetElementText(row.ruleName, kVarLinkRuleText, i, false);
        list.SetElementText(row.key, kVarLinkKeyText, i, false);
        list.SetElementText(row.typeText, kVarLinkTypeText, i, false);
        list.SetElementText(row.pageName, kVarLinkPageText, i, false);
        list.SetElementText(row.statusText, kVarLinkStatusText, i, false);
    }
    // The caller runs ApplyVarLinkSelection after this, which brings the button and the
    // information text in line with the preselected row.
    if (list.GetElementCount() > 0) list.SelectElement(0, false);
    int32_t errors = 0;
    CountVarLinkReportProblems(&errors, nullptr);
    SetWidgetTextTranslatable(panel, kVarLinkCountText, CountOrNone(CountVarLinkReportEntries()), false);
    SetWidgetTextTranslatable(panel, kVarLinkErrorCountText, CountOrNone(errors), false);
}

// Shared by AutoAttach and AutoDetach, so that each button attached is also detached; a further
// button needs its ID here and a branch in Update.
constexpr WidgetID kVarLinkButtons[] = {kVarLinkSaveButton, kVarLinkGoToButton};

}  // namespace

void OpenVarLinkReportDialog() {
    // The opened dialog comes back with a reference that has to be released here.
    if (IDialog* opened = OpenPluginDialogAt(kVarLinkReportDialogRsrcID, IDialog::kMovableModal, -1, -1, 1))
        opened->Release();
}

int16_t RunVarLinkReportDialog() {
    OpenVarLinkReportDialog();
    return 0;
}

void GoToVarLinkReportRow(int32_t index) {
    VarLinkReportTexts row;
    // Checked before DeselectAll, so an index without a row leaves the user's selection as it was.
    if (!GetVarLinkReportRow(index, &row)) return;
    InterfacePtr<ISelectionUtils> selection(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    if (!selection) return;
    selection->DeselectAll();
    InterfacePtr<ILayoutControlData> view(selection->QueryFrontLayoutView());
    // The front view may be missing or lack this interface. The item is then selected through the
    // selection utilities instead, without the scrolling option, and the text range step is left
    // out.
    InterfacePtr<ILayoutViewSelection> layout(view, IID_ILAYOUTVIEWSELECTION);
    if (layout) {
        layout->SelectItems(UIDList(row.item), ILayoutViewSelection::kScrollIntoView);
    } else {
        selection->SelectPageItems(UIDList(row.item), ISelectionUtils::kReplace, 0, 0);
    }
    // A text link is told by its text start, not by its type text, which
    // the user-interface language translates.
    if (!layout || row.textStart < 0) return;
    InterfacePtr<ITextUtils> texts(GetExecutionContextSession(), IID_ITEXTUTILS);
    // Without the text utilities, or when the frame yields no story, the frame itself stays
    // selected and no text range is set.
    const UIDRef story = texts ? texts->GetStoryOfFrame(row.item) : UIDRef();
    if (!story.IsNil()) layout->SelectTextRange(story, row.textStart, row.textLength);
}

void VNCVVarLnkRptDialogController::InitializeDialogFields() {
    TakeReportPrefs(workingCopy_.get());
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Mode 1 titles the key column as a search key, the other modes as a sequence number. The name
    // and key columns also change their frame bindings with the mode: 1 and 5 in mode 1, otherwise
    // 5 and 4.
    const bool priceMode = ActiveModeWord == 1;
    SetWidgetText(panel, kVarLinkKeyColumnTitle,
                  PMString(priceMode ? "0x1B9D00kVNCVVarLnkRptSearchKeyColumnTitleKey"
                                     : "0x1B9D00kVNCVVarLnkRptSequenceNumberColumnTitleKey"));
    SetWidgetFrameBinding(panel, kVarLinkNameText, priceMode ? 1 : 5);
    SetWidgetFrameBinding(panel, kVarLinkKeyText, priceMode ? 5 : 4);
    FillVarLinkList(this, panel);
    ApplyVarLinkSelection(this, panel);
}

// The list is emptied only on this path; UserCancelled performs the other two steps alone.
void VNCVVarLnkRptDialogController::ApplyDialogFields(WidgetID) {
    VarLinkList(this).RemoveAllElements();
    WriteBackReportPrefs(workingCopy_.get());
    SetMergeAbortRequested();
}

void VNCVVarLnkRptDialogController::UserCancelled() {
    WriteBackReportPrefs(workingCopy_.get());
    SetMergeAbortRequested();
}

void VNCVVarLnkRptDialogController::ClosingDialog() {}

void VNCVVarLnkRptDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kVarLinkList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kVarLinkButtons) AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVVarLnkRptDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kVarLinkList, IID_ILISTCONTROLDATA);
    for (WidgetID id : kVarLinkButtons) DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

// List messages are handled first and return early, so that the sender's widget ID is looked up
// only for the remaining notifications.
void VNCVVarLnkRptDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    // Only the list is attached for its list data: any of its selection
    // messages is the list's.
    if (protocol == ProtocolID{IID_ILISTCONTROLDATA.Get()} &&
        (change == kListSelectionChangedMessage || change == kListSelectionChangedByUserMessage)) {
        ApplyVarLinkSelection(this, panel);
        return;
    }
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    // Both the message and the protocol must match: a button counts as pressed only when its
    // boolean data turns true.
    const bool pressed = change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()};
    if (pressed && id == kVarLinkSaveButton) {
        // The current status goes in and the result becomes the new EngineStatus, so the outcome
        // of saving is visible to code that reads the status later.
        EngineStatus = SaveVarLinkReport(nullptr, EngineStatus);
    } else if (pressed && id == kVarLinkGoToButton) {
        GoToVarLinkReportRow(VarLinkList(this).GetSelectedIndex());
    }
}
