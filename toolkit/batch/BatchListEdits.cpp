/*
 * Changes the batch list in place: moving, sorting, and appending single files or the result of a
 * folder walk. BatchDropDestination answers in the form MoveBatchEntry takes as `to`, an index
 * counted after the dragged row is taken out.
 */
#include "batch/BatchListEdits.h"

#include <algorithm>

#include "DirectoryEntry.h"
#include "FileUtils.h"
#include "PMString.h"

void MoveBatchEntry(BatchFileList& list, int32_t from, int32_t to) {
    const int32_t count = static_cast<int32_t>(list.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    BatchFileEntry moved = list[from];
    list.erase(list.begin() + from);
    // The erase has already shifted the later entries down, so `to` is the final index: moving 0
    // to 2 in A, B, C leaves B, C, and inserting at 2 gives B, C, A.
    list.insert(list.begin() + to, std::move(moved));
}

int32_t BatchDropDestination(int32_t source, int32_t before, int32_t count) {
    if (before == -1 || before > count || before < 0 || source < 0 || source >= count) return -1;
    // Taking the row out shifts those below it: source 1 dropped before 3 lands at 2; dropped
    // before 2 it gives 1, which MoveBatchEntry ignores.
    return before > source ? before - 1 : before;
}

void SortBatchByName(BatchFileList& list) {
    auto name = [](const BatchFileEntry& e) {
        return PMString::FromUTF8(FileUtils::GetFileName(e.file), nullptr, PMString::kNoTranslate);
    };
    std::stable_sort(list.begin(), list.end(), [&](const BatchFileEntry& a, const BatchFileEntry& b) {
        return name(a).Compare(false, name(b)) < 0;
    });
}

void AppendBatchFile(BatchFileList& list, const IDFile& file, bool skipListed) {
    if (skipListed &&
        std::any_of(list.begin(), list.end(), [&](const BatchFileEntry& e) { return FileUtils::IsEqual(e.file, file); }))
        return;
    list.push_back({0, file});
}

void ScanBatchFolder(BatchFileList& list, const IDFile& folder, bool recursive, bool skipListed,
                     std::size_t* skipped) {
    std::size_t left = 0;
    if (folder.GetPath().size() > kMaxScannedPath) {
        if (skipped) *skipped = 1;
        return;
    }
    std::vector<DirectoryEntry> entries;
    // A failed walk counts once, however much it missed; entries it did return are still taken.
    if (FileUtils::ListFolder(folder, recursive, &entries) != 0) ++left;
    for (const DirectoryEntry& entry : entries) {
        if (entry.kind == DirectoryEntry::Kind::kFolder || entry.name.empty()) continue;
        if (entry.file.GetPath().size() > kMaxScannedPath) {
            ++left;
            continue;
        }
        if (FileUtils::GetOpenFileType(entry.file) != FileUtils::kHostDocumentFileType) continue;
        AppendBatchFile(list, entry.file, skipListed);
    }
    if (skipped) *skipped = left;
}
