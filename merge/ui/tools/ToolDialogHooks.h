// Installs the tool dialogs where the merge engine and the document
// operations ask for them: the output preparation's label-sort (314),
// record-duplication (315) and consecutive-numbering (296) dialogs, and the
// tagged-text import's preview (303), and the output run's overset walk and
// report (309). Called at start-up.
#pragma once

#include "PMString.h"

void InstallToolDialogHooks();

// The preparation's steps, exposed for the tests.
bool LabelSortForOutput();
bool DuplicationForOutput(PMString* fieldName);
bool ConsecutiveNumberingForOutput();
