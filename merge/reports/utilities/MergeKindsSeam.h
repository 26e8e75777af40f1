// Temporary seam: the set-up dialogs that two merge kinds open belong to a
// later issue, which replaces this at merge and removes this header:
// RunMergeSetupDialog opens the report set-up dialog (262) or the batch
// process dialog (270) and answers true when the dialog reported cancel.
// Until they exist, a dialog that cannot be opened counts as cancelled, so
// nothing is made pending. Weak so tests can stand in for its owner.
//
// The variable-link report and its dialog (281), which the third kind
// opens, are reports/linkreport/VarLinkReport.h and
// ui/reports/VarLinkReportDialog.h.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "UIDRef.h"

inline constexpr RsrcID kReportSetupDialogRsrcID{262};
inline constexpr RsrcID kBatchSetupDialogRsrcID{270};

bool RunMergeSetupDialog(RsrcID dialog);
