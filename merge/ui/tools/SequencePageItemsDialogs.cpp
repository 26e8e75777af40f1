/*
 * Collects the settings for numbering page items in sequence and stores them in the preferences
 * when confirmed. Two dialogs share the file-wide gSequenceDialog: the sequence dialog makes a
 * working copy of the preferences, and the grid size dialog opened from it edits the same copy.
 * Only the OK of the sequence dialog moves that copy into the live preferences and writes them.
 * After each observed change ApplySequenceRules brings the picture, the scope list and the groups
 * box back in line with the selections.
 */
#include "ui/tools/SequencePageItemsDialogs.h"

#include <new>
#include <string>

#include "IActiveContext.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDocument.h"
#include "IEditBoxSelection.h"
#include "ILayoutControlData.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "UIDRef.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/DropDowns.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/items/LayoutViews.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"
#include "ui/tools/ToolDialogIDs.h"

namespace {

// Positions in the drop-downs, counted from 0; the preferences hold the same choices counted from
// 1, so groups is item 3 here and stored as 4.
constexpr int32_t kSequenceScopeSelected = 0;
constexpr int32_t kSequenceScopeCurrentPage = 1;
constexpr int32_t kSequenceKindGroups = 3;
constexpr int32_t kSequenceDefaultGrid = 72;

// One run of the sequence dialog: the selection it was opened on and the
// working copy both dialogs edit.
struct SequenceDialogSession {
    // Neither pointer is owned. The context is valid only during RunSequencePageItemsDialog, and
    // the copy belongs to the sequence dialog's controller, which clears it here before deleting
    // it.
    IActiveContext* context = nullptr;
    VNCVAppPrefsRec* copy = nullptr;
    bool cancelled = true;
};
SequenceDialogSession gSequenceDialog;

// Both dialogs go through this for reading and writing, so they see each other's values. Without a
// working copy it yields the live preferences.
VNCVAppPrefsRec& SequenceSettings() { return gSequenceDialog.copy ? *gSequenceDialog.copy : AppPrefs(); }

bool SequenceSelectionHasPageItems() {
    UIDList items;
    // A failed query counts as no selection, which makes the selected items scope unavailable
    // instead of offering it without items.
    if (GetSelectedFramesViaFrameSuite(gSequenceDialog.context, &items, 0) != 0) return false;
    return !items.IsEmpty();
}

// The page the front view shows, by its name, or by its place in the
// document when the host gives it none.
PMString SequenceCurrentPageName() {
    InterfacePtr<ILayoutControlData> view(GetActiveLayoutView());
    UID page;
    GetCurrentPageOfView(view.get(), &page);
    if (!view || !page.IsValid()) return PMString();
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(view->GetDocumentRef()));
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return PMString();
    PMString name = pages->GetPageName(page);
    // The place counts from 1, so the first page, index 0, becomes "1". A page that is not in the
    // list has a negative index and keeps the empty name.
    if (name.IsEmpty() && pages->GetPageIndex(page) >= 0)
        name = PMString::FromUTF8(std::to_string(pages->GetPageIndex(page) + 1));
    return name;
}

// Rebuilds the three scopes, because the middle one contains the name of the current page. The
// selection is read before the list is cleared and put back by index, so the order of the entries
// must stay fixed.
void FillSequenceScopes(const IPanelControlData* panel) {
    const int32_t chosen = GetDropDownSelection(panel, kSequenceScopePopup);
    ClearDropDownList(panel, kSequenceScopePopup);
    AddDropDownItemKey(panel, kSequenceScopePopup, "0x1B9E00kVNCVSequencePageItemsScopePopupSelectedItemsKey", -1,
                       true);
    PMString page = TranslatedString("0x1B9E00kVNCVSequencePageItemsScopePopupCurrentPageKey");
    page.Append(PMString(" (", PMString::kNoTranslate));
    page.Append(SequenceCurrentPageName());
    page.Append(PMString(")", PMString::kNoTranslate));
    // The finished text mixes a translated word with a page name and must not be looked up as a
    // key.
    page.SetTranslatable(false);
    AddDropDownItem(panel, kSequenceScopePopup, page, -1);
    AddDropDownItemKey(panel, kSequenceScopePopup, "0x1B9E00kVNCVSequencePageItemsScopePopupEntireDocumentKey", -1,
                       true);
    // Before the first choice there is nothing to restore, and the list is left without a
    // selection.
    if (chosen >= 0) SelectDropDownItem(panel, kSequenceScopePopup, chosen);
}

// Run on opening and after every change. The selection decides the scope
// only on opening; later it only takes away "selected items" when nothing
// is selected, so a scope the user chose is never thrown away.
void ApplySequenceRules(const IPanelControlData* panel, bool opening) {
    const int32_t order = GetDropDownSelection(panel, kSequenceOrderPopup);
    // The pictures must have consecutive resource IDs in the order of the drop-down: item 2 shows
    // the first ID plus 2. No selection shows the first picture.
    SetWidgetRsrcID(panel, kSequenceOrderPicture,
                    RsrcID{static_cast<uint32_t>(kSequenceFirstOrderPicture + (order > 0 ? order : 0))});
    // Rebuilding comes before the enabling below, which has to be applied to the new entries.
    FillSequenceScopes(panel);
    if (!SequenceSelectionHasPageItems()) {
        EnableDropDownItem(panel, kSequenceScopePopup, kSequenceScopeSelected, 0);
        // Also catches a missing selection (-1), so the scope ends up on the current page in both
        // cases; entire document, item 2, is left alone.
        if (GetDropDownSelection(panel, kSequenceScopePopup) <= kSequenceScopeSelected)
            SelectDropDownItem(panel, kSequenceScopePopup, kSequenceScopeCurrentPage);
    } else {
        EnableDropDownItem(panel, kSequenceScopePopup, kSequenceScopeSelected, 1);
        // On opening, an existing selection overrides the stored scope. On later calls the entry
        // is only made available again.
        if (opening) SelectDropDownItem(panel, kSequenceScopePopup, kSequenceScopeSelected);
    }
    // When groups themselves are numbered, keeping them whole is forced on and locked. Changing to
    // another kind unlocks the box but leaves it on, since its earlier state is not remembered.
    if (GetDropDownSelection(panel, kSequenceKindPopup) == kSequenceKindGroups) {
        SetWidgetOn(panel, kSequenceGroupsBox, true);
        EnableWidget(panel, kSequenceGroupsBox, 0);
    } else {
        EnableWidget(panel, kSequenceGroupsBox, 1);
    }
}

PMString SequenceNumberText(int32_t value) {
    PMString text = PMString::FromUTF8(std::to_string(value));
    text.SetTranslatable(false);
    return text;
}

// Turns a stored choice into a drop-down index: 3 becomes item 2 and 1 becomes item 0. A value of
// 0 or less also gives item 0, so the drop-down always gets a usable index.
int16_t SequenceItemOf(int16_t stored) { return stored > 0 ? static_cast<int16_t>(stored - 1) : 0; }

}  // namespace

bool RunSequencePageItemsDialog(IActiveContext* context) {
    // Queried only when the caller passes no context. The smart pointer holds the reference until
    // the function returns, so the raw pointer in the session stays valid while the modal dialog
    // runs.
    InterfacePtr<IActiveContext> active(context ? nullptr : GetExecutionContextSession(), IID_IACTIVECONTEXT);
    gSequenceDialog.context = context ? context : active.get();
    gSequenceDialog.cancelled = true;  // a dialog that cannot open confirms nothing
    IDialog* dialog = OpenPluginDialogAt(kSequencePageItemsDialogRsrcID, IDialog::kMovableModal, -1, -1, 1);
    if (dialog) dialog->Release();
    // The context is only borrowed, so it must not stay reachable after the run.
    gSequenceDialog.context = nullptr;
    return !gSequenceDialog.cancelled;
}

VNCVSequencePageItemsDialogController::VNCVSequencePageItemsDialogController(IPMUnknown* boss)
    : CDialogController(boss) {
    copy_ = new (std::nothrow) VNCVAppPrefsRec;
    if (!copy_) SysBeep(0);
}

VNCVSequencePageItemsDialogController::~VNCVSequencePageItemsDialogController() {
    // Clears the shared pointer only if it still refers to this controller's copy, so the copy of
    // another controller is not taken away.
    if (gSequenceDialog.copy == copy_) gSequenceDialog.copy = nullptr;
    delete copy_;
}

void VNCVSequencePageItemsDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The grid size dialog edits this dialog's copy while it is open.
    gSequenceDialog.copy = copy_;
    if (gSequenceDialog.copy) *gSequenceDialog.copy = AppPrefs();
    const VNCVAppPrefsRec& prefs = SequenceSettings();
    SelectDropDownItem(panel, kSequenceOrderPopup, SequenceItemOf(prefs.sequenceOrder));
    SelectDropDownItem(panel, kSequenceKindPopup, SequenceItemOf(prefs.sequenceItemKind));
    // The scope entries are created at run time, so they must exist before the stored one can be
    // selected.
    FillSequenceScopes(panel);
    SelectDropDownItem(panel, kSequenceScopePopup, SequenceItemOf(prefs.sequenceScope));
    SetWidgetOn(panel, kSequenceGroupsBox, prefs.sequenceKeepGroupsWhole != 0);
    SetWidgetText(panel, kSequenceStartEdit, SequenceNumberText(prefs.sequenceStart));
    SetWidgetText(panel, kSequenceStepEdit, SequenceNumberText(prefs.sequenceStep));
    SetWidgetOn(panel, kSequenceRestartBox, prefs.sequenceRestartPerSpread != 0);
    SetWidgetOn(panel, kSequenceProofBox, prefs.sequenceProofItems != 0);
    // Runs last because it reads the order, kind and scope set above and may replace the scope or
    // switch the groups box on.
    ApplySequenceRules(panel, true);
}

void VNCVSequencePageItemsDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    VNCVAppPrefsRec& prefs = SequenceSettings();
    // The indexes are stored counted from 1, the reverse of SequenceItemOf; a drop-down without a
    // selection (-1) is stored as 0.
    prefs.sequenceOrder = static_cast<int16_t>(GetDropDownSelection(panel, kSequenceOrderPopup) + 1);
    prefs.sequenceItemKind = static_cast<int16_t>(GetDropDownSelection(panel, kSequenceKindPopup) + 1);
    prefs.sequenceScope = static_cast<int16_t>(GetDropDownSelection(panel, kSequenceScopePopup) + 1);
    prefs.sequenceKeepGroupsWhole = IsWidgetOn(panel, kSequenceGroupsBox) ? 1 : 0;
    prefs.sequenceStart = GetWidgetText(panel, kSequenceStartEdit).GetAsNumber();
    prefs.sequenceStep = GetWidgetText(panel, kSequenceStepEdit).GetAsNumber();
    prefs.sequenceRestartPerSpread = IsWidgetOn(panel, kSequenceRestartBox) ? 1 : 0;
    prefs.sequenceProofItems = IsWidgetOn(panel, kSequenceProofBox) ? 1 : 0;
    // Copies the whole record back, including a grid size set in the other dialog. Without a
    // working copy the assignments above have already changed the live preferences.
    if (gSequenceDialog.copy) AppPrefs() = *gSequenceDialog.copy;
    WriteAppPrefs();
    // The only place that marks the run as confirmed, and so the only way
    // RunSequencePageItemsDialog returns true.
    gSequenceDialog.cancelled = false;
}

void VNCVSequencePageItemsDialogController::UserCancelled() { gSequenceDialog.cancelled = true; }

// The scope drop-down is deliberately absent from the attached widgets: ApplySequenceRules
// rebuilds it during updates, and its own changes could otherwise come back as further updates.
void VNCVSequencePageItemsDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kSequenceOrderPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kSequenceKindPopup, IID_ISTRINGLISTCONTROLDATA);
    AttachToWidget(kSequenceGridButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVSequencePageItemsDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kSequenceOrderPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kSequenceKindPopup, IID_ISTRINGLISTCONTROLDATA);
    DetachFromWidget(kSequenceGridButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVSequencePageItemsDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                 IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!panel) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // The grid size dialog is modal, so the rules below run again only after it has closed.
    if (view && view->GetWidgetID() == kSequenceGridButton && change == kTrueStateMessage)
        OpenPluginDialog(kSequenceGridSizeDialogRsrcID, IDialog::kMovableModal, 1);
    ApplySequenceRules(panel, false);
}

void VNCVSequencePageItemsGridSizeDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Reads the shared settings, so reopening the dialog shows a size confirmed earlier in the
    // same run even though it is not yet in the preferences.
    SetWidgetText(panel, kSequenceGridSizeEdit, SequenceNumberText(SequenceSettings().sequenceGridSize));
}

// Into the sequence dialog's working copy: its OK stores it with the rest.
void VNCVSequencePageItemsGridSizeDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SequenceSettings().sequenceGridSize = GetWidgetText(panel, kSequenceGridSizeEdit).GetAsNumber();
}

// Nothing to undo: the size reaches the working copy only on OK, and the default button changes
// just the text in the field.
void VNCVSequencePageItemsGridSizeDialogController::UserCancelled() {}

void VNCVSequencePageItemsGridSizeDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(kSequenceGridDefaultButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVSequencePageItemsGridSizeDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kSequenceGridDefaultButton, IID_IBOOLEANCONTROLDATA);
}

void VNCVSequencePageItemsGridSizeDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                                         IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    if (change != kTrueStateMessage) return;
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view || view->GetWidgetID() != kSequenceGridDefaultButton) return;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // Puts 72 in the field only; it still takes the OK of this dialog and then of the sequence
    // dialog to store it.
    SetWidgetText(panel, kSequenceGridSizeEdit, SequenceNumberText(kSequenceDefaultGrid));
    // Selecting the whole text lets the next typed digits replace the default; if the field offers
    // no selection interface, the text is still set.
    if (auto selection = QueryWidgetData<IEditBoxSelection>(panel, kSequenceGridSizeEdit))
        selection->Select(0, IEditBoxSelection::kSelectAll);
}
