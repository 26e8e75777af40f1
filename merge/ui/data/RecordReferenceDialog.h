// The record-reference dialog (view 310): which record a data placeholder
// being inserted refers to, the previous (0), the same (1) or the next (2)
// record. The opener sets RecordReferenceAnswer to 0 before opening; it
// stays 0 after OK, with the choice in RecordReferenceChoice, and becomes
// -1 after Cancel. Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"

extern int16_t RecordReferenceChoice;
extern int16_t RecordReferenceAnswer;

// Opens the dialog modally: the item chosen (0, 1 or 2) after OK, -1 after
// Cancel or when it could not open.
int16_t RunRecordReferenceDialog();

class VNCVGetRecordReferenceDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

// Adds nothing to the dialog's OK and Cancel.
class VNCVGetRecordReferenceDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
