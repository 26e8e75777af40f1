/*
 * Runs the modal dialog that chooses the mode, page range, copy-fit and rules for processing a
 * document or a batch. The run function creates a working copy of the preferences in a shared
 * state; the controller fills the widgets from it, and the observer keeps the page fields, range
 * popup and OK button in step while the dialog is open. On OK, validation comes first, then the
 * page range goes to the merge state and the working copy becomes the stored preferences. The
 * working copy exists only during a run, so the handlers that need it return early without it.
 */
#include "ui/merge/ProcessDocumentDialog.h"

#include <algorithm>
#include <memory>
#include <string>

#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocument.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringListControlData.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"
#include "ui/merge/CopyFitPopup.h"
#include "ui/merge/MainPrefsDialog.h"
#include "ui/merge/StartDialogIDs.h"
#include "ui/prefs/PrefsSource.h"

namespace {

// The mode and range constants are item positions in their popups, so reordering the items in the
// view changes what these values select.
constexpr int16_t kProcessModeBatch = 2;
constexpr int32_t kProcessRangeAll = 0;
constexpr int32_t kProcessRangePages = 1;
constexpr int32_t kPageOutsideDocumentError = 138;

// Shared by the run function, the controller and the observer, which have no other link to each
// other here. It owns the working copy.
struct ProcessDocState {
    std::unique_ptr<VNCVAppPrefsRec> work;
    int16_t cancelled = 1;
    bool settingPages = false;  // the dialog itself empties the page fields: not a user's edit
};
ProcessDocState& OpenProcessDoc() {
    static ProcessDocState state;
    return state;
}

// Tells two cases of a zero result apart: without a front document `open` is false, while a
// document that yields no page list gives 0 with `open` true.
int32_t ProcessDocFrontPageCount(bool* open) {
    InterfacePtr<IDocument> document(GetFrontDocument());
    *open = document != nullptr;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    return pages ? pages->GetPageCount() : 0;
}
bool ProcessDocumentOpen() {
    bool open = false;
    ProcessDocFrontPageCount(&open);
    return open;
}

// The text passes through a Pascal string, which holds at most 255 characters, before it is turned
// into a number.
int32_t ProcessDocPageNumberIn(const IPanelControlData* panel, WidgetID id) {
    PStr255 text{};
    CopyPMStringToPStr(GetWidgetText(panel, id), text, 255);
    return PStrToNum(text, nullptr);
}

// Emptying a field sends a text change like typing does, and the observer answers typing by
// selecting the page range item. The flag suppresses that, but only for messages that arrive
// during these two calls.
void EmptyProcessDocPageFields(const IPanelControlData* panel) {
    OpenProcessDoc().settingPages = true;
    SetWidgetTextTranslatable(panel, kProcessDocFirstPage, UntranslatedPlatform(""), false);
    SetWidgetTextTranslatable(panel, kProcessDocLastPage, UntranslatedPlatform(""), false);
    OpenProcessDoc().settingPages = false;
}

void ShowProcessDocDefinitionName(const IPanelControlData* panel) {
    PMString name;
    MakePMStringFromPStr(name, GetCurrentRecordDefinitionName(), false);
    SetWidgetTextTranslatable(panel, kProcessDocDefinitionName, name, false);
}

// OK needs a document to work on, except for a batch, which opens its own.
void RefreshProcessDoc(const IPanelControlData* panel) {
    const int32_t mode = GetDropDownSelection(panel, kProcessDocModePopup);
    // With no document open, modes 0, 1 and 3 disable OK, while mode 2, the batch, leaves it
    // enabled.
    const bool okEnabled = ProcessDocumentOpen() || (mode != 0 && mode != 1 && mode != 3);
    EnableWidget(panel, kOKButtonWidgetID, okEnabled ? 1 : 0);
    ShowProcessDocDefinitionName(panel);
}

// Returns the field to correct, or kInvalidWidgetID when the range is acceptable or there is
// nothing to check: all pages chosen, or no document open.
WidgetID CheckProcessDocPageRange(const IPanelControlData* panel) {
    bool open = false;
    const int32_t pages = ProcessDocFrontPageCount(&open);
    if (GetDropDownSelection(panel, kProcessDocRangePopup) == kProcessRangeAll || !open) return kInvalidWidgetID;
    const int32_t first = ProcessDocPageNumberIn(panel, kProcessDocFirstPage);
    const int32_t last = ProcessDocPageNumberIn(panel, kProcessDocLastPage);
    // Later tests overrule earlier ones. In a 10-page document, 3 to 12 fails on the last page
    // field, 8 to 5 on the first page field, and 8 to 0 also on the first, because the order test
    // comes last.
    WidgetID failed = first < 1 || first > pages ? kProcessDocFirstPage : kInvalidWidgetID;
    if (last < 1 || last > pages) failed = kProcessDocLastPage;
    if (last < first) failed = kProcessDocFirstPage;
    if (!failed.IsValid()) return kInvalidWidgetID;
    // The alert receives the document's page count as its parameter.
    PStr255 count{};
    NumToPStr(pages, count);
    ShowErrorAlertParams(nullptr, kPageOutsideDocumentError, count, nullptr, nullptr);
    return failed;
}

}  // namespace

// Returns 0 only when the dialog opened and was confirmed; 1 covers cancelling, a failure to open
// and a missing working copy.
int16_t RunProcessDocumentDialog() {
    ProcessDocState& state = OpenProcessDoc();
    state.work = NewPrefsCopy();
    if (!state.work) return 1;
    // Starts as cancelled, so that any way of closing that doesn't reach ApplyDialogFields counts
    // as a cancel.
    state.cancelled = 1;
    const bool opened = OpenSelectableDialog(kProcessDocDialogCreatorBoss, kProcessDocSwitch, kProcessDocPanelService,
                                             kProcessDocMainPanel, 1) == 1;
    state.work.reset();
    return opened && state.cancelled == 0 ? 0 : 1;
}

// Each initialization copies the stored preferences again, which drops earlier edits to the
// working copy.
void VNCVProcessDocumentDialogController::InitializeDialogFields() {
    ProcessDocState& state = OpenProcessDoc();
    if (!state.work) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    *state.work = AppPrefs();
    if (InterfacePtr<IDialog> dialog(this, IID_IDIALOG); dialog)
        dialog->SetTitle(UntranslatedPlatform(
            TranslatedString("0x1B9D00kVNCVCorvaneDialogTitleKey").GetUTF8String() + " Catalog"));
    SelectDropDownItem(panel, kProcessDocRangePopup, kProcessRangeAll);
    EmptyProcessDocPageFields(panel);
    SelectDropDownItem(panel, kProcessDocModePopup, state.work->mergeDialogChoice);
    // The popup gets its items before one of them is selected.
    FillCopyFitPopup(panel, kProcessDocCopyFitPopup, *state.work);
    SelectCopyFitPopup(panel, kProcessDocCopyFitPopup, *state.work, true);
    SelectRulesPopup(panel, kProcessDocRulesPopup, *state.work);
    RefreshProcessDoc(panel);
}

WidgetID VNCVProcessDocumentDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // A batch is refused while a document is open, and the mode popup is returned as the failed
    // widget. Once this test is passed in batch mode, no document is open, so the page check below
    // accepts at once.
    if (GetDropDownSelection(panel, kProcessDocModePopup) == kProcessModeBatch && ProcessDocumentOpen()) {
        ShowErrorAlertPM(UntranslatedPlatform("You must close all documents before processing a batch."));
        return kProcessDocModePopup;
    }
    return CheckProcessDocPageRange(panel);
}

void VNCVProcessDocumentDialogController::ApplyDialogFields(WidgetID) {
    ProcessDocState& state = OpenProcessDoc();
    if (!state.work) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const bool range = GetDropDownSelection(panel, kProcessDocRangePopup) != kProcessRangeAll;
    // Page numbers 0 and 0 stand for the whole document; otherwise these are the numbers
    // ValidateDialogFields has just checked.
    MergeState.firstPage = range ? ProcessDocPageNumberIn(panel, kProcessDocFirstPage) : 0;
    MergeState.lastPage = range ? ProcessDocPageNumberIn(panel, kProcessDocLastPage) : 0;
    StoreCopyFitAndRules(panel, kProcessDocCopyFitPopup, kProcessDocRulesPopup, *state.work);
    // The popup position itself is stored and selected again at the next opening. A negative
    // selection is stored as 0.
    state.work->mergeDialogChoice = static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, kProcessDocModePopup)));
    // The preferences are replaced in one step after all fields have been read into the working
    // copy, so a cancelled dialog leaves them as they were.
    AppPrefs() = *state.work;
    WriteAppPrefs();
    state.cancelled = 0;
}

void VNCVProcessDocumentDialogController::UserCancelled() { OpenProcessDoc().cancelled = 1; }

namespace {
// Attaching and detaching loop over the same two lists, so a widget added here is handled in both.
// The protocol used to detach must be the one used to attach.
constexpr WidgetID kProcessDocPopups[] = {kProcessDocModePopup, kProcessDocRangePopup, kProcessDocCopyFitPopup,
                                          kProcessDocRulesPopup};
constexpr WidgetID kProcessDocPageFields[] = {kProcessDocFirstPage, kProcessDocLastPage};
}  // namespace

void VNCVProcessDocumentDialogObserver::AutoAttach() {
    CSelectableDialogObserver::AutoAttach();
    for (WidgetID id : kProcessDocPopups) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kProcessDocPageFields) AttachToWidget(id, IID_ITEXTCONTROLDATA);
    AttachToWidget(kProcessDocClearPagesBox, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kProcessDocPrefsButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVProcessDocumentDialogObserver::AutoDetach() {
    CSelectableDialogObserver::AutoDetach();
    for (WidgetID id : kProcessDocPopups) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA);
    for (WidgetID id : kProcessDocPageFields) DetachFromWidget(id, IID_ITEXTCONTROLDATA);
    DetachFromWidget(kProcessDocClearPagesBox, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kProcessDocPrefsButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVProcessDocumentDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                               IPMUnknown* data) {
    // The base class goes first because it handles the switching between the panels.
    CSelectableDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    ProcessDocState& state = OpenProcessDoc();
    if (!view || !panel || !state.work) return;
    const WidgetID id = view->GetWidgetID();
    if (change == kPopupChangedMessage && id == kProcessDocRangePopup) {
        InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
        // Choosing all pages empties both fields and takes the focus out of them; any other item
        // prepares the first page field and moves the focus there.
        if (GetDropDownSelection(panel, kProcessDocRangePopup) == kProcessRangeAll) {
            EmptyProcessDocPageFields(panel);
            if (dialog && (dialog->GetFocus() == kProcessDocFirstPage || dialog->GetFocus() == kProcessDocLastPage))
                dialog->SetFocus(kInvalidWidgetID);
        } else {
            EnableWidget(panel, kProcessDocFirstPage, 1);
            SetWidgetRange(panel, kProcessDocFirstPage, 0, 0x7FFF);
            if (dialog) dialog->SetFocus(kProcessDocFirstPage);
        }
    } else if (change == kTextChangedMessage && (id == kProcessDocFirstPage || id == kProcessDocLastPage)) {
        // Typing a page number while the popup stands at all pages (0) moves it to the page range
        // item (1), so the typed number isn't ignored on OK.
        if (!state.settingPages && GetDropDownSelection(panel, kProcessDocRangePopup) != kProcessRangePages)
            SelectDropDownItem(panel, kProcessDocRangePopup, kProcessRangePages);
    } else if (id == kProcessDocClearPagesBox && change == kTrueStateMessage) {
        EmptyProcessDocPageFields(panel);
    } else if (id == kProcessDocPrefsButton && change == kTrueStateMessage) {
        // The preferences dialog is given the working copy, which stays owned here. Changes made
        // to that copy reach the stored preferences only if this dialog is confirmed.
        OpenMainPrefsOn(state.work.get());
    }
    // Runs after every handled message. The mode popup has no branch above, so this call is what
    // makes the OK button follow it.
    RefreshProcessDoc(panel);
}

// Returns null when the session gives no dialog manager.
IDialog* VNCVProcessDocDialogCreator::CreateDialog() {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    return mgr ? mgr->CreateNewDialog(PlugInViewSpec(kProcessDocDialogRsrcID), IDialog::kMovableModal) : nullptr;
}
// The list resource names the panels in order, and each panel creator below supplies the view of
// its own panel, so these IDs must agree with the resources.
RsrcID VNCVProcessDocDialogCreator::GetOrderedPanelsRsrcID() const { return kProcessDocPanelListRsrcID; }
RsrcID VNCVProcessDocDlgMainPanelCreator::GetPanelRsrcID() const { return kProcessDocMainPanelRsrcID; }
RsrcID VNCVProcessDocDlgOptionsPanelCreator::GetPanelRsrcID() const { return kProcessDocOptionsPanelRsrcID; }
