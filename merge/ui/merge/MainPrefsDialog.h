// The main preferences dialog (view 251): the missing-data texts of text
// and picture links, the merge, report and link options, the item scope of
// merges and the product mode, laid out for the mode in force.
//
// The dialog edits a working copy of the preferences block. OK stores the
// working copy as the preferences, writes the preferences file and, when
// the dialog was opened on another dialog's working copy (the source
// block), copies it there too. Cancel leaves block and file alone, also
// after Restore defaults, which resets only the working copy. Main thread
// only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"

// From the preferences menu: the product-mode controls are enabled, and the
// close mask is ORed into `flagWord` (may be null) when the dialog closes.
// True unless cancelled.
bool OpenMainPrefsFromMenu(int16_t* flagWord);
// From another dialog, on its working copy `source`: the product mode
// cannot be changed here. True unless cancelled.
bool OpenMainPrefsOn(VNCVAppPrefsRec* source);

class IPanelControlData;

// Places, shows and enables the widgets for product mode `mode` (0 Corvane,
// 1 Vendora); the dialog does it as it opens.
void LayOutMainPrefs(const IPanelControlData* panel, int16_t mode);

class VNCVMainPrefsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    void ClosingDialog() override;
};

class VNCVMainPrefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
