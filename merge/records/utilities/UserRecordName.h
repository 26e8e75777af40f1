// Asking for the name of a new user record: a record definition, a variable
// link (extraction record), a search criteria or a price style.
//
// The name dialog (view 253; for a variable link the link-name dialog, view
// 283, which also offers the data fields) is titled by the plug-in's "get
// user record name" text and holds at most 31 characters. A name already in use (in the
// set of definitions, or in the current definition for the other kinds) is
// asked about: Yes takes it (the caller replaces the record), No shows the
// dialog again with the name. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"

enum UserRecordKind : int16_t {
    kUserRecordDefinition = 1,
    kUserRecordLink = 2,
    kUserRecordSearchCriteria = 3,
    kUserRecordPriceStyle = 4,
};

// Runs the name dialog with `title` as its prompt for the PStr255 `name`;
// answers its cancel flag (0 when confirmed).
int16_t SetUserRecordNameDialogParams(const PMString& title, uint8_t* name);

// The loop described above; `cancelled` is set when the user cancelled.
// For a variable link the PStr255 buffers `fieldName` and `entryText` (each
// may be null) propose a field or an entry of the dialog's own and receive
// the one chosen (see LinkNameDialog.h). Answers the status of the name
// lookups.
int16_t RunUserRecordNameDialog(int16_t kind, uint8_t* name, uint8_t* cancelled, uint8_t* fieldName = nullptr,
                                uint8_t* entryText = nullptr);
