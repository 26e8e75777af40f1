// The record list (view 318): the records the front document's data tags
// came from, as one line of record numbers joined by ", ", with a button
// that puts the line on the clipboard. Main thread only, inside the modal
// dialog.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

// The line: each distinct record as its number (record index minus the
// first-record offset plus 1), in record order.
PMString BuildRecordListLine();

class VNCVRecordListDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
};

class VNCVRecordListDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
