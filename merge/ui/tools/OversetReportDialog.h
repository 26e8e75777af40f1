// The overset text report (view 309): every text frame of the document
// whose story is overset, with an excerpt, whether it carries links, the
// copy-fitting module's answer and its page; a button selects the chosen
// frame in the layout. While the merge can still be undone, OK reads
// "undo changes" and a second button keeps the changes (result 0); a third
// opens a short explanation (view 321). OK and Cancel both ask the running
// output to stop; OK alone sets the result to 1.
//
// Installed as the output run's overset walk and report. Main thread
// only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "UIDRef.h"

// The run's overset walk over `document` (the list for a later report).
int16_t RunOversetWalk(const UIDRef& document);
// The walk of the front document, then the dialog with the undo flag
// (`mode` not 0): the dialog's result word.
int16_t RunOversetReport(int16_t mode);
// The dialog alone over the list as it stands.
int16_t OpenOversetReportDialog(bool undoFlag);

class VNCVOversetTxtRptDialogController : public CDialogController {
public:
    explicit VNCVOversetTxtRptDialogController(IPMUnknown* boss);
    ~VNCVOversetTxtRptDialogController() override;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    void ClosingDialog() override;

private:
    void WriteBackAndStop();
    struct VNCVAppPrefsRec* copy_ = nullptr;
};

class VNCVOversetTxtRptDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

// The explanation: a text and OK, nothing changes.
class VNCVOversetInfoDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
};
class VNCVOversetInfoDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
