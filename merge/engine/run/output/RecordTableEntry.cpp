/*
 * Appends one page set to the merge state's table, growing the block when it is full. The record
 * list and the room are both obtained before the entry is written, so a failure leaves the
 * existing entries and the count as they were.
 */
#include "engine/run/output/RecordTableEntry.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/run/prepare/LinkKeySet.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"

namespace {

constexpr int16_t kTableOutOfMemory = 306;
// The table grows by 256 entries at a time.
constexpr uint32_t kGrowthBytes = 256 * sizeof(VNCVPageSet);

bool MakeRoom(MergeTable<VNCVPageSet>& table) {
    const uint64_t used = static_cast<uint64_t>(table.count) * sizeof(VNCVPageSet);
    const uint64_t size = table.entries ? static_cast<uint64_t>(GetPtrSize(table.entries)) : 0;
    // Room for one more entry is enough; otherwise a larger cleared block replaces the old one, so
    // pointers into the table do not survive an append.
    if (table.entries && size >= used + sizeof(VNCVPageSet)) return true;
    const uint64_t grown = (table.entries ? size : 0) + kGrowthBytes;
    if (grown > UINT32_MAX) return false;
    void* block = NewPtrClear(static_cast<uint32_t>(grown));
    if (!block) return false;
    if (table.entries) {
        std::memcpy(block, table.entries, static_cast<std::size_t>(used));
        DisposePtr(table.entries);
    }
    table.entries = static_cast<VNCVPageSet*>(block);
    return true;
}

}  // namespace

int16_t AppendRecordTableEntry(int16_t status) {
    if (status != 0) return status;
    MergeTable<VNCVPageSet>& table = MergeState.pageSets;
    int32_t keys = 0;
    CheckSequenceTable(&keys);
    auto* records = new (std::nothrow) std::vector<int32_t>();
    if (!records) return kTableOutOfMemory;
    try {
        records->assign(static_cast<std::size_t>(keys), -1);
    } catch (const std::bad_alloc&) {
        delete records;
        return kTableOutOfMemory;
    }
    if (!MakeRoom(table)) {
        delete records;
        return kTableOutOfMemory;
    }
    VNCVPageSet entry{};
    const int32_t number = table.count;
    std::memcpy(entry.reserved0, &number, sizeof number);
    entry.firstRecordIndex = 2147483647;
    // From here the table owns the list, and it is deleted when the table's lists are freed.
    entry.recordNumbers = records;
    std::memcpy(&table.entries[table.count++], &entry, sizeof entry);
    return 0;
}
