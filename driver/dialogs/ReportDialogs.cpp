/*
 * Builds a job's report and shows, copies, saves or logs it, with one set of code for all formats.
 * A ReportDialogFormat carries what differs: the keys, the view, the widgets, the printer test and
 * the text holder. RunReportDialog stores the whole report in the job and then opens the dialog,
 * whose controller fills the format's text with the shortened report; the observer copies from
 * that same text. Whichever way the report ends, job state 44 is set, and LogJobReport sets it
 * without a dialog.
 */
#include "ReportDialogs.h"

#include <array>
#include <cstdio>

#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverPrefs.h"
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
#include "system/SystemServices.h"

namespace {

// The thirteen key names of a format, in the order of ReportKeys, made full
// keys with the build's prefix once.
using KeyNames = std::array<const char*, 13>;

// Owns the key strings, while `keys` holds bare pointers into them. A copy of this object would
// still point into the strings of the original, so each one is built in place as a function's
// static and lives until the program ends.
struct BuiltKeys {
    std::array<std::string, 13> text;
    ReportKeys keys{};
    explicit BuiltKeys(const KeyNames& names, uint32_t block = kDriverBuild.prefix) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "0x%06X", static_cast<unsigned>(block));
        // The block is written as at least six hex digits, then kCVPD, then the name: a block of
        // 0x1234 would give 0x001234kCVPD followed by the name.
        for (std::size_t i = 0; i < names.size(); ++i) text[i] = std::string(prefix) + "kCVPD" + names[i];
        // Pointers are taken only after the loop, since assigning a string afterwards could move
        // its characters and leave the pointer dangling.
        keys = ReportKeys{text[0].c_str(), text[1].c_str(), text[2].c_str(),  text[3].c_str(),  text[4].c_str(),
                          text[5].c_str(), text[6].c_str(), text[7].c_str(),  text[8].c_str(),  text[9].c_str(),
                          text[10].c_str(), text[11].c_str(), text[12].c_str()};
    }
};

const ReportKeys& OptPSKeys() {
    // Names are matched to ReportKeys by position alone. Swapping two still compiles but puts the
    // wrong title or notice into the report.
    static const BuiltKeys built(KeyNames{
        "OptPSReportOutputTimeTitleKey", "OptPSReportSessionCancelledKey1", "OptPSReportErrorReportTitleKey",
        "OptPSReportErrorsNoErrorsKey", "OptPSReportErrorsMaxErrorsKey", "OptPSReportWarningsTitleKey",
        "OptPSReportWarningsNoWarningsKey", "OptPSReportWarningsMaxWarningsKey", "OptPSReportFilesDiskTitleKey",
        "OptPSReportFilesPrinterTitleKey", "OptPSReportFilesNoFilesKey", "OptPSReportFileSessionCancelledKey",
        "OptPSReportDefaultReportNameKeyy"});
    return built.keys;
}

const ReportKeys& FatPSKeys() {
    static const BuiltKeys built(KeyNames{
        "FatPSReportOutputTimeTitleKey", "FatPSReportSessionCancelledKey1", "FatPSReportErrorReportTitleKey",
        "FatPSReportErrorsNoErrorsKey", "FatPSReportErrorsMaxErrorsKey", "FatPSReportWarningsTitleKey",
        "FatPSReportWarningsNoWarningsKey", "FatPSReportWarningsMaxWarningsKey", "FatPSReportFilesDiskTitleKey",
        "FatPSReportFilesPrinterTitleKey", "FatPSReportFilesNoFilesKey", "FatPSReportFileSessionCancelledKey",
        "FatPSReportDefaultReportNameKeyy"});
    return built.keys;
}

const ReportKeys& PPMLKeys() {
    static const BuiltKeys built(KeyNames{
        "PPMLReportOutputTimeTitleKey", "PPMLReportSessionCancelledKey", "PPMLReportErrorsTitleKey",
        "PPMLReportErrorsNoErrorsKey", "PPMLReportErrorsMaxErrorsKey", "PPMLReportWarningsTitleKey",
        "PPMLReportWarningsNoWarningsKey", "PPMLReportWarningsMaxWarningsKey", "PPMLReportFilesDiskTitleKey",
        "PPMLReportFilesPrinterTitleKey", "PPMLReportFilesNoFilesKey", "PPMLReportFileSessionCancelledKey",
        "PPMLReportDefaultReportNameKeyy"});
    return built.keys;
}

// The VPS keys are of the build's second ID block.
const ReportKeys& VPSKeys() {
    static const BuiltKeys built(KeyNames{
        "VPSReportOutputTimeTitleKey", "VPSReportSessionCancelledKey", "VPSReportErrorsTitleKey",
        "VPSReportErrorsNoErrorsKey", "VPSReportErrorsMaxErrorsKey", "VPSReportWarningsTitleKey",
        "VPSReportWarningsNoWarningsKey", "VPSReportWarningsMaxWarningsKey", "VPSReportFilesDiskTitleKey",
        "VPSReportFilesPrinterTitleKey", "VPSReportFilesNoFilesKey", "VPSReportFileSessionCancelledKey",
        "VPSReportDefaultReportNameKeyy"},
                                 kDriverBuild.secondPrefix);
    return built.keys;
}

// The PostScript formats name their file list by the job's output-to-disk
// flag, which the job takes from the preferences.
bool PostScriptToPrinter() { return DriverPrefs().opsOutputToDisk == 0; }

// "Send to Specified Printer" of the PPML delivery popup.
constexpr std::size_t kPPMLDeliveryOffset = 3228;
bool PPMLToPrinter() { return GetPrefsInt(DriverPrefs(), kPPMLDeliveryOffset) == 3; }

// "Send to Specified Printer" of the VPS delivery popup.
constexpr std::size_t kVPSDeliveryOffset = 307852;
bool VPSToPrinter() { return GetPrefsInt(DriverPrefs(), kVPSDeliveryOffset) == 3; }

// Each format's text is a static behind a function, so the format can name it by a plain function
// pointer, and controller and observer, which are separate objects, reach the same string.
std::string& VPSText() {
    static std::string text;
    return text;
}
std::string& OptPSText() {
    static std::string text;
    return text;
}
std::string& FatPSText() {
    static std::string text;
    return text;
}
std::string& PPMLText() {
    static std::string text;
    return text;
}

}  // namespace

const ReportDialogFormat& OptPSReportFormat() {
    // The numbers after the view are the text view, scroll bar, copy button and save button, in
    // the order of the struct's members. They share one type, so the compiler does not notice a
    // swap, and the observer would then answer the wrong widget.
    static const ReportDialogFormat f{OptPSKeys, 263, 0x47, 0x48, 0x49, 0x4A, PostScriptToPrinter, OptPSText};
    return f;
}

const ReportDialogFormat& FatPSReportFormat() {
    static const ReportDialogFormat f{FatPSKeys, 254, 0x33, 0x34, 0x35, 0x36, PostScriptToPrinter, FatPSText};
    return f;
}

const ReportDialogFormat& PPMLReportFormat() {
    static const ReportDialogFormat f{PPMLKeys, 257, 0xD3, 0xD4, 0xD5, 0xD6, PPMLToPrinter, PPMLText};
    return f;
}

const ReportDialogFormat& VPSReportFormat() {
    static const ReportDialogFormat f{VPSKeys, 259, 0x151, 0x152, 0x153, 0x154, VPSToPrinter, VPSText};
    return f;
}

void RunReportDialog(const ReportDialogFormat& f) {
    // Stored before the dialog opens, because the call below returns only once the dialog has
    // closed. The job's copy is the whole report, not the shortened one on show.
    Driver().job.report = WholeJobReport(f);
    // A dialog that never opened runs neither ApplyDialogFields nor UserCancelled, the two places
    // that otherwise end the job.
    if (!OpenDriverDialog(f.view, 0)) Driver().jobState = 44;
}

std::string WholeJobReport(const ReportDialogFormat& f) {
    // The inputs are read from the running job at each call, so this has to run while the job's
    // data still stands.
    const ReportInputs in = CurrentJobReportInputs(f.toPrinter());
    // A limit of 0 means no cut; the dialog passes 50 instead.
    std::string text = BuildReportText(f.keys(), in, 0);
    if (in.cancelled) text += PMString(f.keys().fileCancelled, PMString::kTranslateDuringCall).GetUTF8String();
    return text;
}

void LogJobReport(const ReportDialogFormat& f) {
    Driver().job.report = WholeJobReport(f);
    // The state changes last, after the report has been stored and logged.
    LogErrorMessage(Driver().job.report);
    Driver().jobState = 44;
}

void CVPDReportDialogController::InitializeDialogFields() {
    const ReportDialogFormat& f = Format();
    // Held in the format's text and not just in the widget, since the copy button reads it from
    // there; this also replaces the text of an earlier job.
    f.text() = BuildReportText(f.keys(), CurrentJobReportInputs(f.toPrinter()), 50);
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The report is finished text, so it is marked as untranslated and not looked up as a key.
    SetWidgetTextTranslatable(panel, DriverWidget(f.textView), UntranslatedText(f.text()), false);
}

// OK and Cancel end the job alike, as the report offers nothing to accept or refuse.
void CVPDReportDialogController::ApplyDialogFields(WidgetID) { Driver().jobState = 44; }
void CVPDReportDialogController::UserCancelled() { Driver().jobState = 44; }

void CVPDReportDialogObserver::AutoAttach() {
    CDialogObserver::AutoAttach();
    const ReportDialogFormat& f = Format();
    AttachToWidget(DriverWidget(f.copyButton), IID_IBOOLEANCONTROLDATA);
    AttachToWidget(DriverWidget(f.saveButton), IID_IBOOLEANCONTROLDATA);
    // The text view is watched for its changes, not for clicks; Update answers them at the scroll
    // bar.
    AttachToWidget(DriverWidget(f.textView), IID_ITEXTCONTROLDATA);
}

void CVPDReportDialogObserver::AutoDetach() {
    CDialogObserver::AutoDetach();
    // The same three widgets and interfaces as in AutoAttach; a widget added there has to be added
    // here too.
    const ReportDialogFormat& f = Format();
    DetachFromWidget(DriverWidget(f.copyButton), IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(DriverWidget(f.saveButton), IID_IBOOLEANCONTROLDATA);
    DetachFromWidget(DriverWidget(f.textView), IID_ITEXTCONTROLDATA);
}

void CVPDReportDialogObserver::Update(MessageID change, ISubject* subject, ProtocolID protocol,
                                      IPMUnknown* changedBy) {
    CDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    // A subject without a control view has no widget ID to compare, so there is nothing more to do
    // for it.
    if (!view) return;
    const ReportDialogFormat& f = Format();
    const WidgetID id = view->GetWidgetID();
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    if (change == kTrueStateMessage && id == DriverWidget(f.copyButton)) {
        // Until a save has succeeded this is the report cut to 50 lines per list, the same text
        // the dialog shows.
        CopyTextToClipboard(UntranslatedText(f.text()));
    } else if (change == kTrueStateMessage && id == DriverWidget(f.saveButton)) {
        // After a save the text held is the one saved, so a later copy
        // takes the whole report; the view keeps what it showed.
        std::string saved;
        // Saving builds the report anew from the job's inputs. The result goes to a local string
        // first, so a save that does not succeed leaves the held text untouched.
        if (SaveReportText(f.keys(), CurrentJobReportInputs(f.toPrinter()), &saved)) f.text() = saved;
    } else if (change == kTextChangedMessage && id == DriverWidget(f.textView)) {
        // Keeps the scroll bar in step with the view.
        SetWidgetFixedValue(panel, DriverWidget(f.scrollBar), GetWidgetFixedValue(panel, DriverWidget(f.scrollBar)));
    }
}

REGISTER_IMPLEMENTATION(CVPDFatPSReportDialogController, kDriverBuild.prefix + 0x11);
REGISTER_IMPLEMENTATION(CVPDFatPSReportDialogObserver, kDriverBuild.prefix + 0x12);
REGISTER_IMPLEMENTATION(CVPDPPMLReportDialogController, kDriverBuild.prefix + 0x26);
REGISTER_IMPLEMENTATION(CVPDPPMLReportDialogObserver, kDriverBuild.prefix + 0x27);
// The class IDs of this format come from the main prefix like the others, although its keys use
// the second block.
REGISTER_IMPLEMENTATION(CVPDVPSReportDialogController, kDriverBuild.prefix + 0x107);
REGISTER_IMPLEMENTATION(CVPDVPSReportDialogObserver, kDriverBuild.prefix + 0x108);
REGISTER_IMPLEMENTATION(CVPDOptPSReportDialogController, kDriverBuild.prefix + 0x29);
REGISTER_IMPLEMENTATION(CVPDOptPSReportDialogObserver, kDriverBuild.prefix + 0x2A);
