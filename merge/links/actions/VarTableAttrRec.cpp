/*
 * Keeps a variable table's criteria and actions as JSON in a data-tag attribute on the table
 * itself. The same four key texts are used for storing and clearing, and the first of them, the
 * owner word, decides on reading whether the data belongs to this record. The JSON work is left to
 * the shared codec, and the session's data-tag manager does the reading and writing on the table.
 */
#include "links/actions/VarTableAttrRec.h"

#include "ISession.h"
#include "ITableModel.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "links/actions/AttrRecJson.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"

int16_t VarTableAppliedFlag = 0;

namespace {

// The table attribute's texts always carry the merge mode's owner word.
void VarTableKeys(PMString* keys) { FillTagDataKeyNames(keys, 0); }

}  // namespace

int16_t EncodeVarTableAttrRec(const VarTableAttrRec* record, void** block) {
    return EncodeAttrRec(kVarTableJsonNames, record, block);
}

int16_t DecodeVarTableAttrRec(void* block, bool dispose, VarTableAttrRec* record) {
    return DecodeAttrRec(kVarTableJsonNames, block, dispose, record);
}

int16_t GetVarTableAttrRec(IPMUnknown* table, VarTableAttrRec* record) {
    // Marked not valid before any check, so every early return leaves it that way.
    if (record) record->status = -1;
    if (!table || !record) return 1;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) return 1;
    record->criteria.clear();
    record->actions.clear();
    PMString keys[4];
    PMString owner[4];
    VarTableKeys(owner);
    void* block = nullptr;
    if (manager->GetTableDataTag(table, keys, &block) != 0) {
        // A block may have been handed out even though the call failed; it is released here
        // because the decoder will not see it.
        if (block) DisposePtr(block);
        return 1;
    }
    if (!block) return 0;
    // Only the owner word is compared; the other three texts may differ. Data under another owner
    // is freed unread and counts as no record.
    if (keys[0] != owner[0]) {
        DisposePtr(block);
        return 0;
    }
    // Passing true gives the block to the decoder to free.
    return DecodeVarTableAttrRec(block, true, record);
}

int16_t SetVarTableAttrRec(IPMUnknown* table, VarTableAttrRec* record) {
    if (record) record->status = -1;
    if (!table || !record) return 1;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) return 1;
    void* block = nullptr;
    if (EncodeVarTableAttrRec(record, &block) != 0) return 1;
    PMString keys[4];
    VarTableKeys(keys);
    const int16_t applied = manager->ApplyTableDataTag(table, keys, block);
    if (applied != 0) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
        return applied;
    }
    // Reached only after the table took the attribute; a failed encoding or a refusal leaves -1.
    record->status = 0;
    return 0;
}

int16_t ClearVarTableAttrRec(IPMUnknown* table) {
    if (!table) return 1;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    InterfacePtr<ITableModel> model(table, IID_ITABLEMODEL);
    // Without a manager or a table model there is nothing to clear, which still answers 0.
    if (!manager || !model) return 0;
    PMString keys[4];
    VarTableKeys(keys);
    // The call takes the item that owns the table, not the table itself, which is why the model is
    // needed.
    manager->ClearItemTableDataTag(model->GetOwnerItem(), keys);
    return 0;
}
