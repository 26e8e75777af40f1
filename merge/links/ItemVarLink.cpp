/*
 * Moves a page item's variable link between its attached data and a dbLinkRec, leaving the byte
 * format to DecodeVarLinkRecBytes and EncodeVarLinkRec.
 */
#include "links/ItemVarLink.h"

#include "links/AttachedData.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

int16_t LoadVarLinkFromItem(const UIDRef& item, dbLinkRec* link, int16_t* typeCode) {
    if (typeCode) *typeCode = 0;
    if (!link) return 0;
    link->loadState = -1;
    void* block = nullptr;
    int32_t length = 0;
    // This return and a successful decode both give 0; only the load state, still -1 here, tells a
    // caller that the item held no link.
    if (!GetItemAttachedData(item, kItemLevel, kAttachedVarLink, &block, &length, MergeModuleMode)) return 0;
    // The stored length, not the block's heap size, bounds the decoder.
    const int16_t status =
        DecodeVarLinkRecBytes(static_cast<const uint8_t*>(block), length, link, nullptr, typeCode, 0);
    DisposePtr(block);
    link->loadState = status == 0 ? 0 : -1;
    return status;
}

int16_t StoreVarLinkOnItem(const UIDRef& item, const dbLinkRec* link) {
    void* block = nullptr;
    if (!link || EncodeVarLinkRec(link, &block, 0) != 0 || !block) return -1;
    const int32_t length = GetPtrSize(block);
    return SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, length, MergeModuleMode) ? 0 : -1;
}
