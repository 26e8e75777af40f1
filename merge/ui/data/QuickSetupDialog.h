// The quick setup dialog (view 264): the first line's field names of the
// chosen data file with the guessed encoding, delimiters and qualifier, all
// of which the user may correct before splitting the line again; renaming
// and numbering the names; the missing-data choices of the new links. OK
// makes the setup into the definition in use.
//
// In remap mode each row shows the links that already use its field; only
// the fields without one get a new link. Main thread only, inside the modal
// dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "records/quicksetup/QuickSetupSettings.h"

// Runs the dialog over `sample` with a copy of `settings` as the plug-in's
// settings; 0 when the user confirmed, -1 otherwise.
int16_t RunQuickSetupDialog(const uint8_t* sample, int32_t length, const QuickSetupSettings& settings, bool remap);

// The names of the definition in use's links whose field is `field`, in
// link order.
void CollectLinksForField(const std::string& field, std::vector<std::string>* links);

class VNCVQuickSetupDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    void ClosingDialog() override;
};

class VNCVQuickSetupDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
