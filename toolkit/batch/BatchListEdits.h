// The edits the batch list dialog makes to its working list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "IDFile.h"
#include "batch/BatchFileEntry.h"

// Moves entry `from` so that it becomes entry `to` (both inside the list).
void MoveBatchEntry(BatchFileList& list, int32_t from, int32_t to);
// Where a row dragged from `source` lands when the list box reports the
// drop before row `before` of `count` rows; -1 when the drop is not taken.
int32_t BatchDropDestination(int32_t source, int32_t before, int32_t count);
// Stable sort by file name, without regard to case.
void SortBatchByName(BatchFileList& list);
// Appends `file` with processed = 0, unless `skipListed` and it is listed.
void AppendBatchFile(BatchFileList& list, const IDFile& file, bool skipListed);
// Appends the host documents (file type 1) in `folder`, into its subfolders
// with `recursive`, in the order of the walk. Symbolic links to folders are
// never walked into; entries that cannot be read and paths longer than
// kMaxScannedPath bytes are left out and counted in *skipped (may be null).
inline constexpr std::size_t kMaxScannedPath = 1023;
void ScanBatchFolder(BatchFileList& list, const IDFile& folder, bool recursive, bool skipListed,
                     std::size_t* skipped);
