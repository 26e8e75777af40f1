// The variable-link report dialog (view 281): one list element per row of
// the variable-link report, the selected row's additional information, the
// number of links and of errors (warnings are not errors), saving the report
// as text and going to the selected link in the layout. Main thread only.
#pragma once

#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "ui/reports/ReportDialogPrefs.h"

// Opens dialog 281 modally over the report as it stands.
void OpenVarLinkReportDialog();
// Dialog 281 for the record-check output run; answers 0.
int16_t RunVarLinkReportDialog();

// Selects the row's item in the front layout view and scrolls it into
// view; a text link (text start 0 or more) also gets its text range
// selected in the frame's story.
void GoToVarLinkReportRow(int32_t index);

class VNCVVarLnkRptDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    void ClosingDialog() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> workingCopy_ = AllocateReportPrefsCopy();
};

class VNCVVarLnkRptDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
