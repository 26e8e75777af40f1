// The search-criteria dialog (view 259): the criteria of the definition in
// use in a list, one shown at a time with its prefix, suffix, up to three
// field searches (for a file source) or its SQL or HTTP fragment (for a
// module source), how the searches combine and whether case counts.
//
// Switching to another criteria stores the shown one first, and Save, New,
// Save As and Delete store at once, so Cancel drops only the edits of the
// criteria still shown. The opener sets the name to show (empty: the first)
// and points SearchCriteriaOpenerFlags at its change word, which OK and
// Cancel or the dialog's change word into. Main thread only, inside the
// modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "records/definitions/RecordDefinitionEdits.h"

// The dialog's edit block: its name is the criteria shown.
SearchCriteriaEdit& SearchCriteriaBlock();
// The opener's change word (may be null).
extern int16_t* SearchCriteriaOpenerFlags;
// Opens the dialog on the criteria `name` (length-prefixed; null or empty:
// the first) with `flags` as the opener's change word.
void OpenSearchCriteriaDialog(const uint8_t* name, int16_t* flags);

class VNCVSearchCriteriaDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVSearchCriteriaDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
