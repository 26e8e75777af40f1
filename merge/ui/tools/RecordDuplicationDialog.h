// The record-duplication dialog (view 315): no duplication, a fixed number
// of copies of every record, or as many copies as a variable link's value
// says, for the next output; the choice is kept in the preferences.
//
// The drop-down lists the two fixed choices, a divider that cannot be
// chosen, then the current record definition's links that are neither
// keyword links nor data functions. Openers: the output preparation while
// record duplication is on, and an automation client through the bus.
// Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

struct RecordDuplicationChoice {
    bool cancelled = true;
    int32_t copiesPerRecord = 1;  // 0: the link gives the count
    PMString linkName;            // empty unless a link gives the count
};

// Opens the dialog modally; what it chose (cancelled when it could not
// open).
RecordDuplicationChoice RunRecordDuplicationDialog();

class VNCVRecordDuplicationDialogController : public CDialogController {
public:
    explicit VNCVRecordDuplicationDialogController(IPMUnknown* boss);
    ~VNCVRecordDuplicationDialogController() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    struct VNCVAppPrefsRec* copy_ = nullptr;
};

// The copies field is enabled exactly while the fixed number is chosen.
class VNCVRecordDuplicationDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
