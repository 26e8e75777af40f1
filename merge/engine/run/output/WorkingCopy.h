// The working-copy bookkeeping of a driver job and of a non-driver output
// run: the user's document file and window state taken when it was saved,
// the working copy written into "TempFiles", and the snapshot of the merge
// record tables taken with the copy and restored when the copy is opened
// again. The working document itself is MergeState.workingDocument. The
// output job owns it (so its end frees the snapshot); a request that comes
// without a job keeps it aside until the next job starts.
//
// The snapshot is a deep copy: each saved page set owns its own copy of the
// record-number list, so emptying the live tables never leaves the snapshot
// pointing at freed lists. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IDocFileHandler.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "engine/state/VNCVMergeState.h"

// The snapshot of both record tables; it owns its blocks and lists.
struct SavedMergeTables {
    MergeTable<VNCVPageSet> pageSets;
    MergeTable<VNCVSpreadCopy> spreadCopies;

    SavedMergeTables() = default;
    ~SavedMergeTables() { Free(); }
    SavedMergeTables(const SavedMergeTables&) = delete;
    SavedMergeTables& operator=(const SavedMergeTables&) = delete;
    SavedMergeTables(SavedMergeTables&& other) noexcept { *this = static_cast<SavedMergeTables&&>(other); }
    SavedMergeTables& operator=(SavedMergeTables&& other) noexcept;
    void Free();
};

struct WorkingCopyState {
    IDFile workingCopyFile;
    bool workingCopyWritten = false;
    IDFile sourceFile;
    bool sourceShown = false;
    bool tablesSaved = false;
    int32_t savedPagesPerRecord = 0;
    int32_t nextTemplatePage = 0;
    SavedMergeTables savedTables;
};

WorkingCopyState& WorkingCopy();
// Forgets everything above and frees the snapshot's lists.
void ResetWorkingCopy();

// Copies both live tables with their counts and the pages per record into
// the snapshot: 0, 306 when the page-set copy fails, 305 for the copy table.
int16_t SnapshotMergeTables();
// The live tables become copies of the snapshot again (counts and pages per
// record too): 0, 306 or 305 as above.
int16_t RestoreMergeTables();
// Frees every page set's record list, empties both live tables, sets the
// pages per record and the next template page to 0.
void ResetMergeTablesFor(int32_t pagesPerRecord);

// The "TempFiles" folder of the plug-in's data folder, created when missing.
IDFile TempFilesFolder();

// Engine codes of the driver requests and of the output run's working copy.
inline constexpr int16_t kSaveSourceFailed = 320;
inline constexpr int16_t kReopenSourceFailed = 321;
inline constexpr int16_t kSaveWorkingCopyFailed = 322;
inline constexpr int16_t kOpenWorkingCopyFailed = 323;
inline constexpr int16_t kCloseWorkingCopyFailed = 324;
inline constexpr int16_t kCopyTableMemory = 305;
inline constexpr int16_t kPageSetTableMemory = 306;

// The file handler of `document`; null without the host's document utilities.
InterfacePtr<IDocFileHandler> DocumentFileHandler(const UIDRef& document);
// A failed host operation: the completion carries -1, the code waits in the
// engine's error word. Answers 0, the handler's status.
int16_t FailRequest(int16_t code);
// Saves `document` under its own name in "TempFiles" as the working copy:
// it becomes the working document, the copy's file is remembered. 0, or
// 322 (the completion -1 sent). Shared with the non-driver output run.
int16_t SaveWorkingCopy(const UIDRef& document);
// Opens a document file, shown in a layout window when `show`: 0 with the
// document in `*opened`, or the host's failure (non-zero).
int32_t OpenDocumentFile(const IDFile& file, bool show, UIDRef* opened);
// Closes a document without saving; the host's result.
int32_t CloseDocument(const UIDRef& document);
