// The batch process dialog (view 270): sets up a merge over the batch
// list: whether each document is merged, whether and how reports are
// made, which record definition supplies the data, whether merged
// documents are saved under a new name (with which suffix) and whether
// documents open in windows; it opens the batch list dialog to choose the
// documents.
//
// It edits a working copy of the preferences block. OK stores it whole as
// the preferences and writes the preferences file; Cancel leaves block and
// file alone. Main thread only.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"

// Opens the dialog modally; true when it was confirmed.
bool OpenBatchProcessDialog();

class VNCVBatchProcessDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVBatchProcessDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
