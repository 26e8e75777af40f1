/*
 * Shows the overset text frames found by the last walk as list rows and returns one result word to
 * the caller. The opener puts the undo flag in the file-wide gOverset, the controller fills the
 * rows from the named item list, and the observer reacts to the selection and the extra buttons.
 * The result travels back through gOverset too, because the opener only gets control again when
 * the modal dialog is gone. The named items must therefore be collected before the dialog opens
 * and stay as they are while it is up.
 */
#include "ui/tools/OversetReportDialog.h"

#include <memory>
#include <new>
#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "ILayoutControlData.h"
#include "ILayoutViewSelection.h"
#include "IPanelControlData.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PMRect.h"
#include "UIDList.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/NamedItemList.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/run/output/OutputRunState.h"
#include "engine/walk/VNCVOversetTxtRptFrameCallback.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/tools/ToolDialogIDs.h"

namespace {

constexpr uint32_t kOversetDialogPluginID = 0x1B9B00;

// Carries the data between the opener, the controller and the observer, which share no other
// object. The opener sets undoFlag before the dialog exists, and result is read after it has
// closed.
struct OversetDialogState {
    bool undoFlag = false;
    int16_t result = 0;
    std::unique_ptr<BNXListBoxHelper> list;
};
OversetDialogState gOverset;

// Builds the list helper on first use with whichever boss asks first; later calls ignore their
// owner argument and get the same helper until ClosingDialog drops it.
BNXListBoxHelper& OversetList(IPMUnknown* owner) {
    if (!gOverset.list)
        gOverset.list = std::make_unique<BNXListBoxHelper>(owner, kOversetDialogPluginID, kOversetList.Get(),
                                                           kOversetListElement.Get());
    return *gOverset.list;
}

PMString OversetYesNo(int16_t on) {
    PMString text(on ? "0x1B9E00kVNCVOversetTxtRptYesKey" : "0x1B9E00kVNCVOversetTxtRptNoKey",
                  PMString::kTranslateDuringCall);
    // The key was already translated while the string was built, so the flag is cleared to keep
    // the finished text from being looked up as a key again.
    text.SetTranslatable(false);
    return text;
}

// Needs both real items and a selected row. With no overset frames the list still holds one row
// with a message, and the item count keeps that row from enabling the button.
void ApplyOversetEnabling(IPMUnknown* owner, const IPanelControlData* panel) {
    const bool any = GetNamedItemCount() > 0;
    EnableWidget(panel, kOversetSelectButton, any && OversetList(owner).GetSelectedIndex() >= 0 ? 1 : 0);
}

void SelectOversetFrame(int32_t index) {
    UIDRef frame;
    // Leaves before anything is deselected, so a missing row (index -1) or an unreadable item
    // keeps the user's current selection.
    if (index < 0 || !GetNamedItem(index, &frame, nullptr, nullptr, nullptr, nullptr)) return;
    InterfacePtr<ISelectionUtils> selection(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    if (!selection) return;
    selection->DeselectAll();
    InterfacePtr<ILayoutControlData> view(selection->QueryFrontLayoutView());
    InterfacePtr<ILayoutViewSelection> layout(view, IID_ILAYOUTVIEWSELECTION);
    // The layout view's own selection is preferred because it also scrolls the frame into view;
    // without such a view the general selection call still selects the frame, replacing what was
    // selected.
    if (layout) layout->SelectItems(UIDList(frame), ILayoutViewSelection::kScrollIntoView);
    else selection->SelectPageItems(UIDList(frame), ISelectionUtils::kReplace, 0, 0);
}

}  // namespace

int16_t RunOversetWalk(const UIDRef& document) { return WalkOversetText(&document, AppPrefs().showProgress); }

int16_t RunOversetReport(int16_t mode) {
    const int16_t walked = WalkOversetText(nullptr, AppPrefs().showProgress);
    // Any walk result other than 0 ends the report with 0 and no dialog, the same value the dialog
    // gives when the changes are kept.
    if (walked != 0) return 0;
    return OpenOversetReportDialog(mode != 0);
}

int16_t OpenOversetReportDialog(bool undoFlag) {
    gOverset.undoFlag = undoFlag;
    IDialog* dialog = OpenPluginDialogAt(kOversetReportDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    // Only the reference from opening is given back here; the result is read from gOverset, not
    // from the dialog.
    if (dialog) dialog->Release();
    return gOverset.result;
}

VNCVOversetTxtRptDialogController::VNCVOversetTxtRptDialogController(IPMUnknown* boss) : CDialogController(boss) {
    // An allocation failure leaves copy_ null and the dialog still works: each use of the copy
    // tests it first, and the live preferences are then written as they stand.
    copy_ = new (std::nothrow) VNCVAppPrefsRec;
    if (!copy_) SysBeep(0);
}

VNCVOversetTxtRptDialogController::~VNCVOversetTxtRptDialogController() { delete copy_; }

void VNCVOversetTxtRptDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Cleared on opening because Cancel never sets the result: only ApplyDialogFields turns it
    // into 1.
    gOverset.result = 0;
    if (copy_) *copy_ = AppPrefs();
    BNXListBoxHelper& list = OversetList(this);
    list.RemoveAllElements();
    const int32_t count = GetNamedItemCount();
    for (int32_t i = 0; i < count; ++i) {
        PMString excerpt;
        int16_t hasLinks = 0, copyFit = 0;
        int32_t page = 0;
        if (!GetNamedItem(i, nullptr, &excerpt, &hasLinks, &copyFit, &page)) continue;
        // The row number is taken from the list and not from i, so an item that could not be read
        // leaves no gap and the texts below land in the row just added.
        const int32_t row = list.GetElementCount();
        list.AddElement(PMString(), kOversetEmptyText, -1);
        // The excerpt is document text, so it must not be treated as a string key.
        excerpt.SetTranslatable(false);
        list.SetElementText(excerpt, kOversetExcerptText, row, false);
        list.SetElementText(OversetYesNo(hasLinks), kOversetLinksText, row, false);
        list.SetElementText(OversetYesNo(copyFit), kOversetCopyFitText, row, false);
        list.SetElementText(UntranslatedUTF8(std::to_string(page)), kOversetPageText, row, false);
    }
    // An empty list gets one row that says so, at index 0, and the list itself is disabled below.
    if (count == 0) {
        PMString none("0x1B9E00kVNCVOversetTxtRptNoOversetFramesKey", PMString::kTranslateDuringCall);
        none.SetTranslatable(false);
        list.AddElement(PMString(), kOversetEmptyText, -1);
        list.SetElementText(none, kOversetExcerptText, 0, false);
    }
    EnableWidget(panel, kOversetList, count > 0 ? 1 : 0);
    const bool undo = gOverset.undoFlag;
    SetWidgetText(panel, kOKButtonWidgetID,
                  undo ? PMString("0x1B9E00kVNCVOversetTxtRptUndoChangesButtonTitleKey", PMString::kTranslateDuringCall)
                       : PMString("OK", PMString::kNoTranslate));
    // Both frames are 108 wide and 20 high. With undo the button sits 118 further left (285
    // instead of 403), in the layout that also shows the keep and info buttons.
    SetWidgetFrame(panel, kOversetSelectButton, undo ? PMRect(285, 266, 393, 286) : PMRect(403, 266, 511, 286));
    for (WidgetID id : {kOversetKeepButton, kOversetInfoButton}) {
        ShowWidget(panel, id, undo ? 1 : 0);
        EnableWidget(panel, id, undo ? 1 : 0);
    }
    // Comes last because it depends on the rows and the selection left by the filling above.
    ApplyOversetEnabling(this, panel);
}

// The dialog edits no setting: the copy goes back as it came.
void VNCVOversetTxtRptDialogController::WriteBackAndStop() {
    if (copy_) AppPrefs() = *copy_;
    WriteAppPrefs();
    SetMergeAbortRequested();
}

void VNCVOversetTxtRptDialogController::ApplyDialogFields(WidgetID) {
    OversetList(this).RemoveAllElements();
    WriteBackAndStop();
    gOverset.result = 1;
}

void VNCVOversetTxtRptDialogController::UserCancelled() { WriteBackAndStop(); }

// Dropping the helper makes the next opening build one on its own boss instead of reusing the one
// tied to this dialog.
void VNCVOversetTxtRptDialogController::ClosingDialog() { gOverset.list.reset(); }

void VNCVOversetTxtRptDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kOversetList, IID_ILISTCONTROLDATA);
    for (WidgetID id : {kOversetSelectButton, kOversetKeepButton, kOversetInfoButton})
        AttachToWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVOversetTxtRptDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kOversetList, IID_ILISTCONTROLDATA);
    for (WidgetID id : {kOversetSelectButton, kOversetKeepButton, kOversetInfoButton})
        DetachFromWidget(id, IID_IBOOLEANCONTROLDATA);
}

void VNCVOversetTxtRptDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                             IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    // List changes only affect the select button, so they are handled and finished here before the
    // button messages are looked at.
    if (protocol == ProtocolID{IID_ILISTCONTROLDATA.Get()} &&
        (change == kListSelectionChangedMessage || change == kListSelectionChangedByUserMessage)) {
        ApplyOversetEnabling(this, panel);
        return;
    }
    if (change != kTrueStateMessage || protocol != ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    if (id == kOversetSelectButton) {
        SelectOversetFrame(OversetList(this).GetSelectedIndex());
    } else if (id == kOversetKeepButton) {
        // Keeping the changes closes the dialog directly without going through ApplyDialogFields,
        // so the result stays 0 and this branch itself requests no abort.
        gOverset.result = 0;
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        if (dialog) dialog->Close();
    } else if (id == kOversetInfoButton) {
        OpenPluginDialog(kOversetInfoDialogRsrcID, IDialog::kMovableModal, 1);
    }
}
