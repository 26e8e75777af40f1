/*
 * Forwards pointer-block calls to the memory service, which SessionMemory looks up anew for each
 * call. No function here stores an error code: after a failed NewPtr the error word is 0, so
 * callers must test the returned pointer.
 */
#include "memory/Pointers.h"

#include <cstring>

#include "memory/MemErrorWord.h"
#include "memory/SessionMemory.h"

void* NewPtr(uint32_t size) {
    MemErrorWord = 0;
    auto memory = toolkit::SessionMemory();
    return memory ? memory->Allocate(size) : nullptr;
}

void* NewPtrClear(uint32_t size) {
    auto memory = toolkit::SessionMemory();
    void* block = memory ? memory->Allocate2(size) : nullptr;
    // Callers rely on the zeros whatever the service's second allocator does.
    if (block && size > 0) std::memset(block, 0, size);
    return block;
}

void DisposePtr(void* block) {
    MemErrorWord = 0;
    auto memory = toolkit::SessionMemory();
    if (memory) memory->Free(block);
}

int32_t GetPtrSize(void* block) {
    MemErrorWord = 0;
    auto memory = toolkit::SessionMemory();
    return memory ? memory->GetSize(block) : 0;
}

void SetPtrSize(void* block, uint32_t size) {
    MemErrorWord = 0;
    auto memory = toolkit::SessionMemory();
    if (memory) memory->SetSizeInPlace(block, size);
}
