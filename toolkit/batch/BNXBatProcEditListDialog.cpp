/*
 * Runs the list dialog on a working copy of a batch list, so the caller's list changes only when
 * OK copies it back whole. The source pointer travels through the service: OpenBatchListDialog
 * puts it there and the controller picks it up when its fields are initialised. Button presses and
 * row drops both end in the observer's Update, which edits the working copy and then has the
 * controller rebuild the rows or merely refresh the buttons. A drop reaches it in two steps: the
 * drop target stores the pair of rows in the service, then signals through the list box's subject.
 */
#include "batch/BNXBatProcEditListDialog.h"

#include <string>

#include "FileUtils.h"
#include "GlobalErrorCode.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IIntData.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "IStringTableService.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "ResourceLocator.h"
#include "batch/BatchListChoosers.h"
#include "batch/BatchListEdits.h"
#include "dialogs/BNXListBoxHelper.h"
#include "dialogs/WidgetValues.h"

namespace {

// Both the controller and the observer reach the list box through this helper, so plug-in and
// widget IDs come from the service in one place.
BNXListBoxHelper Rows(IPMUnknown* owner, const BatchServiceIDs& ids) {
    return BNXListBoxHelper(owner, ids.pluginID, ids.listBox, ids.listElement);
}

// The name is marked as not translatable, so a file whose name happens to equal a string key is
// still shown as it is.
PMString RowText(const BatchFileEntry& entry) {
    return PMString::FromUTF8(FileUtils::GetFileName(entry.file), nullptr, PMString::kNoTranslate);
}

// Gives null when the boss has no dialog controller or has one of another class. The returned
// pointer holds no reference of its own, so use it within the current call and do not store it.
BNXBatProcEditListDialogController* ControllerOf(IPMUnknown* boss) {
    InterfacePtr<IDialogController> controller(boss, IID_IDIALOGCONTROLLER);
    return dynamic_cast<BNXBatProcEditListDialogController*>(controller.get());
}

// Without a list box controller the answer is -1, the same as for no selection, so the drag source
// needs to test only for a negative row.
int32_t SelectedRow(const IPMUnknown* list) {
    InterfacePtr<IListBoxController> rows(list, IID_ILISTBOXCONTROLLER);
    return rows ? rows->GetSelected() : -1;
}

}  // namespace

// The service carries the source because the host creates the controller, which leaves no way to
// pass it as an argument. When the dialog manager is missing or the dialog cannot be created, the
// list stays as it was.
void OpenBatchListDialog(BatchService& service, BatchFileList* source) {
    InterfacePtr<IDialogMgr> mgr(GetExecutionContextSession(), IID_IDIALOGMGR);
    InterfacePtr<IStringTableService> strings(GetExecutionContextSession(), IID_ISTRINGTABLESERVICE);
    if (!mgr) return;
    const ResourceLocator spec(strings ? strings->GetUILocale().GetUTF8String() : std::string(),
                               PluginID{service.ids.pluginID}, kViewRsrcType, service.ids.listDialogView);
    // Must be set before the dialog is created and opened, because InitializeDialogFields reads
    // it. It is cleared once Open returns, so a later dialog cannot pick up a stale list.
    service.listDialogSource = source;
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(spec, IDialog::kMovableModal));
    if (dialog) dialog->Open();
    service.listDialogSource = nullptr;
}

// With no source the dialog starts on an empty list. From here on the controller uses its own
// source_, not the pointer in the service.
void BNXBatProcEditListDialogController::InitializeDialogFields() {
    source_ = service_.listDialogSource;
    working_ = source_ ? *source_ : BatchFileList();
    ShowList(-1);
}

// The whole list is replaced, including each entry's processed mark and the order. Dropping
// source_ afterwards means that a second call writes nothing.
void BNXBatProcEditListDialogController::ApplyDialogFields(WidgetID) {
    if (source_) *source_ = working_;
    source_ = nullptr;
}

// Lets go of the source without writing to it, so the edits made in the dialog are lost and the
// caller's list keeps its content.
void BNXBatProcEditListDialogController::UserCancelled() {
    working_.clear();
    source_ = nullptr;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, WidgetID{service_.ids.clearedText}, PMString(), false);
}

// Rows are rebuilt from scratch, so row i shows working_[i]; the observer relies on this when it
// uses the selected row as an index into the list.
void BNXBatProcEditListDialogController::ShowList(int32_t select) {
    const BatchServiceIDs& ids = service_.ids;
    BNXListBoxHelper rows = Rows(this, ids);
    rows.RemoveAllElements();
    rows.SetListFlag(true);
    for (const BatchFileEntry& entry : working_) rows.AddElement(RowText(entry), WidgetID{ids.listElementText}, -1);
    rows.SetListFlag(false);
    // A row outside the list is ignored: with 3 rows, 2 selects the last one and 3 selects
    // nothing.
    if (select >= 0 && select < rows.GetElementCount()) rows.SelectElement(select, false);
    // Comes last because the button states depend on the selection made just above.
    UpdateButtons();
}

// Derives the button states from the list size and the selected row, so call it after a change to
// either.
void BNXBatProcEditListDialogController::UpdateButtons() {
    const BatchServiceIDs& ids = service_.ids;
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const int32_t count = static_cast<int32_t>(working_.size());
    const int32_t selected = Rows(this, ids).GetSelectedIndex();
    // The upper bound matters as well as the lower one, since the selection comes from the list
    // box and the count from the working list.
    const bool any = count > 0, chosen = selected >= 0 && selected < count;
    EnableWidget(panel, WidgetID{ids.remove}, chosen);
    EnableWidget(panel, WidgetID{ids.clear}, any);
    EnableWidget(panel, WidgetID{ids.sortByName}, any);
    EnableWidget(panel, WidgetID{ids.exportList}, any);
    // With 3 files, row 0 enables only Move Down, row 1 enables both, and row 2 enables only Move
    // Up because 2 + 1 is not below 3.
    EnableWidget(panel, WidgetID{ids.moveUp}, chosen && selected > 0);
    EnableWidget(panel, WidgetID{ids.moveDown}, chosen && selected + 1 < count);
    SetWidgetTextTranslatable(panel, WidgetID{ids.fileCount},
                              PMString::FromUTF8(std::to_string(count), nullptr, PMString::kNoTranslate), false);
}

// Attaching and detaching share this one list of widgets, so a new button added here is covered in
// both directions.
void BNXBatProcEditListDialogObserver::Attach(bool attach) {
    const BatchServiceIDs& ids = service_.ids;
    const uint32_t buttons[] = {ids.addFiles, ids.scanFolder, ids.remove,   ids.clear,   ids.sortByName,
                                ids.exportList, ids.importList, ids.moveUp, ids.moveDown};
    auto one = [&](uint32_t id, PMIID protocol) {
        if (attach) AttachToWidget(WidgetID{id}, protocol);
        else DetachFromWidget(WidgetID{id}, protocol);
    };
    // The list box is watched twice: its list data for changes such as a new selection, and the
    // private drop protocol for rows moved by dragging.
    one(ids.listBox, IID_ILISTCONTROLDATA);
    one(ids.listBox, PMIID{ids.dropProtocol});
    for (uint32_t id : buttons) one(id, IID_IBOOLEANCONTROLDATA);
}

void BNXBatProcEditListDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    Attach(true);
}

void BNXBatProcEditListDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    Attach(false);
}

// Sorts a notification into an edit of the working list or a plain refresh. Edits rebuild the rows
// with `select` as the new selection; other changes, such as a new selection in the list box, only
// update the buttons.
void BNXBatProcEditListDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                              IPMUnknown* data) {
    CDialogObserver::Update(change, subject, protocol, data);
    BNXBatProcEditListDialogController* controller = ControllerOf(this);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    if (!controller || !view || !panel) return;
    const BatchServiceIDs& ids = service_.ids;
    BatchFileList& list = controller->WorkingList();
    const uint32_t widget = view->GetWidgetID().Get();
    // Row and count are read before any edit, so the range checks below describe the list as it
    // was when the button was pressed.
    const int32_t selected = Rows(this, ids).GetSelectedIndex();
    const int32_t count = static_cast<int32_t>(list.size());
    const bool skipListed = IsWidgetOn(panel, WidgetID{ids.skipListed});
    // Stays -1 for edits after which no row should be selected, such as remove, clear and sort;
    // only moves and drops set it.
    int32_t select = -1;
    bool rebuild = true;
    // The drop target wrote this pair just before it sent the change, and it has already refused a
    // negative destination.
    if (change == MessageID{ids.dropChange} && protocol == ProtocolID{ids.dropProtocol}) {
        MoveBatchEntry(list, service_.dropSource, service_.dropDestination);
        select = service_.dropDestination;
    } else if (change == kTrueStateMessage && protocol == ProtocolID{IID_IBOOLEANCONTROLDATA.Get()}) {
        if (widget == ids.addFiles) {
            AddBatchFilesFromChooser(service_, list, skipListed);
        } else if (widget == ids.scanFolder) {
            ScanBatchFolderFromChooser(service_, list, IsWidgetOn(panel, WidgetID{ids.includeSubfolders}), skipListed);
        } else if (widget == ids.remove) {
            if (selected >= 0 && selected < count) list.erase(list.begin() + selected);
        } else if (widget == ids.clear) {
            list.clear();
            SetWidgetTextTranslatable(panel, WidgetID{ids.clearedText}, PMString(), false);
        } else if (widget == ids.exportList) {
            ExportBatchListFromChooser(service_, list);
        } else if (widget == ids.importList) {
            ImportBatchListFromChooser(service_, list);
        } else if (widget == ids.moveUp) {
            // The selection follows the moved entry: row 2 of 4 goes to row 1 and row 1 is
            // selected, so repeated presses keep moving the same file.
            if (selected > 0 && selected < count) MoveBatchEntry(list, selected, selected - 1), select = selected - 1;
        } else if (widget == ids.moveDown) {
            if (selected >= 0 && selected + 1 < count) MoveBatchEntry(list, selected, selected + 1), select = selected + 1;
        } else if (widget == ids.sortByName) {
            SortBatchByName(list);
        } else {
            rebuild = false;
        }
    } else {
        rebuild = false;
    }
    // A rebuild would clear the selection, so a change that left the list alone must take the
    // other branch.
    if (rebuild) controller->ShowList(select);
    else controller->UpdateButtons();
}

bool BNXBatProcEditListBoxDDSource::WillDrag(const PMPoint&) const { return SelectedRow(this) >= 0; }

// The drag carries only the row number, not the file, so it has a meaning only for the list it
// came from. A missing row, controller or data item ends the drag with false.
bool BNXBatProcEditListBoxDDSource::DoAddDragContent(IDragDropController* controller) {
    const int32_t row = SelectedRow(this);
    if (row < 0 || !controller) return false;
    InterfacePtr<IPMUnknown> item(controller->AddDragItem(service_.ids.rowFlavor));
    InterfacePtr<IIntData> index(item, IID_IINTDATA);
    if (!index) return false;
    // The index is stored before the flavour is announced, so a target that sees the flavour finds
    // a row behind it.
    index->Set(row);
    controller->AddFlavor(service_.ids.rowFlavor, DragDropAction::kMove);
    return true;
}

// Only this service's own row flavour is accepted, and only as a move; files dragged in from
// elsewhere are refused.
DragDropResponse BNXBatProcEditListBoxDDTarget::CouldAcceptTypes(IDragDropController* controller) const {
    return controller && controller->OffersFlavor(service_.ids.rowFlavor) ? DragDropResponse::Accept(DragDropAction::kMove)
                                                                           : DragDropResponse::WontAccept();
}

// Does not touch the list itself: it works out the destination and leaves the move to the
// observer, which owns the rebuild and the selection.
int32_t BNXBatProcEditListBoxDDTarget::ProcessDragDrop(IDragDropController* controller, DragDropPhase phase) {
    // Other phases have nothing to do here and count as success.
    if (phase != DragDropPhase::kDrop) return kSuccess;
    if (!controller || !controller->OffersFlavor(service_.ids.rowFlavor)) return kFailure;
    InterfacePtr<IPMUnknown> item(controller->QueryDragItem(service_.ids.rowFlavor));
    InterfacePtr<IIntData> index(item, IID_IINTDATA);
    InterfacePtr<IControlView> list(this, IID_ICONTROLVIEW);
    if (!index || !list) return kFailure;
    int32_t count = 0;
    if (InterfacePtr<IListControlData> data(this, IID_ILISTCONTROLDATA); data) count = data->Length();
    // Combines the dragged row, the gap under the pointer and the number of rows; a negative
    // result means there is no move to make, and the service's pair stays unchanged.
    const int32_t destination = BatchDropDestination(index->Get(), DropBeforeIndex(controller), count);
    if (destination < 0) return kFailure;
    // Both values must be in place before Change is called, because the observer reads them from
    // the service and not from the message.
    service_.dropSource = index->Get();
    service_.dropDestination = destination;
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject) subject->Change(MessageID{service_.ids.dropChange}, ProtocolID{service_.ids.dropProtocol}, this);
    return kSuccess;
}

// Uses -1 as the empty mark because 0 is a valid row.
void BNXBatProcEditListDEHandler::Clear() {
    InterfacePtr<IIntData> index(this, IID_IINTDATA);
    if (index) index->Set(-1);
}

// A handler without its index data counts as empty too.
bool BNXBatProcEditListDEHandler::IsEmpty() const {
    InterfacePtr<IIntData> index(this, IID_IINTDATA);
    return !index || index->Get() < 0;
}
