#include "memory/Pools.h"

#include "memory/Pointers.h"

namespace {

// Frees the block in `slot` of `page`, moving the last used slot into it, and
// frees the page (unlinking it through `link`) once it is empty.
void FreeSlot(MemPoolPage** link, MemPoolPage* page, uint32_t slot) {
    DisposePtr(page->blocks[slot]);
    --page->count;
    page->blocks[slot] = page->blocks[page->count];
    page->blocks[page->count] = nullptr;
    if (page->count == 0) {
        *link = page->next;
        DisposePtr(page);
    }
}

}  // namespace

void* NewPoolPtr(uint32_t size, MemPoolPage** pool) {
    if (!pool) return nullptr;
    if (!*pool || (*pool)->count >= kPoolPageSlots) {
        auto* page = static_cast<MemPoolPage*>(NewPtr(sizeof(MemPoolPage)));
        if (!page) return nullptr;
        page->next = *pool;
        page->count = 0;
        *pool = page;
    }
    void* block = NewPtr(size);
    if (!block) return nullptr;
    MemPoolPage* head = *pool;
    head->blocks[head->count++] = block;
    return block;
}

void DisposePoolPtr(void* block, MemPoolPage** pool) {
    if (!block || !pool) return;
    for (MemPoolPage** link = pool; *link; link = &(*link)->next) {
        MemPoolPage* page = *link;
        for (uint32_t slot = 0; slot < page->count; ++slot) {
            if (page->blocks[slot] == block) {
                FreeSlot(link, page, slot);
                return;
            }
        }
    }
}

void DisposePool(MemPoolPage** pool) {
    if (!pool) return;
    while (MemPoolPage* page = *pool) {
        if (page->count == 0) {
            // A page opened for a block that could not be had.
            *pool = page->next;
            DisposePtr(page);
            continue;
        }
        FreeSlot(pool, page, page->count - 1);
    }
}
