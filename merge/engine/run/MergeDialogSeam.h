// The process-document dialog a merge command opens when the merge-dialog
// preference is on, until its owner [data and record dialogs]
// (merge/ui/data) builds it and removes this header. The dialog sets the
// merge state's page range and the preferences' merge choice; it answers 0
// when applied and non-zero when cancelled. The default answers 1
// (cancelled) and changes nothing.
//
// Tests install their own procedure through MergeDialog(); ResetMergeDialog
// puts the default back. Main thread only.
#pragma once

#include <cstdint>

struct MergeDialogProcs {
    int16_t (*runProcessDocumentDialog)() = nullptr;
};

MergeDialogProcs& MergeDialog();
void ResetMergeDialog();
