// Scripts run from the Options menu and the script actions.
//
// RunMenuScript finds the named script (FindScriptFile: a plain name, in
// the mode's option folder and then the custom one; reports/scripts) and
// runs it through the script module, asking for no answer. It shows what
// failed: the not-found message with the name, or the missing-scripting-
// support message when no module answered; every other result ends
// silently. An empty name does nothing. Every run is noted in the job log.
// Main thread only.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "reports/scripts/ScriptHooks.h"

void RunMenuScript(IPMUnknown* component, PMString name);
