// The assign-placeholder dialog (view 265): puts a variable link on the
// selected text, table cells or frames, replaces the link already there, or
// removes it.
//
// Opening decides the selection's kind (text, then cells, then frames),
// reads the link the selection carries and shows it; OK checks the key and
// the auxiliary keys, builds a new link from the widgets and applies it to
// the selection; the remove button removes the selection's links and closes
// the dialog. Either sets the applied bit and ORs it into the opener's word.
// A name the selection's link holds that the record definition no longer
// has is shown in angle brackets and stored without them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"

// 1 nothing usable, 2 text, 3 table cells, 5 frames.
extern int16_t AssignPhSelectionKind;
// Set to 1 when the dialog assigned or removed a link.
extern int16_t AssignPhApplied;
// Where the applied bit is ORed (may be null).
extern int16_t* AssignPhOpenerFlag;
// The link found on the selection (loadState -1: none).
dbLinkRec& AssignPhLink();
// The auxiliary keys shared with the variable links panel: packed
// length-prefixed strings (may be null until first used).
MemHandle& SharedAuxKeyHandle();

// Splits `text` at commas into trimmed, non-empty keys stored in `handle`
// as packed length-prefixed strings. False when a key holds more than 64
// characters: `badStart` and `badEnd` (may be null) then give its place in
// the text, and the handle is left as it was.
bool ParseAuxKeys(const PMString& text, MemHandle handle, int32_t* badStart, int32_t* badEnd);
// The keys of `handle` (packed length-prefixed strings, may be null) joined
// by ", ", as the key fields show them; the keys end at an empty one.
PMString JoinAuxKeys(MemHandle handle);

// Opens the dialog; true when it assigned or removed a link.
bool RunAssignPhDialog(int16_t* openerFlag);

class VNCVAssignPhDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVAssignPhDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
