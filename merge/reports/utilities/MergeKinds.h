// The merge kinds that open a set-up or a report before (or instead of) a
// merge: 1 the report set-up, 2 the batch set-up, 3 the variable-link
// report. Main thread only.
#pragma once

// Report set-up: unless cancelled, a merge with its report is made pending
// (documents merged as the dialog's merge switch says, no batch).
void RunReportSetupDialog();
// Batch set-up: unless cancelled, a merge over the batch list is made
// pending, with reports as the dialog's switch says.
void RunBatchSetupDialog();
// With a front document: empties the variable-link report, checks the
// document's links and shows the report. No merge is made pending.
void RunVarLinkReport();
