// Temporary seam: the dialogs and the report that the three merge kinds
// open belong to later issues, which replace these at merge and remove this
// header:
// - RunMergeSetupDialog: the report set-up dialog (262) and the batch
//   process dialog (270) of [merge dialogs]; answers true when the dialog
//   reported cancel. Until they exist, a dialog that cannot be opened
//   counts as cancelled, so nothing is made pending.
// - ClearVarLinkReport, CheckDocumentLinks, OpenVarLinkReportDialog: the
//   variable-link report, its link-checking walk (ProcessItemTextAndFrames
//   with the link-checking callbacks) and its dialog (281), of the reports
//   issue that builds the variable-link report.
// All are weak so tests can stand in for their owners.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "UIDRef.h"

inline constexpr RsrcID kReportSetupDialogRsrcID{262};
inline constexpr RsrcID kBatchSetupDialogRsrcID{270};
inline constexpr RsrcID kVarLinkReportDialogRsrcID{281};

bool RunMergeSetupDialog(RsrcID dialog);
void ClearVarLinkReport();
// Walks the document's text and frames as `scope` says (0 both passes, 1
// frames and text, 2 frames only), filling the variable-link report.
void CheckDocumentLinks(const UIDRef& document, int16_t scope);
void OpenVarLinkReportDialog();
