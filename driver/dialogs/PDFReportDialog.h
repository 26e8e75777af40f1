// PDFReportDialog: the PDF job's report. A job that shows its dialogs gets
// the report dialog (VIEW 261: the report's first 50 lines of each list,
// Copy and Save); closing it either way ends the job (state 44). Any other
// job hands the whole report to the merge plug-in's job log.
#pragma once

#include <string>

#include "ReportDialogs.h"

namespace pdfr {
inline constexpr uint32_t kTextView = 0x1DD;  // + prefix
inline constexpr uint32_t kScrollBar = 0x1DE;
inline constexpr uint32_t kCopy = 0x1DF;
inline constexpr uint32_t kSave = 0x1E0;
}  // namespace pdfr

const ReportKeys& PDFReportKeys();
const ReportDialogFormat& PDFReportFormat();
// The report text the dialog holds (rebuilt by the dialog and by a save).
std::string& PDFReportText();
// Opens the dialog and returns when it closes.
void RunPDFReportDialog();
// The job-log form: the whole report, the file-cancelled notice at its end
// for a cancelled job, sent through 1214; the job state becomes 44.
void ShowPDFJobReport();

CVPD_REPORT_DIALOG_CLASSES(PDF, PDFReportFormat)
