// The record-definitions dialog (view 252): the user picks the definition
// in use and manages the loaded set (new, duplicate, rename, delete, edit,
// rebuild the data file's index, import and export), and sees what the
// chosen definition reads: the kind of source, whether it is ready and the
// name of its data file or data source.
//
// Every button acts at once on the loaded set and on disk; OK and Cancel
// decide only which definition stays in use: OK names it in the front
// document, Cancel makes the definition in use at opening current again
// (the first one when that was renamed, deleted or replaced by an import).
// The default definition (message text 18), which stands for the one a
// document carries, can be neither deleted nor renamed.
//
// The opener points DbDefsOpenerFlags at its change word before opening
// the dialog; the dialog's change word is or-ed into it on OK and Cancel.
// Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"

// The opener's change word (may be null).
extern int16_t* DbDefsOpenerFlags;
// The dialog's change word, cleared on opening; the editor it opens or-s
// its own changes into it.
extern int16_t DbDefsChangeFlags;

class VNCVDbDefsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVDbDefsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
