/*
 * Supplies the PDF format's part of the shared report dialog: its text keys, widget offsets,
 * printer test and text storage. Both ways of reporting, the dialog and the job log, are given the
 * same format record, so a change there reaches both.
 */
#include "PDFReportDialog.h"

#include "DriverBuild.h"
#include "DriverPrefs.h"
#include "PDFSettingsFields.h"
#include "PlugInRegistration.h"

namespace {

// Reads the live preferences, not a dialog's copy. The delivery popup is stored as its item index
// plus 1, so 3 is item 2, the one that enables the printer widgets.
bool ToPrinter() { return GetPrefsInt(DriverPrefs(), pdffield::kDelivery) == 3; }

}  // namespace

const ReportKeys& PDFReportKeys() {
    // The values are matched to the members of ReportKeys by position, so their order must follow
    // the struct.
    static const ReportKeys keys{
        "0x178D00kCVPDPDFReportOutputTimeTitleKey",     "0x178D00kCVPDPDFReportSessionCancelledKey",
        "0x178D00kCVPDPDFReportErrorsTitleKey",         "0x178D00kCVPDPDFReportErrorsNoErrorsKey",
        "0x178D00kCVPDPDFReportErrorsMaxErrorsKey",     "0x178D00kCVPDPDFReportWarningsTitleKey",
        "0x178D00kCVPDPDFReportWarningsNoWarningsKey",  "0x178D00kCVPDPDFReportWarningsMaxWarningsKey",
        "0x178D00kCVPDPDFReportFilesDiskTitleKey",      "0x178D00kCVPDPDFReportFilesPrinterTitleKey",
        "0x178D00kCVPDPDFReportFilesNoFilesKey",        "0x178D00kCVPDPDFReportFileSessionCancelledKey",
        "0x178D00kCVPDPDFReportDefaultReportNameKeyy"};
    return keys;
}

const ReportDialogFormat& PDFReportFormat() {
    // Functions are stored here, not their results, so the printer test runs when the report is
    // made and not when this record is built.
    static const ReportDialogFormat f{PDFReportKeys, 261,       pdfr::kTextView, pdfr::kScrollBar,
                                      pdfr::kCopy,   pdfr::kSave, ToPrinter,     PDFReportText};
    return f;
}

std::string& PDFReportText() {
    static std::string text;
    return text;
}

void RunPDFReportDialog() { RunReportDialog(PDFReportFormat()); }

void ShowPDFJobReport() { LogJobReport(PDFReportFormat()); }

REGISTER_IMPLEMENTATION(CVPDPDFReportDialogController, kDriverBuild.prefix + 0x112);
REGISTER_IMPLEMENTATION(CVPDPDFReportDialogObserver, kDriverBuild.prefix + 0x113);
