// The site's script hooks. No script runs inside the plug-in: each run is a
// request to the outside script module (RunScriptThroughModule), which runs
// the file with the host's script engine. The folders lie below the host
// application's folder:
//   mode folder     Plug-Ins/Brenmoor/Options/VDP (or .../Catalog in the
//                   catalogue mode): menu scripts, first choice
//   custom folder   Plug-Ins/Brenmoor/Options/Custom: menu scripts, second
//   common folder   Plug-Ins/Brenmoor/Options/Common: the two pre-processing
//                   scripts
//   session folder  Scripts/Scripts Panel/Brenmoor/Session, else
//                   Scripts/Brenmoor/Session: the session scripts
// A script name never leads out of its folder: it must be a plain file name
// (IsPlainScriptName) whose resolved path, links followed, stays inside the
// folder, and the file must be a regular file. Names go to the module as
// UTF-8, as file names are.
//
// Results: 0 success; 29446 no such script; -1 no script module answered;
// other values are the module's failures. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IDFile.h"
#include "PMString.h"

inline constexpr int16_t kScriptNotFound = 29446;
inline constexpr int16_t kScriptModuleMissing = -1;

// A menu script: the mode folder is tried completely before the custom
// folder, and within a folder the ".jsx" source of a ".jsxbin" name before
// the name itself. 0 with the folder (and `name` replaced by the source's
// name when that was taken), or 29446.
int16_t FindScriptFile(PMString& name, IDFile* folder);

// The session scripts of a folder: regular files whose names end exactly in
// ".jsx" or ".jsxbin" and do not begin with ".", sorted by their UTF-8
// bytes. Empty when the folder does not exist.
std::vector<std::string> ListSessionScripts(const IDFile& folder);
// 0 and the name at `index` (from 0) of that list, else 1.
int16_t GetScriptFileNameAt(const IDFile& folder, int32_t index, PMString* name);
// 0 with the first session folder that exists, else 1.
int16_t FindSessionScriptFolder(IDFile* folder);

// Runs the session scripts, as many as the folder held when the run began;
// each failing one is told by the alert "could not launch" with its name,
// and the next still runs. 0, or 1 when there is no session folder.
int16_t RunExternalScript();

// "KVT Preprocessing.jsxbin" (and "KVT WF Preprocessing.jsxbin") from the
// common folder. The script arguments are cleared and "mode" set to "VDP"
// or "Catalog" first, also when no script exists. 0 without a script; the
// module's status when it failed; else the decimal number the script
// answered (cut to 16 bits), 0 when it answered nothing or no number.
// Non-zero means: do not go on.
int16_t RunPreprocessingScript();
int16_t RunWFPreprocessingScript();

// The runner's name as the script module takes it: length-prefixed UTF-8.
void ScriptNameForModule(const PMString& name, uint8_t* pascal);
