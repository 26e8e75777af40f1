// The preflight report dialog (view 299): the asset-use rows of the last
// preflight run, with verifying, saving the report, collecting the assets
// with their log and storing the preflight record in the document. The
// opener sets the mode first: preflight (1, before a merge: Continue and
// Cancel, no save buttons) or report (0, the end of a preflight output run
// from the user interface: OK only, which also ends the run). Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"
#include "UIDRef.h"
#include "ui/reports/ReportDialogPrefs.h"

// The mode the next opening shows, and whether the last one was cancelled.
extern uint8_t PreflightReportMode;
extern uint8_t PreflightReportCancelled;

// Opens dialog 299 modally in `mode`; answers the cancelled flag.
uint8_t OpenPreflightReportDialog(uint8_t mode);
// The end of a preflight output run started from the user interface:
// dialog 299 in report mode; inside RunPreflightReportPass, in preflight
// mode. Answers 0.
int16_t RunPreflightReportDialog();

// The preflight run before a merge: the engine's preflight run over records
// first..last of `document`, run to its end inside this call (`text1` shown
// while it runs, `text2` while the dialog loads), ending in dialog 299 in
// preflight mode. Answers the dialog's cancelled flag; 0 when the run
// stopped before the dialog. The output kind and range of the run being
// prepared are kept; the target document is reset, the asset list cleared
// and the asset-use list ended afterwards.
uint8_t RunPreflightReportPass(const UIDRef& document, int32_t first, int32_t last, const PMString& text1,
                               const PMString& text2);

// Stores the preflight record of the current asset list on the merge's
// target document, or on the front document when there is none.
void StorePreflightRecord();

class VNCVPreFltRptDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void ClosingDialog() override;

private:
    std::unique_ptr<VNCVAppPrefsRec> workingCopy_ = AllocateReportPrefsCopy();
};

class VNCVPreFltRptDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
    void AutoAttach() override;
    void AutoDetach() override;
};
