#include "ui/links/LinkDialogActions.h"

#include "PMString.h"
#include "alerts/Alerts.h"
#include "core/actions/ActionDispatch.h"
#include "engine/convert/SelectionSuiteWrappers.h"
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
constexpr char kNoTableSelectedKey[] = "0x1B9E00kVNCVErrorVarTableEditAttrNoTableSelectedKey";

// The selected table's record read into `record` (status -1 when it has
// none); false, with the reason in EngineStatus or said, when it cannot be.
bool ReadSelectedTableRecord(IActiveContext* context, GridArea* area, VarTableAttrRec* record) {
    if (!HasTableSuite(context)) {
        ShowErrorAlertCStr(kNoTableSelectedKey);
        return false;
    }
    GetTableCellRangeViaTableSuite(context, area, 0);
    record->status = -1;
    EngineStatus = GetVarTableAttrViaTableSuite(context, *area, record, EngineStatus);
    return EngineStatus == 0;
}

// One named undo step around `step`.
template <class Step>
void InNamedSequence(const char* key, Step step) {
    ICommandSequence* sequence = BeginNamedCommandSequence(PMString(key, PMString::kTranslateDuringCall), 0);
    step();
    EndNamedCommandSequence(sequence);
}

void EditVarTableAttributes(IActiveContext* context) {
    GridArea area;
    VarTableAttrRec& record = VarTableEditRecord();
    if (!ReadSelectedTableRecord(context, &area, &record)) return;
    const bool creating = record.status != 0;
    if (!EditVarTableAttrRecord(&record)) return;
    InNamedSequence(creating ? "0x1B9E00kVNCVCreateVarTableAttrRecSequenceStringKey"
                             : "0x1B9E00kVNCVEditVarTableAttrRecSequenceStringKey",
                    [&] { EngineStatus = SetVarTableAttrViaTableSuite(context, area, &record, EngineStatus); });
}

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

}  // namespace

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
    default:
        return false;
    }
}

bool SelectedTableHasAttrRecord(IActiveContext* context) {
    if (!HasTableSuite(context)) return false;
    GridArea area;
    GetTableCellRangeViaTableSuite(context, &area, 0);
    VarTableAttrRec record;
    record.status = -1;
    EngineStatus = GetVarTableAttrViaTableSuite(context, area, &record, EngineStatus);
    return EngineStatus == 0 && record.status == 0;
}
