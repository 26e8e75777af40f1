// The Options menu's table of action IDs to script entries, until its owner
// [Options menu] (the menu definition file's items) builds the table
// interface on the action component's boss and removes this header.
// lookup answers non-zero when the action has an entry and copies its two
// texts (the first is the script name). The default finds no entry.
//
// Tests install their own procedure through OptionsMenu();
// ResetOptionsMenu puts the default back. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

struct OptionsMenuProcs {
    int16_t (*lookup)(IPMUnknown* component, ActionID action, PMString* scriptName, PMString* second) = nullptr;
};

OptionsMenuProcs& OptionsMenu();
void ResetOptionsMenu();
