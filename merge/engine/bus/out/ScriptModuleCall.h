// RunScriptThroughModule: the merge plug-in's one call to the outside script
// module ("ZVQS", selector 1201), used by the menu actions and the
// pre-processing hooks.
//
// `scriptName` is the script file's name (length-prefixed), `folder` the
// folder that holds it. When the caller asks for it (both pointers given),
// the module allocates the script's answer text with the C runtime and puts
// its address into `*resultText` and its length into `*resultLength`; the
// caller frees it with free(). Returns the low 16 bits of the
// call's result: -1 when the module is absent or did not answer, 29446
// when the script file does not exist.
#pragma once

#include <cstdint>

#include "IDFile.h"

inline constexpr int16_t kScriptFileNotFound = 29446;

int16_t RunScriptThroughModule(const unsigned char* scriptName, const IDFile* folder, char** resultText,
                               int32_t* resultLength);
