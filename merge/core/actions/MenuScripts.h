// Scripts run from the Options menu and the script actions.
//
// FindScriptFile takes a plain script name (no folder separators, no "..",
// not "." itself; a name that already ends in ".jsx" or ".jsxbin" is taken
// as it stands, any other gets ".jsx" and then ".jsxbin" tried) and looks
// for it only in the maker's option folders: the current mode's ("VDP" or
// "Catalog"), "Custom", "Common" and "Options" itself, in that order. A
// name from a menu file can so never reach a file elsewhere. 0 with the
// file, or 29446 when no such file exists or the name is not plain.
//
// RunMenuScript runs the named script through the script module and shows
// what failed: the not-found message with the name for "^1", or the
// missing-scripting-support message when no module answered; every other
// result ends silently. An empty name does nothing. Every run is noted in
// the job log. Main thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"

int16_t FindScriptFile(const PMString& name, IDFile* file);
void RunMenuScript(IPMUnknown* component, PMString name);
