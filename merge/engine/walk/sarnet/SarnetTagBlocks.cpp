/*
 * Copies a chart-tag block into a fixed-size record only after its size has been checked, and
 * settles who frees the block on each way out. The item reader gets its block from the data-tag
 * manager and passes it through the same check.
 */
#include "engine/walk/sarnet/SarnetTagBlocks.h"

#include <cstring>

#include "ISession.h"
#include "InterfacePtr.h"
#include "engine/walk/WalkServices.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"

int16_t CopySarnetTagBlock(void* block, int16_t freeBlock, sarnetTagRec* out, int16_t status) {
    if (status == 0 && out && (!block || GetPtrSize(block) < kSarnetTagRecSize)) {
        std::memset(out, 0, sizeof *out);
        status = 1;
    }
    // Refusals end here, so a block handed over with `freeBlock` is freed on failure too.
    if (status != 0 || !out) {
        if (freeBlock && block) DisposePtr(block);
        return status != 0 ? status : 1;
    }
    return CopySarnetTagRec(block, freeBlock, out, status);
}

int16_t ReadItemSarnetTag(const UIDRef& item, sarnetTagRec* out) {
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager || !out) return 1;
    void* block = nullptr;
    if (manager->GetSecondaryData(item, &block) != 0 || !block) {
        if (block) DisposePtr(block);
        return 1;
    }
    // The 1 hands the block over; it must not be touched after this call.
    return CopySarnetTagBlock(block, 1, out, 0);
}
