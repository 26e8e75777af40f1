#include "PDFReportDialog.h"

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverState.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "JobHostHelpers.h"
#include "JobRequests.h"
#include "PDFSettingsFields.h"
#include "PlugInRegistration.h"
#include "dialogs/WidgetValues.h"

namespace {

WidgetID W(uint32_t offset) { return WidgetID{kDriverBuild.prefix + offset}; }

bool ToPrinter() { return GetPrefsInt(DriverPrefs(), pdffield::kDelivery) == 3; }

PMString Fixed(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

}  // namespace

const ReportKeys& PDFReportKeys() {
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

std::string& PDFReportText() {
    static std::string text;
    return text;
}

void RunPDFReportDialog() {
    if (!OpenDriverDialog(261, 0)) Driver().jobState = 44;
}

void ShowPDFJobReport() {
    const ReportInputs in = CurrentJobReportInputs(ToPrinter());
    std::string text = BuildReportText(PDFReportKeys(), in, 0);
    if (in.cancelled)
        text += PMString(PDFReportKeys().fileCancelled, PMString::kTranslateDuringCall).GetUTF8String();
    LogErrorMessage(text);
    Driver().jobState = 44;
}

void CVPDPDFReportDialogController::InitializeDialogFields() {
    PDFReportText() = BuildReportText(PDFReportKeys(), CurrentJobReportInputs(ToPrinter()), 50);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, W(pdfr::kTextView), Fixed(PDFReportText()), false);
}

void CVPDPDFReportDialogController::ApplyDialogFields(WidgetID) { Driver().jobState = 44; }
void CVPDPDFReportDialogController::UserCancelled() { Driver().jobState = 44; }

void CVPDPDFReportDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    AttachToWidget(W(pdfr::kCopy), IID_IBOOLEANCONTROLDATA);
    AttachToWidget(W(pdfr::kSave), IID_IBOOLEANCONTROLDATA);
    AttachToWidget(W(pdfr::kTextView), IID_ITEXTCONTROLDATA);
}

void CVPDPDFReportDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    DetachFromWidget(W(pdfr::kCopy), IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(W(pdfr::kSave), IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(W(pdfr::kTextView), IID_ITEXTCONTROLDATA);
}

void CVPDPDFReportDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                         IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    if (change == kTrueStateMessage && id == W(pdfr::kCopy)) {
        CopyTextToClipboard(Fixed(PDFReportText()));
    } else if (change == kTrueStateMessage && id == W(pdfr::kSave)) {
        std::string saved;
        if (SaveReportText(PDFReportKeys(), CurrentJobReportInputs(ToPrinter()), &saved)) PDFReportText() = saved;
    } else if (change == kTextChangedMessage && id == W(pdfr::kTextView)) {
        // Keeps the scroll bar in step with the view.
        SetWidgetFixedValue(panel, W(pdfr::kScrollBar), GetWidgetFixedValue(panel, W(pdfr::kScrollBar)));
    }
}

REGISTER_IMPLEMENTATION(CVPDPDFReportDialogController, CVPD_PREFIX + 0x112);
REGISTER_IMPLEMENTATION(CVPDPDFReportDialogObserver, CVPD_PREFIX + 0x113);
