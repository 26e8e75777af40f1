/*
 * Holds the replaceable merge-dialog procedure, which answers 1 for cancelled by default.
 */
#include "engine/run/MergeDialogSeam.h"

namespace {
int16_t Cancelled() { return 1; }
}  // namespace

MergeDialogProcs& MergeDialog() {
    static MergeDialogProcs procs{Cancelled};
    return procs;
}

void ResetMergeDialog() { MergeDialog() = MergeDialogProcs{Cancelled}; }
