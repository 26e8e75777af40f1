/*
 * Keeps a snapshot of the live merge tables beside the bookkeeping of the working copy.
 * SnapshotMergeTables fills the saved tables in MergeState, RestoreMergeTables copies them back,
 * and both use the same deep copy in opposite directions. The tables are shared by the whole
 * engine, while the pages per record and the flags sit in the state of the current job, which
 * WorkingCopy looks up on every call.
 */
#include "engine/requests/WorkingCopy.h"

#include <cstring>
#include <vector>

#include "engine/run/OutputJob.h"
#include "engine/state/MergeRecordTables.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"
#include "records/settings/SettingsFolders.h"

namespace {

// Outside a job (a request that came without one) the bookkeeping is kept
// here; it never outlives the next job's start.
WorkingCopyState gOutsideJob;

// Nulls each pointer after deleting it, so a second call over the same entries does no harm. It
// relies on `count`, so callers must zero the count after this call, not before.
void FreeLists(MergeTable<VNCVPageSet>& table) {
    for (int32_t i = 0; table.entries && i < table.count; ++i) {
        delete table.entries[i].recordNumbers;
        table.entries[i].recordNumbers = nullptr;
    }
}

// Makes `to` a copy of `from`, keeping `to`'s block when it is large enough.
template <typename Entry>
bool CopyTable(const MergeTable<Entry>& from, MergeTable<Entry>& to) {
    // An empty table still asks for one entry, so `to` has a block after success. The product is
    // taken in 64 bits because NewPtrClear is given a 32-bit size.
    const uint64_t bytes = static_cast<uint64_t>(from.count > 0 ? from.count : 1) * sizeof(Entry);
    if (bytes > UINT32_MAX) return false;
    if (!to.entries || static_cast<uint64_t>(GetPtrSize(to.entries)) < bytes) {
        // The new block is obtained before the old one is disposed of, so a failed allocation
        // leaves `to` as it was.
        void* block = NewPtrClear(static_cast<uint32_t>(bytes));
        if (!block) return false;
        if (to.entries) DisposePtr(to.entries);
        to.entries = static_cast<Entry*>(block);
    }
    if (from.entries && from.count > 0)
        std::memcpy(to.entries, from.entries, static_cast<std::size_t>(from.count) * sizeof(Entry));
    to.count = from.entries ? from.count : 0;
    return true;
}

// Page sets copied with their own record lists; `to`'s old lists freed.
bool CopyPageSets(const MergeTable<VNCVPageSet>& from, MergeTable<VNCVPageSet>& to) {
    FreeLists(to);
    // The old lists are gone by now, so a failed copy must leave the table empty.
    to.count = 0;
    if (!CopyTable(from, to)) return false;
    for (int32_t i = 0; i < to.count; ++i) {
        const std::vector<int32_t>* list = from.entries[i].recordNumbers;
        // The byte copy left both tables pointing at the same lists. Each pointer has to be
        // replaced here, or freeing one table would break the other.
        to.entries[i].recordNumbers = list ? new std::vector<int32_t>(*list) : nullptr;
    }
    return true;
}

}  // namespace

WorkingCopyState& WorkingCopy() {
    if (OutputJob* job = CurrentOutputJob()) return job->workingCopy;
    return gOutsideJob;
}

void ResetWorkingCopy() {
    FreeLists(MergeState.savedPageSets);
    MergeState.savedPageSets.count = 0;
    MergeState.savedSpreadCopies.count = 0;
    WorkingCopy() = WorkingCopyState{};
}

int16_t SnapshotMergeTables() {
    VNCVMergeState& s = MergeState;
    if (!CopyPageSets(s.pageSets, s.savedPageSets)) return 306;
    if (!CopyTable(s.spreadCopies, s.savedSpreadCopies)) return 305;
    WorkingCopy().savedPagesPerRecord = s.spreadsPerRecord;
    // Set only after both tables are copied.
    WorkingCopy().tablesSaved = true;
    return 0;
}

int16_t RestoreMergeTables() {
    VNCVMergeState& s = MergeState;
    if (!CopyPageSets(s.savedPageSets, s.pageSets)) return 306;
    if (!CopyTable(s.savedSpreadCopies, s.spreadCopies)) return 305;
    s.spreadsPerRecord = WorkingCopy().savedPagesPerRecord;
    return 0;
}

void ResetMergeTablesFor(int32_t pagesPerRecord) {
    VNCVMergeState& s = MergeState;
    FreeLists(s.pageSets);
    // Only the count drops to 0; the block stays for CopyTable to reuse.
    s.pageSets.count = 0;
    s.spreadCopies.count = 0;
    s.spreadsPerRecord = pagesPerRecord;
    WorkingCopy().nextTemplatePage = 0;
}

IDFile TempFilesFolder() {
    IDFile folder;
    GetPlugInDataFolder(&folder, "TempFiles");
    return folder;
}
