// The template editor: a script the outside script module runs with the
// data to edit.
//
// The script and its folder are fixed: the application's "Plug-Ins" /
// "Brenmoor" / "Options" / "VDP" / "KVT 2D Template Editor.jsxbin", never a
// folder a user can point elsewhere. The data reaches the script only as
// the script argument "templateData", never as script text.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "PMString.h"

inline constexpr char kTemplateEditorScriptName[] = "KVT 2D Template Editor.jsxbin";
inline constexpr int16_t kScriptFileNotFoundResult = 29446;

// The folder that holds the template editor script (not created).
IDFile TemplateEditorFolder();

// Has the script module ('ZVQS', 1201) run `scriptName` (length-prefixed)
// from `folder`. 0 when the script ran, 29446 when the file was not found,
// -1 when the script module is absent, else the script's error.
int16_t RunScriptThroughModule(const unsigned char* scriptName, const IDFile& folder);

// Sets the script arguments "templateSource" ("2D") and "templateData"
// (`data`, empty for null) and runs the script. A failure is shown at once
// ("0x169b00kQDXMExternalScriptFileNotFound" for a missing script, else
// "0x169b00kQDXMExternalScriptError", the script name as "^1"). The script
// module's result.
int16_t RunTemplateEditor(const PMString* data);
