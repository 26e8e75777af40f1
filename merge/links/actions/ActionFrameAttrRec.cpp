/*
 * Keeps an action frame's criteria and actions on its page item as a JSON block, by pairing the
 * shared attribute codec with the data-tag manager of the session. Reading fetches the block and
 * hands it to the decoder, which also frees it; writing encodes first and stores only when that
 * succeeded. The record's status is what tells a caller whether the record is valid, since a read
 * also answers 0 for an item that holds nothing.
 */
#include "links/actions/ActionFrameAttrRec.h"

#include "ISession.h"
#include "InterfacePtr.h"
#include "alerts/Alerts.h"
#include "links/actions/AttrRecJson.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"

namespace {

bool IsUsableItem(const UIDRef& item) { return item.GetDataBase() != nullptr && item.GetUID() != kInvalidUID; }

}  // namespace

int16_t EncodeActionFrameAttrRec(const ActionFrameAttrRec* record, void** block) {
    return EncodeAttrRec(kActionFrameJsonNames, record, block);
}

int16_t DecodeActionFrameAttrRec(void* block, bool dispose, ActionFrameAttrRec* record) {
    return DecodeAttrRec(kActionFrameJsonNames, block, dispose, record);
}

int16_t GetActionFrameAttrRec(const UIDRef& item, ActionFrameAttrRec* record) {
    // Set ahead of the checks, so that even a refused call leaves the record marked not valid.
    if (record) record->status = -1;
    if (!IsUsableItem(item) || !record) return 1;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) return 1;
    // Emptied before the fetch: an item without data then leaves an empty record, not the lists of
    // an earlier read.
    record->criteria.clear();
    record->actions.clear();
    void* block = nullptr;
    manager->GetActionFrameData(item, &block);
    if (!block) return 0;
    return DecodeActionFrameAttrRec(block, true, record);
}

int16_t SetActionFrameAttrRec(const UIDRef& item, ActionFrameAttrRec* record) {
    if (record) record->status = -1;
    if (!IsUsableItem(item) || !record) return 1;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) return 1;
    void* block = nullptr;
    if (EncodeActionFrameAttrRec(record, &block) != 0) return 1;
    const int16_t stored = manager->SetActionFrameData(item, block);
    // On a refusal the status stays -1, while the lists keep the caller's content.
    if (stored != 0) {
        ShowErrorAlertCStr("0x1B9B00kVNCVErrorApplySequenceFailed");
        return stored;
    }
    record->status = 0;
    return 0;
}

int16_t ClearActionFrameAttrRec(const UIDRef& item) {
    if (!IsUsableItem(item)) return 1;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (manager) manager->RemoveActionFrameData(item);
    return 0;
}
