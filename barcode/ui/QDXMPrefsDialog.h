// The preferences dialog (view 250): the settings of the preferences block,
// edited on a copy of the block that OK copies back and writes to
// "Quadrix.prf"; Cancel leaves the block as it was.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"

// Opens the dialog modally; true when it was confirmed.
bool RunQuadrixPrefsDialog();

class QDXMPrefsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
};

class QDXMPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
