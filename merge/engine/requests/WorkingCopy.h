// The working-copy bookkeeping of a driver job and of a non-driver output
// run: the user's document file and window state taken when it was saved,
// the working copy written into "TempFiles", and the snapshot of the merge
// record tables taken with the copy and restored when the copy is opened
// again. The working document itself is MergeState.workingDocument.
//
// The snapshot is a deep copy: each saved page set owns its own copy of the
// record-number list, so emptying the live tables never leaves the snapshot
// pointing at freed lists. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"

struct WorkingCopyState {
    IDFile workingCopyFile;
    bool workingCopyWritten = false;
    IDFile sourceFile;
    bool sourceShown = false;
    bool tablesSaved = false;
    int32_t savedPagesPerRecord = 0;
    int32_t nextTemplatePage = 0;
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
