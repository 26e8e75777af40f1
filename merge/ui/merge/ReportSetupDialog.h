// The report set-up dialog (view 262): what the merge report of the next
// merge holds: its type (placeholder list or data export), sort order,
// columns and options, and whether the documents are merged as well.
//
// It edits a working copy of the preferences block. OK stores it as the
// preferences and writes the preferences file; opened from another dialog
// on that dialog's working copy (the calling block), OK also copies the
// report settings (the 32 bytes from reportType) there, and the merge
// switch is read from and written to that block and cannot be changed
// here. Cancel leaves block and file alone. Main thread only.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

// Opens the dialog modally over `calling` (null when opened on its own);
// true when it was confirmed.
bool OpenReportSetupDialog(VNCVAppPrefsRec* calling);

class VNCVReportDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVReportDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
