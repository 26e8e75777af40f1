// The unmapped-links warning (view 319): lists the variable links whose
// fields the new data source lacks, one row a text of the opener's list
// (WarningListRows, QuickSetupFlow.h), and lets the user go on (OK) or
// stop (Cancel). UnmappedLinksCancelled is 0 after OK, 1 after Cancel.
// Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"

extern int16_t UnmappedLinksCancelled;

class VNCVUnmappedVariableLinksWarningDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class VNCVUnmappedVariableLinksWarningDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
