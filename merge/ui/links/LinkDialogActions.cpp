/*
 * Runs six menu actions: two open placeholder dialogs, the other four edit or remove the attribute
 * record of the selected table or page items. An edit reads the record through the selection's
 * suite, lets a dialog change it and writes it back to the same target inside one named undo step.
 * EngineStatus is shared by all suite calls: each takes the current value and its result replaces
 * it. Two queries at the end read the same records without a dialog or a message.
 */
#include "ui/links/LinkDialogActions.h"

#include "PMString.h"
#include "UIDList.h"
#include "alerts/Alerts.h"
#include "core/actions/ActionDispatch.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/run/MergePasses.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "links/actions/AttrRecItem.h"
#include "records/utilities/HostQueries.h"
#include "records/sources/RecordEngine.h"
#include "ui/links/AssignPhDialog.h"
#include "ui/links/EditAttrDialogs.h"
#include "ui/links/SearchReplacePhDialog.h"

namespace {

constexpr uint32_t kAssignPlaceholderAction = 0x1B9B11;
constexpr uint32_t kSearchReplacePlaceholdersAction = 0x1B9B2B;
constexpr uint32_t kEditVarTableAttrAction = 0x1B9D40;
constexpr uint32_t kRemoveVarTableAttrAction = 0x1B9D41;
constexpr uint32_t kEditActionFrameAttrAction = 0x1B9D43;
constexpr uint32_t kRemoveActionFrameAttrAction = 0x1B9D44;
// Shown when the selection offers no table suite; the frame key below serves the same purpose for
// page items.
constexpr char kNoTableSelectedKey[] = "0x1B9E00kVNCVErrorVarTableEditAttrNoTableSelectedKey";
constexpr char kNoFrameSelectedKey[] = "0x1B9E00kVNCVErrorActionFrameEditAttrNoFrameSelectedKey";

// The selected table's record read into `record` (status -1 when it has
// none); false, with the reason in EngineStatus or said, when it cannot be.
bool ReadSelectedTableRecord(IActiveContext* context, GridArea* area, VarTableAttrRec* record) {
    if (!HasTableSuite(context)) {
        ShowErrorAlertCStr(kNoTableSelectedKey);
        return false;
    }
    // The area goes back to the caller as well, so that the later write hits the same cells as
    // this read.
    GetTableCellRangeViaTableSuite(context, area, 0);
    // Preset because the record may be the shared edit record, still holding the status of an
    // earlier use. Status 0 after the read means that a record was found.
    record->status = -1;
    EngineStatus = GetVarTableAttrViaTableSuite(context, *area, record, EngineStatus);
    return EngineStatus == 0;
}

// One named undo step around `step`.
template <class Step>
void InNamedSequence(const char* key, Step step) {
    ICommandSequence* sequence = BeginNamedCommandSequence(PMString(key, PMString::kTranslateDuringCall), 0);
    // The step runs synchronously between begin and end, so its by-reference captures stay valid.
    // It reports failure through EngineStatus, and the sequence is ended in that case too.
    step();
    EndNamedCommandSequence(sequence);
}

void EditVarTableAttributes(IActiveContext* context) {
    GridArea area;
    VarTableAttrRec& record = VarTableEditRecord();
    if (!ReadSelectedTableRecord(context, &area, &record)) return;
    // Taken before the dialog gets the record. It only chooses the name of the undo step, create
    // or edit; the write is the same.
    const bool creating = record.status != 0;
    // A false answer leaves before the sequence begins, so neither a write nor an undo step
    // results.
    if (!EditVarTableAttrRecord(&record)) return;
    InNamedSequence(creating ? "0x1B9E00kVNCVCreateVarTableAttrRecSequenceStringKey"
                             : "0x1B9E00kVNCVEditVarTableAttrRecSequenceStringKey",
                    [&] { EngineStatus = SetVarTableAttrViaTableSuite(context, area, &record, EngineStatus); });
}

// Needs no earlier read: the clear call is made for the selected cells whether or not they carry a
// record.
void RemoveVarTableAttributes(IActiveContext* context) {
    if (!HasTableSuite(context)) {
        ShowErrorAlertCStr(kNoTableSelectedKey);
        return;
    }
    GridArea area;
    GetTableCellRangeViaTableSuite(context, &area, 0);
    InNamedSequence("0x1B9E00kVNCVRemoveVarTableAttrRecSequenceStringKey",
                    [&] { EngineStatus = ClearVarTableAttrViaTableSuite(context, area, EngineStatus); });
}

// The selected page items (false, said, without the frame suite).
bool SelectedFrames(IActiveContext* context, UIDList* items) {
    if (!HasFrameSuite(context)) {
        ShowErrorAlertCStr(kNoFrameSelectedKey);
        return false;
    }
    GetSelectedFramesViaFrameSuite(context, items, 0);
    return true;
}

// An action frame acts on the records of its links: at least one of the
// items, or a member of its group, must carry one.
bool AnyItemIsVariable(const UIDList& items) {
    // Stops at the first item with a link. An empty list answers false, so the caller then shows
    // its message.
    for (int32_t i = 0; i < items.Length(); ++i) {
        uint8_t found = 0;
        DocumentHasLinks(items.GetRef(i), &found);
        // The group is asked only when the item itself has no link.
        if (!found) SiblingItemsHaveLinks(items.GetRef(i), &found);
        if (found) return true;
    }
    return false;
}

// The checks run from selection to links to record, and the dialog opens only when all of them
// pass. The items gathered at the start are also the ones written to at the end.
void EditActionFrameAttributes(IActiveContext* context) {
    UIDList items;
    if (!SelectedFrames(context, &items)) return;
    if (!AnyItemIsVariable(items)) {
        ShowErrorAlertCStr("0x1B9D00kVNCVErrorActionFrameMustBeVariableMsgKey");
        return;
    }
    ActionFrameAttrRec& record = ActionFrameEditRecord();
    // Same preset as for tables: the edit record is shared between uses, and only a status of 0
    // after the read means an existing record.
    record.status = -1;
    EngineStatus = GetActionFrameAttrViaFrameSuite(context, items, &record, EngineStatus);
    if (EngineStatus != 0) return;
    const bool creating = record.status != 0;
    if (!EditActionFrameAttrRecord(&record)) return;
    InNamedSequence(creating ? "0x1B9E00kVNCVCreateActionFrameAttrRecSequenceStringKey"
                             : "0x1B9E00kVNCVEditActionFrameAttrRecSequenceStringKey",
                    [&] { EngineStatus = SetActionFrameAttrViaFrameSuite(context, items, &record, EngineStatus); });
}

// Unlike editing, removal does not ask for links, so a record can still be taken off items that no
// longer have any.
void RemoveActionFrameAttributes(IActiveContext* context) {
    UIDList items;
    if (!SelectedFrames(context, &items)) return;
    InNamedSequence("0x1B9E00kVNCVRemoveActionFrameAttrRecSequenceStringKey",
                    [&] { EngineStatus = ClearActionFrameAttrViaFrameSuite(context, items, EngineStatus); });
}

}  // namespace

// True means that the id was recognised, not that the action succeeded: a cancelled dialog or a
// missing selection still answers true. Only the default case answers false, leaving the id to the
// caller.
bool RunLinkDialogAction(uint32_t id, IActiveContext* context) {
    switch (id) {
    case kAssignPlaceholderAction:
        RunAssignPhDialog(&RecordDefinitionsChangedFlag);
        return true;
    case kSearchReplacePlaceholdersAction:
        RunSearchReplacePhDialog(&RecordDefinitionsChangedFlag);
        return true;
    case kEditVarTableAttrAction:
        EditVarTableAttributes(context);
        return true;
    case kRemoveVarTableAttrAction:
        RemoveVarTableAttributes(context);
        return true;
    case kEditActionFrameAttrAction:
        EditActionFrameAttributes(context);
        return true;
    case kRemoveActionFrameAttrAction:
        RemoveActionFrameAttributes(context);
        return true;
    default:
        return false;
    }
}

// Shows no message when there is no table, in contrast to the edit action. It does replace
// EngineStatus once the suite has been asked.
bool SelectedTableHasAttrRecord(IActiveContext* context) {
    if (!HasTableSuite(context)) return false;
    GridArea area;
    GetTableCellRangeViaTableSuite(context, &area, 0);
    // A local record, so that asking does not overwrite the shared one used for editing.
    VarTableAttrRec record;
    record.status = -1;
    EngineStatus = GetVarTableAttrViaTableSuite(context, area, &record, EngineStatus);
    // Both tests are needed: the first says that the read worked, the second that it found a
    // record.
    return EngineStatus == 0 && record.status == 0;
}

// Works like the table query, but over the frame suite and the selected page items.
bool SelectedFramesHaveAttrRecord(IActiveContext* context) {
    if (!HasFrameSuite(context)) return false;
    UIDList items;
    GetSelectedFramesViaFrameSuite(context, &items, 0);
    ActionFrameAttrRec record;
    record.status = -1;
    EngineStatus = GetActionFrameAttrViaFrameSuite(context, items, &record, EngineStatus);
    return EngineStatus == 0 && record.status == 0;
}
