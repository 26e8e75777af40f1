// The data preview (view 278, modeless): shown beside the merged document
// of a preview run, one row per variable link of the output definition
// with its field code and its value in the current record; buttons step
// through the merge's range or go to a record, the column headers sort.
//
// It keeps a working copy of the preferences block while open; closing
// stores the window position and the option check box into it, writes it
// back with the preferences file, asks the running merge to stop and
// stores the record definition with the previewed document. While it is
// open DataPreviewOpen is set and DataPreviewWindow names it. Main thread
// only.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "CObserver.h"

// Opens the preview at its stored position unless it is open already.
void OpenDataPreview();
// Closes an open preview (the document watch's way to close it).
void CloseDataPreviewWindow();
// Installs both: the output run's preview and the document watch's close.
void InstallDataPreview();

class VNCVDataPreviewDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void ClosingDialog() override;
};

class VNCVDataPreviewDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

// Follows the host's document list while the preview is open: the
// navigation works only while the previewed document is in front.
class VNCVDataPreviewDlgDocWatchObserver : public CObserver {
public:
    explicit VNCVDataPreviewDlgDocWatchObserver(IPMUnknown* boss);

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
