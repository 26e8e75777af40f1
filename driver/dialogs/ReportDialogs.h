// ReportDialogs: the report dialog every driver format shares. It shows
// the running job's report (each list cut to its first 50 lines), copies it
// to the clipboard, saves it whole to a text file, and ends the job (state
// 44) when it closes, with OK or Cancel alike.
//
// A format names its keys, its four widgets (text view, scroll bar, copy
// and save buttons, offsets from the build's prefix), its view and which
// title its file list gets; each format keeps its own report text. The
// controller and observer classes below take their format from the
// subclass; the subclasses are registered in every build.
#pragma once

#include <cstdint>
#include <string>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "DriverReportText.h"

struct ReportDialogFormat {
    const ReportKeys& (*keys)();
    int32_t view;             // the dialog's 'VIEW' resource
    uint32_t textView, scrollBar, copyButton, saveButton;
    bool (*toPrinter)();      // the files title: sent to a printer
    std::string& (*text)();   // the text the dialog holds
};

const ReportDialogFormat& OptPSReportFormat();
const ReportDialogFormat& FatPSReportFormat();
const ReportDialogFormat& PPMLReportFormat();
// No build opens the VPS report; it is registered like the others.
const ReportDialogFormat& VPSReportFormat();

// Opens the format's report dialog modally; returns when it closes. When it
// cannot be opened the job ends all the same (state 44).
void RunReportDialog(const ReportDialogFormat& f);
// The whole report of the running job, ended like a saved file (the
// file-cancelled notice for a cancelled job).
std::string WholeJobReport(const ReportDialogFormat& f);
// A job that shows no dialogs: the whole report goes to the merge
// plug-in's job log (1214) and the job ends (state 44).
void LogJobReport(const ReportDialogFormat& f);

class CVPDReportDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

protected:
    virtual const ReportDialogFormat& Format() const = 0;
};

class CVPDReportDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override;

protected:
    virtual const ReportDialogFormat& Format() const = 0;
};

#define CVPD_REPORT_DIALOG_CLASSES(Name, format)                                                 \
    class CVPD##Name##ReportDialogController final : public CVPDReportDialogController {        \
    public:                                                                                      \
        using CVPDReportDialogController::CVPDReportDialogController;                            \
                                                                                                 \
    protected:                                                                                   \
        const ReportDialogFormat& Format() const override { return format(); }                  \
    };                                                                                           \
    class CVPD##Name##ReportDialogObserver final : public CVPDReportDialogObserver {            \
    public:                                                                                      \
        using CVPDReportDialogObserver::CVPDReportDialogObserver;                                \
                                                                                                 \
    protected:                                                                                   \
        const ReportDialogFormat& Format() const override { return format(); }                  \
    };

CVPD_REPORT_DIALOG_CLASSES(OptPS, OptPSReportFormat)
CVPD_REPORT_DIALOG_CLASSES(FatPS, FatPSReportFormat)
CVPD_REPORT_DIALOG_CLASSES(PPML, PPMLReportFormat)
CVPD_REPORT_DIALOG_CLASSES(VPS, VPSReportFormat)
