// A command sequence named by a string key, for the panels' and menu
// actions' undo steps.
//
// The caller ends the sequence (CmdUtils::EndCommandSequence). Null when the
// host gives no sequence. Main thread only.
#pragma once

#include "ICommandSequence.h"

ICommandSequence* BeginKeyedCommandSequence(const char* key);
